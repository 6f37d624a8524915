#pragma once

#include <memory>
#include <string>

#include "hotkeys_qt.hpp"

namespace platform {

// Where a form's keys go while the desktop portal cannot give them (the X11 grabs, or none), and
// when they go there. While the fallback has the keys, how they stand is its to write.
class PortalFallback {
 public:
  explicit PortalFallback(HotKeyFallback make) : make_(std::move(make)) {}

  // Whether the fallback has the keys now.
  bool Active() const { return backend_ != nullptr; }

  // The keys go to the fallback, made now unless it has them already; `why` says what the portal
  // lacked, in the fallback's one line.
  void Take(const std::string& why);
  // The portal cannot give the keys for `why`: unless the fallback has them, they go to it, or
  // wait where the portal gave them before and may come back (said in one line).
  void PortalLacks(const std::string& why, bool portalGaveThem);
  // The portal holds the keys now; whatever the fallback took goes back. True if it had them.
  bool Release();

  // A key the form registered, or its window shown, while the fallback has the keys.
  bool Register(const HotKey& key);
  void WindowShown();

 private:
  HotKeyFallback make_;
  std::unique_ptr<HotKeyBackend> backend_;
};

}  // namespace platform
