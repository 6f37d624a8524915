#include "gnome_desktop.hpp"

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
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

// The program a process runs, as /proc shows it; empty once it has ended.
std::filesystem::path ImageOf(const std::string& pid) {
  std::error_code ended;
  return std::filesystem::read_symlink("/proc/" + pid + "/exe", ended);
}

// A process's parent, from /proc; 0 once it has ended.
pid_t ParentOf(const std::string& pid) {
  std::ifstream file("/proc/" + pid + "/stat");
  std::string line;
  std::getline(file, line);
  // The name is in parentheses and may hold spaces; the state and the parent follow it.
  const auto close = line.rfind(')');
  if (close == std::string::npos) {
    return 0;
  }
  std::istringstream fields(line.substr(close + 1));
  char state = 0;
  pid_t parent = 0;
  fields >> state >> parent;
  return parent;
}

// The children of `parent` that still run its own program: forked, and not yet exec'd.
std::set<pid_t> ChildrenBeforeExec(pid_t parent) {
  const std::filesystem::path image = ImageOf(std::to_string(parent));
  std::set<pid_t> children;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") == std::string::npos && ParentOf(pid) == parent &&
        ImageOf(pid) == image) {
      children.insert(std::stoi(pid));
    }
  }
  return children;
}

// Until stopped, kills each child of the shell that runs the shell's own program for longer than
// a fork and an exec take (microseconds), and says so.
void EndChildrenHungBeforeExec(const std::stop_token& stop, pid_t shell) {
  constexpr auto kHung = 1s;
  constexpr auto kPoll = 150ms;
  std::map<pid_t, std::chrono::steady_clock::time_point> firstSeen;
  while (!stop.stop_requested()) {
    std::this_thread::sleep_for(kPoll);
    const auto now = std::chrono::steady_clock::now();
    const std::set<pid_t> children = ChildrenBeforeExec(shell);
    std::erase_if(firstSeen, [&](const auto& child) { return !children.contains(child.first); });
    for (const pid_t child : children) {
      const auto seen = firstSeen.try_emplace(child, now).first;
      if (now - seen->second >= kHung) {
        kill(child, SIGKILL);
        firstSeen.erase(seen);
        std::fprintf(stderr,
                     "GNOME session: gnome-shell's child %d hung before exec (gnome-shell 43's "
                     "fork); ended it\n",
                     static_cast<int>(child));
      }
    }
  }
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
  // gnome-shell 43 starts ibus-daemon with a child setup written in JavaScript, which runs in the
  // forked child before its exec. A fork copies only the thread that forks: where another of the
  // shell's threads held a lock of GLib's type system just then, the child waits for it for
  // ever, and so does the shell, which waits for the child's exec, its main loop and the session
  // with it (a few starts in a hundred on a busy machine). Such a child is ended: the shell goes
  // on as if ibus-daemon, which the session does not have, had started and ended.
  hungChildren_ = std::jthread(EndChildrenHungBeforeExec, shell.Pid());
  WaitForSocket(shell);
  if (!Bus().WaitForName("org.gnome.Mutter.RemoteDesktop", 60s) ||
      !Bus().WaitForName("org.gnome.Shell", 60s)) {
    throw std::runtime_error("gnome-shell did not come on the bus: " + shell.Stderr());
  }
  auto& backend = StartPart({"/usr/libexec/xdg-desktop-portal-gnome"});
  try {
    StartPortal(Applications::kInstalledAndHome);
  } catch (const std::runtime_error& error) {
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
