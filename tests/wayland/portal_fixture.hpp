#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "program_fixture.hpp"
#include "session_bus.hpp"
#include "test_portal.hpp"

// The program on an own Xvfb, as on XWayland in a Wayland session (WAYLAND_DISPLAY names a
// socket that listens, as a compositor's does, and never answers; Qt is told to take the X11
// window), with a session bus of the test's own and the test portal on it.
class ProgramWithPortal : public ProgramOnDisplay {
 protected:
  void SetUp() override;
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
  std::unique_ptr<x11test::ListeningSocket> compositor;
};
