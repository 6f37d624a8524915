#pragma once

#include <string>

#include "desktop_session.hpp"

// KDE Plasma's Wayland session without its shell: KWin headless on a virtual output (hosting
// kglobalacceld, where global shortcuts live), xdg-desktop-portal-kde and the portal frontend.
// KWin lets any client send it key presses (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1).
class KdeDesktop : public DesktopSession {
 public:
  // With `portal` false, no portal runs (nor can the bus start one) until StartPortal.
  explicit KdeDesktop(bool portal = true);

  // Starts KDE's portal backend, if not yet, and the frontend anew.
  void StartPortal(Applications known = Applications::kInstalledAndHome);
  // Whether kglobalaccel holds shortcuts under that component name.
  bool HasShortcutsOf(const std::string& component) const;
  // Puts the key (a Qt key code) on a shortcut of that component, as another program of the
  // desktop's would; true if kglobalaccel took it.
  bool GiveKeyTo(const std::string& component, int qtKey) const;
  // Whether this KDE asks its user before it binds a program's shortcuts, in a dialog of its
  // portal's: Plasma 6.4 and later do.
  bool AsksBeforeBinding() const { return asks_; }

 private:
  bool backend_ = false;
  bool asks_ = false;
};
