#include "form.hpp"

namespace platform {

void TForm::Dispatch(TMessage& /*message*/) {}

void TForm::Resize() {
  if (OnResize) {
    OnResize(*this);
  }
}

}  // namespace platform
