#include "portal_fallback.hpp"

#include <utility>

#include "hotkey_sentences.hpp"
#include "report.hpp"

namespace platform {

void PortalFallback::Take(const std::string& why) {
  if (backend_ == nullptr) {
    backend_ = make_(why);
  }
}

void PortalFallback::PortalLacks(const std::string& why, bool portalGaveThem) {
  if (backend_ != nullptr) {
    // Still without the portal's shortcuts: the fallback keeps the keys, and nothing is new.
    return;
  }
  if (portalGaveThem) {
    // The portal had shortcuts before: wait for it to come back rather than switch.
    Report(HotKeysOffText(why));
    return;
  }
  Take(why);
}

bool PortalFallback::Release() { return std::exchange(backend_, nullptr) != nullptr; }

bool PortalFallback::Register(const HotKey& key) { return backend_->Register(key); }

void PortalFallback::WindowShown() {
  if (backend_ != nullptr) {
    backend_->WindowShown();
  }
}

}  // namespace platform
