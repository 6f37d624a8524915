/*
 * Builds a GNOME session in the constructor, each part waited for before the next one that needs
 * it: system bus and logind, then the shell, the portal backend, the frontend and the user, whose
 * Escape leaves the overview. Afterwards keys go to that user by D-Bus calls, and what it saw is
 * read back from its stderr. Custom shortcuts are kept through the gsettings command, whose
 * printed lists are parsed here and written back whole.
 */
#include "gnome_desktop.hpp"

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_keyboard.hpp"

using namespace std::chrono_literals;

namespace {

const std::string kUser = "org.sixteen.TestUser";
const std::string kMediaKeys = "org.gnome.settings-daemon.plugins.media-keys";
const std::string kCustomShortcut = kMediaKeys + ".custom-keybinding";

// The strings of a GVariant's text as gsettings prints a list: "['/a/', '/b/']", "@as []".
std::vector<std::string> StringsOf(const std::string& text) {
  // The capture group leaves out the quotes; "@as []" has none and so gives an empty vector.
  static const std::regex kString("'([^']*)'");
  std::vector<std::string> strings;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), kString);
       match != std::sregex_iterator(); ++match) {
    strings.push_back((*match)[1]);
  }
  return strings;
}

}  // namespace

int GnomeDesktop::InstalledVersion() {
  // "GNOME Shell 43.9".
  const std::unique_ptr<FILE, int (*)(FILE*)> output(
      popen("gnome-shell --version 2>/dev/null", "r"), pclose);
  int major = 0;
  // %d stops at the dot, so 43.9 gives 43. Without gnome-shell the pipe is empty, the scan matches
  // nothing and the result is 0, which counts as a GNOME without portal shortcuts.
  if (output == nullptr || std::fscanf(output.get(), "GNOME Shell %d", &major) != 1) {
    return 0;
  }
  return major;
}

GnomeDesktop::GnomeDesktop() : DesktopSession("GNOME") {
  const auto& systemBus = StartSystemBus();
  // Started by the session bus when asked for, as in a GNOME session: settings, the accessibility
  // bus and, from GNOME 48 on, the provider of the portal's shortcut dialog.
  for (const char* service : {"ca.desrt.dconf.service", "org.a11y.Bus.service"}) {
    AddService(service);
  }
  if (HasPortalShortcuts(InstalledVersion())) {
    AddService("org.gnome.Settings.GlobalShortcutsProvider.service");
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
  // The socket alone does not show that the shell's D-Bus side is up; the user's key presses need
  // the RemoteDesktop name.
  if (!Bus().WaitForName("org.gnome.Mutter.RemoteDesktop", 60s) ||
      !Bus().WaitForName("org.gnome.Shell", 60s)) {
    throw std::runtime_error("gnome-shell did not come on the bus: " + shell.Stderr());
  }
  auto& backend = StartPart({"/usr/libexec/xdg-desktop-portal-gnome"});
  try {
    StartPortal(Applications::kInstalledAndHome);
  } catch (const std::runtime_error& error) {
    // The base class knows the backend only by its bus name, so its state and stderr are added to
    // the error here.
    throw std::runtime_error(std::string(error.what()) + " (xdg-desktop-portal-gnome " +
                             (backend.Running() ? "runs" : "has ended") + "): " + backend.Stderr());
  }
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
  // The type goes in front of the value: F5, key code 63, is sent as "uint32:63".
  return Bus().Call(kUser, "/org/sixteen/TestUser", kUser + ".Tap",
                    {"uint32:" + std::to_string(keyCode)});
}

std::optional<std::string> GnomeDesktop::Gsettings(
    const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv{"gsettings"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const x11test::Finished ran = x11test::RunToEnd(argv, Environment(), 20s);
  if (ran.status != 0) {
    return std::nullopt;
  }
  return ran.stdoutText;
}

bool GnomeDesktop::AddCustomShortcut(const std::string& id, const std::string& name,
                                     const std::string& key, const std::string& command) const {
  const std::string path =
      "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/" + id + "/";
  // Setting the key replaces the whole list, so the paths already there are quoted again and the
  // new one put last: with custom0 present, adding sixteen-deal writes ['.../custom0/',
  // '.../sixteen-deal/'].
  std::string list;
  for (const std::string& entry : CustomShortcuts()) {
    list += "'" + entry + "', ";
  }
  list += "'" + path + "'";
  // The custom-keybinding schema has no fixed path, so gsettings needs schema and path joined by a
  // colon.
  const std::string entry = kCustomShortcut + ":" + path;
  // The list is written last, so a path appears in it only once its name, command and binding are
  // set. The first failure stops the chain and leaves the list as it was.
  return Gsettings({"set", entry, "name", name}) && Gsettings({"set", entry, "command", command}) &&
         Gsettings({"set", entry, "binding", key}) &&
         Gsettings({"set", kMediaKeys, "custom-keybindings", "[" + list + "]"});
}

std::vector<std::string> GnomeDesktop::CustomShortcuts() const {
  // A failed read gives an empty vector, the same as an empty list.
  return StringsOf(Gsettings({"get", kMediaKeys, "custom-keybindings"}).value_or(""));
}

std::string GnomeDesktop::CustomShortcutKey(const std::string& path, const std::string& key) const {
  const std::vector<std::string> value =
      StringsOf(Gsettings({"get", kCustomShortcut + ":" + path, key}).value_or(""));
  // A failed read and an empty value both come back as an empty string.
  return value.empty() ? "" : value.front();
}

void GnomeDesktop::StartMediaKeys() {
  // The session owns the process; this pointer is set before the wait, so MediaKeysLog can still
  // read its stderr if the wait throws.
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
      // Each later match overwrites the earlier one, so the last press wins: "pressed 1234.5"
      // gives 1234.5.
      stamp = std::stod(line.substr(prefix.size()));
    }
  }
  return stamp;
}
