#include "portal_fixture.hpp"

std::map<std::string, std::string> ProgramWithPortal::Environment() const {
  auto environment = ProgramOnDisplay::Environment();
  environment["DBUS_SESSION_BUS_ADDRESS"] = bus.Address();
  environment["WAYLAND_DISPLAY"] = "wayland-sixteen-test-none";
  environment["QT_QPA_PLATFORM"] = "xcb";
  for (const auto& [name, value] : extraEnvironment) {
    environment[name] = value;
  }
  return environment;
}

bool ProgramWithPortal::StderrIs(const std::string& text) const {
  return x11test::WaitUntil([&] { return program->Stderr() == text; });
}
