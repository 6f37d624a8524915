#include "application.hpp"
#include "form.hpp"
#include "language.hpp"
#include "utf16.hpp"
// Last: it brings in <windows.h>.
#include "form_impl.hpp"

namespace platform {
namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// Restores the running program's window if it is minimised and brings it to the front.
void BringForward(HWND window) {
  if (IsIconic(window) != FALSE) {
    ShowWindow(window, SW_RESTORE);
  }
  SetForegroundWindow(window);
}

}  // namespace

struct TApplication::Impl {
  // Held while the program runs: a second start in this session, and so of this user, finds it.
  std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser> instance;
};

TApplication::TApplication() : impl_(std::make_unique<Impl>()) {}

TApplication::~TApplication() {
  // Windows first: their window procedure reaches into the forms.
  DestroyComponents();
}

void TApplication::Initialize() {
  // Windows is always there to connect to; the DPI awareness comes from the manifest.
  impl_->instance.reset(CreateMutexW(nullptr, FALSE, L"Local\\" SIXTEEN_APP_ID));
  if (impl_->instance != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
    // The first start may not have made its window yet; then there is nothing to bring forward.
    if (HWND running = FindWindowW(kFormClass, nullptr); running != nullptr) {
      BringForward(running);
    }
    terminated_ = true;
  }
}

void TApplication::Run() {
  if (mainForm_ == nullptr) {
    return;
  }
  mainForm_->Native().endsMessageLoop = true;
  // The title says what the hot keys do only in Chinese; screen readers get it in the user's
  // language.
  mainForm_->Native().description =
      std::make_unique<AccessibleDescription>(Utf16(Say(Sentence::kHotKeysDescription)));
  mainForm_->Show();
  const TForm::Impl& form = mainForm_->Native();
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // The arrow keys move the focus through the board as it is drawn; Tab and Shift+Tab move it
    // between the form's buttons in order, as in a dialog box.
    if (MoveFocusWithArrow(form, message)) {
      continue;
    }
    if (form.window != nullptr && IsDialogMessageW(form.window, &message) != FALSE) {
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  exitCode_ = static_cast<int>(message.wParam);
}

}  // namespace platform
