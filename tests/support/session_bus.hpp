#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "x11_harness.hpp"

namespace x11test {

// A D-Bus session bus of the test's own: a dbus-daemon with a configuration written for it,
// whose only service directory is the test's (empty unless the test puts .service files there).
// Any client may own any name but those in `refusedNames`. Ended on destruction.
class SessionBus {
 public:
  explicit SessionBus(const std::vector<std::string>& refusedNames = {});
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;
  ~SessionBus();

  // The value for DBUS_SESSION_BUS_ADDRESS.
  const std::string& Address() const { return address_; }
  // A directory of the test's own next to the bus, removed with it.
  const std::string& Directory() const { return directory_; }
  // Calls a method with dbus-send (arguments in its notation, e.g. "string:F5"); true if it
  // returned without an error.
  bool Call(const std::string& destination, const std::string& path, const std::string& method,
            const std::vector<std::string>& arguments = {}) const;
  // Calls a method with gdbus, its arguments in GVariant's text ("'deal'", "[]", "{}"): the
  // name of the error it was answered with, empty if it returned, or "no answer".
  std::string CallForError(const std::string& destination, const std::string& path,
                           const std::string& method,
                           const std::vector<std::string>& arguments) const;
  // Calls the program's org.freedesktop.Application with bus_caller's `call` (bus_caller.cpp),
  // which sends what gdbus cannot: the error it was answered with, as "name<TAB>text", empty if
  // the call returned.
  std::string CallApplication(const std::vector<std::string>& arguments) const;
  // Sends `count` ActivateAction calls that ask for no answer, the actions in turn, as fast as
  // the bus takes them; returns once the bus has them all.
  void SendActions(int count, const std::vector<std::string>& actions) const;
  // Waits for the name to have an owner on the bus.
  bool WaitForName(const std::string& name, std::chrono::milliseconds timeout = 20s) const;

 private:
  std::string directory_;
  std::string address_;
  std::unique_ptr<Process> daemon_;
};

}  // namespace x11test
