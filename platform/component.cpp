#include "component.hpp"

namespace platform {

TComponent::~TComponent() { DestroyComponents(); }

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    components_.pop_back();
  }
}

}  // namespace platform
