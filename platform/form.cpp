#include "form.hpp"

#include "hotkey_backend.hpp"

namespace platform {

void TForm::Dispatch(TMessage& /*message*/) {}

void TForm::Resize() {
  if (OnResize) {
    OnResize(*this);
  }
}

void TForm::Shown() {
  if (hotKeyBackend_ != nullptr) {
    hotKeyBackend_->WindowShown();
  }
}

}  // namespace platform
