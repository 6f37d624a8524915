#include "gnome_desktop.hpp"

#include <sys/wait.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_keyboard.hpp"

using namespace std::chrono_literals;

namespace {

const std::string kUser = "org.sixteen.TestUser";

}  // namespace

GnomeDesktop::GnomeDesktop() : DesktopSession("GNOME") {
  const auto& systemBus = StartSystemBus();
  // Started by the session bus when asked for, as in a GNOME session: settings, the shortcuts
  // dialog's provider and the accessibility bus.
  for (const char* service :
       {"ca.desrt.dconf.service", "org.gnome.Settings.GlobalShortcutsProvider.service",
        "org.a11y.Bus.service"}) {
    AddService(service);
  }
  auto& logind =
      StartPart({"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind"},
                {{"PYTHONDONTWRITEBYTECODE", "1"}});
  if (!systemBus.WaitForName("org.freedesktop.login1")) {
    throw std::runtime_error("python-dbusmock's logind did not start: " + logind.Stderr());
  }
  auto& shell = StartPart({"gnome-shell", "--headless", "--wayland", "--no-x11",
                           "--virtual-monitor", "1600x1000", "--wayland-display", Socket()},
                          {{"WAYLAND_DISPLAY", ""}});
  WaitForSocket(shell);
  if (!Bus().WaitForName("org.gnome.Mutter.RemoteDesktop", 60s) ||
      !Bus().WaitForName("org.gnome.Shell", 60s)) {
    throw std::runtime_error("gnome-shell did not come on the bus: " + shell.Stderr());
  }
  StartPart({"/usr/libexec/xdg-desktop-portal-gnome"});
  StartPortal(Applications::kInstalledAndHome);
  StartUser();
  // The session starts in the overview, which takes keys only once its opening animation is
  // over: an Escape before is lost. gnome-shell says when that is, in its log.
  if (!x11test::WaitUntil(
          [&] { return shell.Stderr().find("GNOME Shell started at") != std::string::npos; },
          60s)) {
    throw std::runtime_error("gnome-shell did not finish its start-up: " + shell.Stderr());
  }
  if (!Tap(kKeyEscape)) {
    throw std::runtime_error("the test's user could not press Escape: " + User().Stderr());
  }
}

void GnomeDesktop::StartPortal(Applications known) {
  DesktopSession::StartPortal("org.freedesktop.impl.portal.desktop.gnome", known);
}

bool GnomeDesktop::Tap(std::uint32_t keyCode) const {
  return Bus().Call(kUser, "/org/sixteen/TestUser", kUser + ".Tap",
                    {"uint32:" + std::to_string(keyCode)});
}

bool GnomeDesktop::AddCustomShortcut(const std::string& name, const std::string& key,
                                     const std::string& command) {
  const std::string schema = "org.gnome.settings-daemon.plugins.media-keys";
  const std::string path =
      "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/" + name + "/";
  customShortcuts_.push_back("'" + path + "'");
  std::string list;
  for (const std::string& entry : customShortcuts_) {
    list += (list.empty() ? "" : ", ") + entry;
  }
  const auto set = [&](const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"gsettings", "set"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    x11test::Process gsettings(argv, Environment());
    const auto status = gsettings.Wait(20s);
    return status.has_value() && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  };
  const std::string entry = schema + ".custom-keybinding:" + path;
  return set({schema, "custom-keybindings", "[" + list + "]"}) && set({entry, "name", name}) &&
         set({entry, "command", command}) && set({entry, "binding", key});
}

void GnomeDesktop::StartMediaKeys() {
  mediaKeys_ = &StartPart({"/usr/libexec/gsd-media-keys"});
  if (!Bus().WaitForName("org.gnome.SettingsDaemon.MediaKeys", 60s)) {
    throw std::runtime_error("gsd-media-keys did not come on the bus: " + mediaKeys_->Stderr());
  }
}

double GnomeDesktop::LastPressStampMs() const {
  std::istringstream lines(User().Stderr());
  double stamp = 0;
  const std::string prefix = "pressed ";
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(prefix)) {
      stamp = std::stod(line.substr(prefix.size()));
    }
  }
  return stamp;
}
