#pragma once

#include "desktop_session.hpp"

// KDE Plasma's Wayland session without its shell: KWin headless on a virtual output (hosting
// kglobalacceld, where global shortcuts live), xdg-desktop-portal-kde and the portal frontend.
// KWin lets any client send it key presses (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1).
class KdeDesktop : public DesktopSession {
 public:
  KdeDesktop();
};
