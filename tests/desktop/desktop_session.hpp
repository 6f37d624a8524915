#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session_bus.hpp"
#include "x11_harness.hpp"

// What a desktop's login session gives its programs, made for one test: a private runtime
// directory (mode 0700), a home of its own (where the desktop keeps the bindings between starts),
// a session bus of the test's own, and the real xdg-desktop-portal with its permission store on
// it. A desktop starts its compositor and its portal backend on top. All ended on destruction.
// The test watches the bus for the calls that bind shortcuts.
class DesktopSession {
 public:
  // One BindShortcuts call seen on the bus: the program's to the portal
  // (org.freedesktop.portal.GlobalShortcuts) or the portal's to its backend
  // (org.freedesktop.impl.portal.GlobalShortcuts).
  struct Binding {
    std::string interface;
    std::string parentWindow;
  };

  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;
  virtual ~DesktopSession();

  // Which desktop files the portal knows programs by.
  enum class Applications { kInstalledAndHome, kHomeOnly };

  const std::string& RuntimeDir() const { return runtimeDir_; }
  const std::string& Socket() const { return socket_; }
  const x11test::SessionBus& Bus() const { return bus_; }
  // The environment of a program started in this session.
  virtual std::map<std::string, std::string> Environment() const;
  // Every BindShortcuts call on the session bus so far, in order.
  std::vector<Binding> Bindings() const;
  // How many times the portal has sent Activated for that shortcut so far.
  std::size_t Activations(const std::string& shortcutId) const;
  // How many times the desktop's own key bindings have run the program's action of that name.
  std::size_t ActionCalls(const std::string& action) const;
  // How many calls of a method whose name `member` matches whole have been made so far.
  std::size_t MethodCalls(const std::string& member) const;
  // The text of each desktop notification sent on the session bus so far, in order.
  std::vector<std::string> Notices() const;
  // Clicks the button so labelled in whatever window shows one, as the session's user
  // (StartUser) does through AT-SPI; false if none does.
  bool Press(const std::string& label) const;
  // The user's process, once started: its stderr says what it saw.
  const x11test::Process& User() const { return *user_; }
  // Runs the installed sixteen-keys in the session, with those arguments, to its end.
  x11test::Finished RunKeysCommand(const std::vector<std::string>& arguments = {}) const;
  // Opens another program's window, which takes the keyboard focus; its key events are logged on
  // its stderr.
  x11test::Process& OpenOtherWindow();

 protected:
  // `desktop` is what XDG_CURRENT_DESKTOP says, by which the portal picks its backends.
  explicit DesktopSession(std::string desktop);

  // Starts a program of the session with its environment and `extra` on top; it ends with the
  // session.
  x11test::Process& StartPart(const std::vector<std::string>& argv,
                              const std::map<std::string, std::string>& extra = {});
  // Waits for the compositor's socket; throws with the compositor's stderr if it does not come.
  void WaitForSocket(x11test::Process& compositor) const;
  // Starts the permission store and the portal frontend, once the backend is on the bus; a
  // frontend started before is ended first.
  void StartPortal(const std::string& backendName, Applications known);
  // A system bus of the session's own (its address in the environment from now on).
  const x11test::SessionBus& StartSystemBus();
  // Lets the session bus start the service of that .service file of the system's, as a desktop's
  // session bus does.
  void AddService(const std::string& serviceFile) const;
  // Gives the services the bus starts the session's environment, as a desktop's session manager
  // does; true if the bus took it.
  bool ExportEnvironment() const;
  // Starts the test's user (desktop_user.py) on the session bus, and the accessibility bus
  // through which the user reads the windows.
  void StartUser();

 private:
  std::string desktop_;
  std::string runtimeDir_;
  std::string home_;
  std::string socket_ = "wayland-sixteen";
  x11test::SessionBus bus_;
  std::optional<x11test::SessionBus> systemBus_;
  // Started in order, ended in reverse.
  std::vector<std::unique_ptr<x11test::Process>> parts_;
  x11test::Process* monitor_ = nullptr;
  x11test::Process* store_ = nullptr;
  x11test::Process* frontend_ = nullptr;
  x11test::Process* user_ = nullptr;
};
