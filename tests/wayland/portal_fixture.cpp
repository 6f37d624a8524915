#include "portal_fixture.hpp"

namespace {

const std::string kWaylandDisplay = "wayland-sixteen-test";

}  // namespace

void ProgramWithPortal::SetUp() {
  ProgramOnDisplay::SetUp();
  compositor = std::make_unique<x11test::ListeningSocket>(runtimeDir + "/" + kWaylandDisplay);
}

std::map<std::string, std::string> ProgramWithPortal::Environment() const {
  auto environment = ProgramOnDisplay::Environment();
  environment["DBUS_SESSION_BUS_ADDRESS"] = bus.Address();
  environment["WAYLAND_DISPLAY"] = kWaylandDisplay;
  environment["QT_QPA_PLATFORM"] = "xcb";
  for (const auto& [name, value] : extraEnvironment) {
    environment[name] = value;
  }
  return environment;
}

bool ProgramWithPortal::StderrIs(const std::string& text) const {
  return x11test::WaitUntil([&] { return program->Stderr() == text; });
}
