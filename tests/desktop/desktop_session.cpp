#include "desktop_session.hpp"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

const std::string kUser = "org.sixteen.TestUser";

}  // namespace

DesktopSession::DesktopSession(std::string desktop)
    : desktop_(std::move(desktop)),
      runtimeDir_(x11test::MakePrivateDir("sixteen-runtime")),
      home_(x11test::MakePrivateDir("sixteen-home")) {
  if (!ExportEnvironment()) {
    throw std::runtime_error("the session bus did not take the session's environment");
  }
  // The portal's BindShortcuts and its backend's, the activations the portal sends, the actions
  // the desktop's key bindings run, the notifications sent and the calls of GNOME's shell (its
  // grabs of keys among them), logged on stderr, where the test reads them.
  monitor_ =
      &StartPart({"/bin/sh", "-c", "exec dbus-monitor --session \"$@\" >&2", "sh",
                  "type='method_call',interface='org.freedesktop.portal.GlobalShortcuts',"
                  "member='BindShortcuts'",
                  "type='method_call',interface='org.freedesktop.impl.portal.GlobalShortcuts',"
                  "member='BindShortcuts'",
                  "type='signal',interface='org.freedesktop.portal.GlobalShortcuts',"
                  "member='Activated'",
                  "type='method_call',interface='org.freedesktop.Application',"
                  "member='ActivateAction'",
                  "type='method_call',interface='org.freedesktop.Notifications',member='Notify'",
                  "type='method_call',interface='org.gnome.Shell'"});
  // A monitor loses its own name on the bus once it is one: from then on it misses no call.
  if (!x11test::WaitUntil(
          [&] { return monitor_->Stderr().find("member=NameLost") != std::string::npos; }, 20s)) {
    throw std::runtime_error("dbus-monitor did not start watching the session bus: " +
                             monitor_->Stderr());
  }
  // Every message on the bus, when asked for while tracing a test (SIXTEEN_BUS_TRACE=FILE).
  if (const char* trace = std::getenv("SIXTEEN_BUS_TRACE"); trace != nullptr && *trace != 0) {
    StartPart({"/bin/sh", "-c", "exec dbus-monitor --session >>\"$1\"", "sh", trace});
  }
}

DesktopSession::~DesktopSession() {
  while (!parts_.empty()) {
    if (parts_.back()->Running()) {
      parts_.back()->Signal(SIGTERM);
      if (!parts_.back()->Wait(10s).has_value()) {
        parts_.back()->Signal(SIGKILL);
        parts_.back()->Wait();
      }
    }
    parts_.pop_back();
  }
  std::error_code ignored;
  std::filesystem::remove_all(runtimeDir_, ignored);
  std::filesystem::remove_all(home_, ignored);
}

std::map<std::string, std::string> DesktopSession::Environment() const {
  return {{"XDG_RUNTIME_DIR", runtimeDir_},
          {"HOME", home_},
          {"XDG_CONFIG_HOME", home_ + "/.config"},
          {"XDG_DATA_HOME", home_ + "/.local/share"},
          {"XDG_CACHE_HOME", home_ + "/.cache"},
          {"XDG_STATE_HOME", home_ + "/.local/state"},
          {"XDG_CURRENT_DESKTOP", desktop_},
          {"XDG_SESSION_TYPE", "wayland"},
          {"WAYLAND_DISPLAY", socket_},
          {"DISPLAY", ""},
          {"DBUS_SESSION_BUS_ADDRESS", bus_.Address()},
          {"GIO_USE_VFS", "local"},
          {"LC_ALL", "C.UTF-8"},
          {"DBUS_SYSTEM_BUS_ADDRESS", systemBus_ ? systemBus_->Address() : ""}};
}

std::vector<DesktopSession::Binding> DesktopSession::Bindings() const {
  // dbus-monitor writes a call's header on one line, then its arguments indented by three
  // spaces: BindShortcuts' first string is the parent window.
  static const std::regex kCall(R"(^method call .* interface=([^;]+); member=BindShortcuts$)");
  static const std::regex kString(R"re(^   string "(.*)"$)re");
  // A call counts once its parent window is in: the monitor may be read half-way through one.
  std::vector<Binding> bindings;
  std::optional<std::string> interface;
  std::istringstream lines(monitor_->Stderr());
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, kCall)) {
      interface = match[1];
    } else if (!line.starts_with(" ")) {
      interface.reset();
    } else if (interface && std::regex_search(line, match, kString)) {
      bindings.push_back({*interface, match[1]});
      interface.reset();
    }
  }
  return bindings;
}

namespace {

// How many messages whose header `header` matches carry `argument` as their first string: the
// monitor writes a message's header on one line, then its arguments one a line, indented.
std::size_t CountMessages(const std::string& log, const std::regex& header,
                          const std::string& argument) {
  const std::string wanted = "   string \"" + argument + "\"";
  std::size_t count = 0;
  bool inMessage = false;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, header)) {
      inMessage = true;
    } else if (inMessage && line.starts_with("   string ")) {
      count += line == wanted ? 1 : 0;
      inMessage = false;
    } else if (!line.starts_with(" ")) {
      inMessage = false;
    }
  }
  return count;
}

}  // namespace

std::size_t DesktopSession::Activations(const std::string& shortcutId) const {
  // The signal's arguments: the session, then the shortcut's id.
  static const std::regex kSignal(R"(^signal .* member=Activated$)");
  return CountMessages(monitor_->Stderr(), kSignal, shortcutId);
}

std::size_t DesktopSession::ActionCalls(const std::string& action) const {
  static const std::regex kCall(R"(^method call .* member=ActivateAction$)");
  return CountMessages(monitor_->Stderr(), kCall, action);
}

std::size_t DesktopSession::MethodCalls(const std::string& member) const {
  const std::regex call("^method call .* member=(" + member + ")$");
  std::size_t count = 0;
  std::istringstream lines(monitor_->Stderr());
  for (std::string line; std::getline(lines, line);) {
    count += std::regex_search(line, call) ? 1 : 0;
  }
  return count;
}

std::vector<std::string> DesktopSession::Notices() const {
  // Notify's arguments: app_name, replaces_id, app_icon, summary, body, ...: the body is its
  // fourth string.
  static const std::regex kCall(R"(^method call .* member=Notify$)");
  static const std::regex kString(R"re(^   string "(.*)"$)re");
  std::vector<std::string> bodies;
  // The strings of the Notify call read so far; -1 outside one.
  int strings = -1;
  std::istringstream lines(monitor_->Stderr());
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, kCall)) {
      strings = 0;
    } else if (!line.starts_with(" ")) {
      strings = -1;
    } else if (strings >= 0 && std::regex_search(line, match, kString) && ++strings == 4) {
      bodies.push_back(match[1]);
      strings = -1;
    }
  }
  return bodies;
}

const x11test::SessionBus& DesktopSession::StartSystemBus() {
  systemBus_.emplace();
  if (!ExportEnvironment()) {
    throw std::runtime_error("the session bus did not take the system bus's address");
  }
  return *systemBus_;
}

bool DesktopSession::ExportEnvironment() const {
  std::string entries;
  for (const auto& [name, value] : Environment()) {
    if (!value.empty()) {
      entries += (entries.empty() ? "" : ",") + name + "," + value;
    }
  }
  return bus_.Call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                   "org.freedesktop.DBus.UpdateActivationEnvironment",
                   {"dict:string:string:" + entries});
}

void DesktopSession::StartUser() {
  AddService("org.a11y.Bus.service");
  // Started now, as a desktop session starts it: Qt's programs look for it only at their start.
  if (!bus_.Call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")) {
    throw std::runtime_error("the accessibility bus did not start");
  }
  user_ =
      &StartPart({"/usr/bin/python3", SIXTEEN_DESKTOP_USER}, {{"PYTHONDONTWRITEBYTECODE", "1"}});
  if (!bus_.WaitForName(kUser)) {
    throw std::runtime_error("the test's user did not start: " + user_->Stderr());
  }
}

bool DesktopSession::Press(const std::string& label) const {
  return user_ != nullptr &&
         bus_.Call(kUser, "/org/sixteen/TestUser", kUser + ".Press", {"string:" + label});
}

x11test::Finished DesktopSession::RunKeysCommand(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv{SIXTEEN_INSTALLED_KEYS_COMMAND};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return x11test::RunToEnd(argv, Environment());
}

x11test::Process& DesktopSession::OpenOtherWindow() {
  return StartPart(
      {"/bin/sh", "-c", "exec weston-eventdemo --log-focus --log-key >&2", "weston-eventdemo"});
}

void DesktopSession::AddService(const std::string& serviceFile) const {
  std::filesystem::copy_file("/usr/share/dbus-1/services/" + serviceFile,
                             bus_.Directory() + "/services/" + serviceFile,
                             std::filesystem::copy_options::overwrite_existing);
}

x11test::Process& DesktopSession::StartPart(const std::vector<std::string>& argv,
                                            const std::map<std::string, std::string>& extra) {
  auto environment = Environment();
  for (const auto& [name, value] : extra) {
    environment[name] = value;
  }
  parts_.push_back(std::make_unique<x11test::Process>(argv, environment));
  return *parts_.back();
}

void DesktopSession::WaitForSocket(x11test::Process& compositor) const {
  const std::string path = runtimeDir_ + "/" + socket_;
  const bool listening = x11test::WaitUntil(
      [&] {
        struct stat info {};
        return !compositor.Running() || (stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode));
      },
      60s);
  if (!listening || !compositor.Running()) {
    throw std::runtime_error("the compositor did not start: " + compositor.Stderr());
  }
}

void DesktopSession::StartPortal(const std::string& backendName, Applications known) {
  if (!bus_.WaitForName(backendName, 60s)) {
    throw std::runtime_error("the desktop's portal backend " + backendName +
                             " did not come on the bus");
  }
  if (store_ == nullptr) {
    store_ = &StartPart({"/usr/libexec/xdg-permission-store", "--replace"});
    if (!bus_.WaitForName("org.freedesktop.impl.portal.PermissionStore")) {
      throw std::runtime_error("xdg-permission-store did not start: " + store_->Stderr());
    }
  }
  if (frontend_ != nullptr && frontend_->Running()) {
    frontend_->Signal(SIGTERM);
    frontend_->Wait(10s);
  }
  std::map<std::string, std::string> frontend;
  if (known == Applications::kHomeOnly) {
    // No system data directory, so none of the system's applications; the portals' own
    // descriptions and the settings' schemas are still found where they are installed.
    frontend = {{"XDG_DATA_DIRS", runtimeDir_ + "/no-system-data"},
                {"XDG_DESKTOP_PORTAL_DIR", "/usr/share/xdg-desktop-portal/portals"},
                {"GSETTINGS_SCHEMA_DIR", "/usr/share/glib-2.0/schemas"}};
  }
  frontend_ = &StartPart({"/usr/libexec/xdg-desktop-portal", "--replace"}, frontend);
  if (!bus_.WaitForName("org.freedesktop.portal.Desktop")) {
    throw std::runtime_error("xdg-desktop-portal did not start: " + frontend_->Stderr());
  }
}
