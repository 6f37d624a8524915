#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "session_bus.hpp"
#include "x11_harness.hpp"

// The scriptable test portal (test_portal.py) on a session bus of the test's own: started,
// driven and read by the test.
class TestPortal {
 public:
  // Keeps its log and its bindings in the bus's directory.
  explicit TestPortal(const x11test::SessionBus& bus);

  // Starts the portal with these options (see test_portal.py) and waits until it is on the bus.
  void Start(const std::vector<std::string>& options);
  // Ends it, as a desktop's portal ends when it crashes or is restarted.
  void Stop();
  // The calls the portal has logged so far, one a line, in order.
  std::vector<std::string> Log() const;
  // Waits until the log holds `count` lines that start with `prefix`.
  bool Logged(const std::string& prefix, std::size_t count = 1) const;
  std::size_t Count(const std::string& prefix) const;
  // Sends Activated or Deactivated, in "ours" or a "foreign" session.
  bool Send(const std::string& signal, const std::string& whose, const std::string& id) const;

  // The bus name it takes: the frontend's unless the test makes it a backend.
  std::string name = "org.freedesktop.portal.Desktop";
  std::string logPath;
  std::string statePath;
  std::unique_ptr<x11test::Process> process;

 private:
  const x11test::SessionBus& bus_;
};
