#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "desktop_session.hpp"

// A sway session, headless and software-rendered, with no portal of global shortcuts (as sway
// has none): sway's own key bindings are where the user puts F5 and F6, and keys are typed
// through its virtual keyboard protocol (wtype), which its bindings see as they see a real
// keyboard's.
class SwayDesktop : public DesktopSession {
 public:
  SwayDesktop();

  // Presses and releases the key with that Linux key code (F5, F6 or Escape); true once sway has
  // both.
  bool Tap(std::uint32_t keyCode) const;
  // Adds the lines to sway's configuration and has sway read it again, as the user is told to.
  bool AddToConfiguration(const std::string& lines) const;

 private:
  // The file sway reads its configuration from, in the session's home.
  std::filesystem::path Configuration() const;
};
