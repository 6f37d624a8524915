#pragma once

#include <cstdint>
#include <string>

#include "desktop_session.hpp"

// GNOME's Wayland session: gnome-shell headless on a virtual monitor, with a logind of
// python-dbusmock on a system bus of its own (all the shell needs of one), the accessibility bus,
// xdg-desktop-portal-gnome (which asks gnome-control-center to show its dialog) and the portal
// frontend; and the session's user, who presses keys through mutter's RemoteDesktop and buttons
// through AT-SPI. The session starts in the overview; the user leaves it with Escape.
class GnomeDesktop : public DesktopSession {
 public:
  GnomeDesktop();

  // Starts the portal frontend anew, knowing programs by those desktop files.
  void StartPortal(Applications known);
  // Presses and releases the key with that Linux key code.
  bool Tap(std::uint32_t keyCode) const;
  // When the user pressed the last key, as WAYLAND_DEBUG stamps its lines; 0 before any.
  double LastPressStampMs() const;
};
