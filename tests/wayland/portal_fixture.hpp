#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "program_fixture.hpp"
#include "session_bus.hpp"
#include "test_portal.hpp"

// The program on an own Xvfb, in what it takes for a Wayland session (WAYLAND_DISPLAY set, to
// nothing that exists), with a session bus of the test's own and the test portal on it.
class ProgramWithPortal : public ProgramOnDisplay {
 protected:
  std::map<std::string, std::string> Environment() const override;

  void StartPortal(const std::vector<std::string>& options) { testPortal.Start(options); }
  void StopPortal() { testPortal.Stop(); }
  std::vector<std::string> PortalLog() const { return testPortal.Log(); }
  bool PortalLogged(const std::string& prefix, std::size_t count = 1) const {
    return testPortal.Logged(prefix, count);
  }
  std::size_t CountLogged(const std::string& prefix) const { return testPortal.Count(prefix); }
  bool Send(const std::string& signal, const std::string& whose, const std::string& id) const {
    return testPortal.Send(signal, whose, id);
  }
  // Waits for the program's stderr to be exactly `text`.
  bool StderrIs(const std::string& text) const;

  x11test::SessionBus bus;
  TestPortal testPortal{bus};
  std::string& portalName = testPortal.name;
  const std::string& statePath = testPortal.statePath;
  std::map<std::string, std::string> extraEnvironment;
};
