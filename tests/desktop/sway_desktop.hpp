#pragma once

#include <cstdint>
#include <string>

#include "desktop_session.hpp"

// A sway session, headless and software-rendered, with no portal of global shortcuts (as sway
// has none): sway's own key bindings are where the user puts F5 and F6, and keys are typed
// through its virtual keyboard protocol (wtype), which its bindings see as they see a real
// keyboard's.
class SwayDesktop : public DesktopSession {
 public:
  // With `bindings`, sway's configuration binds F5 and F6 to the program's actions, as the user
  // is told to; without, it binds nothing.
  explicit SwayDesktop(bool bindings);

  // Presses and releases the key with that Linux key code (F5, F6 or Escape); true once sway has
  // both.
  bool Tap(std::uint32_t keyCode) const;
  // Opens another program's window, which takes the keyboard focus; its key events are logged on
  // its stderr.
  x11test::Process& OpenOtherWindow();
};
