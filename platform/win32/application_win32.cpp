#include "application.hpp"
#include "form.hpp"
// Last: it brings in <windows.h>.
#include "form_impl.hpp"

namespace platform {

struct TApplication::Impl {};

TApplication::TApplication() : impl_(std::make_unique<Impl>()) {}

TApplication::~TApplication() {
  // Windows first: their window procedure reaches into the forms.
  DestroyComponents();
}

void TApplication::Initialize() {
  // Windows is always there to connect to; the DPI awareness comes from the manifest.
}

void TApplication::Run() {
  if (mainForm_ == nullptr) {
    return;
  }
  mainForm_->Native().endsMessageLoop = true;
  mainForm_->Show();
  const TForm::Impl& form = mainForm_->Native();
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab and Shift+Tab move the focus between the form's buttons, as in a dialog box.
    if (form.window != nullptr && IsDialogMessageW(form.window, &message) != FALSE) {
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  exitCode_ = static_cast<int>(message.wParam);
}

}  // namespace platform
