#include "portal_fixture.hpp"

#include <signal.h>

#include <algorithm>
#include <fstream>

void ProgramWithPortal::SetUp() {
  ProgramOnDisplay::SetUp();
  logPath = bus.Directory() + "/portal.log";
  statePath = bus.Directory() + "/bindings.json";
}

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

void ProgramWithPortal::StartPortal(const std::vector<std::string>& options) {
  std::vector<std::string> argv{
      "/usr/bin/python3", SIXTEEN_TEST_PORTAL, "--log", logPath, "--state", statePath};
  argv.insert(argv.end(), options.begin(), options.end());
  const std::size_t started = CountLogged("Ready");
  portal = std::make_unique<x11test::Process>(
      argv, std::map<std::string, std::string>{{"DBUS_SESSION_BUS_ADDRESS", bus.Address()}});
  ASSERT_TRUE(PortalLogged("Ready", started + 1)) << portal->Stderr();
  ASSERT_TRUE(bus.WaitForName(portalName));
}

void ProgramWithPortal::StopPortal() {
  portal->Signal(SIGTERM);
  ASSERT_TRUE(portal->Wait(std::chrono::seconds(20)).has_value());
}

std::vector<std::string> ProgramWithPortal::PortalLog() const {
  std::ifstream file(logPath);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    lines.push_back(line);
  }
  return lines;
}

std::size_t ProgramWithPortal::CountLogged(const std::string& prefix) const {
  const auto lines = PortalLog();
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [&](const auto& l) { return l.rfind(prefix, 0) == 0; }));
}

bool ProgramWithPortal::PortalLogged(const std::string& prefix, std::size_t count) const {
  return x11test::WaitUntil([&] { return CountLogged(prefix) >= count; }, std::chrono::seconds(20));
}

bool ProgramWithPortal::Send(const std::string& signal, const std::string& whose,
                             const std::string& id) const {
  return bus.Call(portalName, "/org/sixteen/TestPortal", "org.sixteen.TestPortal.Send",
                  {"string:" + signal, "string:" + whose, "string:" + id});
}

bool ProgramWithPortal::StderrIs(const std::string& text) const {
  return x11test::WaitUntil([&] { return program->Stderr() == text; });
}
