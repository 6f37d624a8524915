#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "program_fixture.hpp"
#include "session_bus.hpp"
#include "test_portal.hpp"
#include "wayland_harness.hpp"

// An own headless weston with the program started on it as a native Wayland client, and a
// session bus of the test's own, where the test may start the test portal.
class ProgramOnWeston : public testing::Test {
 protected:
  // `compositor`: what weston's environment has on top.
  explicit ProgramOnWeston(const std::map<std::string, std::string>& compositor = {})
      : weston(compositor) {}

  // The environment of a Wayland session with no X11 display.
  std::map<std::string, std::string> Environment() const;
  // Starts the program with `extra` on top of the session's environment and waits for its
  // window's first frame.
  void Start(const std::map<std::string, std::string>& extra = {});
  // The window as the compositor knows it now.
  wltest::Toplevel Window();
  std::string Title() { return Window().title; }
  bool TitleStartsWith(const std::string& prefix);

  wltest::Weston weston;
  x11test::SessionBus bus;
  TestPortal portal{bus};
  std::unique_ptr<x11test::Process> program;
};
