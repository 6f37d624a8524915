#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "program_fixture.hpp"
#include "session_bus.hpp"

// The program on an own Xvfb, in what it takes for a Wayland session (WAYLAND_DISPLAY set, to
// nothing that exists), with a session bus of the test's own and the test portal on it.
class ProgramWithPortal : public ProgramOnDisplay {
 protected:
  void SetUp() override;
  std::map<std::string, std::string> Environment() const override;

  // Starts the test portal with these options (see test_portal.py) and waits until it is on the
  // bus; it logs to PortalLog() and keeps its bindings in statePath.
  void StartPortal(const std::vector<std::string>& options);
  // Ends the test portal, as a desktop's portal ends when it crashes or is restarted.
  void StopPortal();
  // The calls the portal has logged so far, one a line, in order.
  std::vector<std::string> PortalLog() const;
  // Waits until the log holds `count` lines that start with `prefix`.
  bool PortalLogged(const std::string& prefix, std::size_t count = 1) const;
  std::size_t CountLogged(const std::string& prefix) const;
  // Sends Activated or Deactivated through the test portal, in "ours" or a "foreign" session.
  bool Send(const std::string& signal, const std::string& whose, const std::string& id) const;
  // Waits for the program's stderr to be exactly `text`.
  bool StderrIs(const std::string& text) const;

  x11test::SessionBus bus;
  std::string portalName = "org.freedesktop.portal.Desktop";
  std::map<std::string, std::string> extraEnvironment;
  std::unique_ptr<x11test::Process> portal;
  std::string logPath;
  std::string statePath;
};
