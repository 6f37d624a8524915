#include "kde_desktop.hpp"

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// KWin's version, "6.7.4" as (6, 7); (0, 0) if it does not say.
std::pair<int, int> KwinVersion() {
  const std::unique_ptr<FILE, int (*)(FILE*)> output(
      popen("kwin_wayland --version 2>/dev/null", "r"), pclose);
  int major = 0;
  int minor = 0;
  if (output == nullptr || std::fscanf(output.get(), "kwin %d.%d", &major, &minor) != 2) {
    return {0, 0};
  }
  return {major, minor};
}

}  // namespace

KdeDesktop::KdeDesktop(bool portal)
    : DesktopSession("KDE"), asks_(KwinVersion() >= std::pair{6, 4}) {
  // No KDE_FULL_SESSION: KWin 6.3 crashes with it outside a Plasma session.
  auto& kwin = StartPart({"kwin_wayland", "--virtual", "--socket", Socket(), "--width", "1600",
                          "--height", "1000", "--no-lockscreen"},
                         {{"WAYLAND_DISPLAY", ""},
                          {"QT_QPA_PLATFORM", ""},
                          {"KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1"}});
  WaitForSocket(kwin);
  if (!Bus().WaitForName("org.kde.kglobalaccel", 60s)) {
    throw std::runtime_error("KWin did not offer its global shortcuts (org.kde.kglobalaccel): " +
                             kwin.Stderr());
  }
  // The user answers the portal's dialogs through AT-SPI.
  StartUser();
  if (portal) {
    StartPortal();
  }
}

void KdeDesktop::StartPortal(Applications known) {
  if (!backend_) {
    // A Qt program: its accessibility bridge is off where no screen reader was asked for.
    StartPart({SIXTEEN_PORTAL_KDE},
              {{"QT_QPA_PLATFORM", "wayland"}, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}});
    backend_ = true;
  }
  DesktopSession::StartPortal("org.freedesktop.impl.portal.desktop.kde", known);
}

bool KdeDesktop::HasShortcutsOf(const std::string& component) const {
  return Bus().Call("org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel.getComponent",
                    {"string:" + component});
}

bool KdeDesktop::GiveKeyTo(const std::string& component, int qtKey) const {
  // The action's id: component, action, and the names settings show for them.
  const std::string action = "array:string:" + component + ",refresh," + component + ",Refresh";
  // Present, and the key given rather than one kept from before.
  constexpr int kSetPresentNoAutoloading = 2 | 4;
  return Bus().Call("org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel.doRegister",
                    {action}) &&
         Bus().Call("org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel.setShortcut",
                    {action, "array:int32:" + std::to_string(qtKey),
                     "uint32:" + std::to_string(kSetPresentNoAutoloading)});
}
