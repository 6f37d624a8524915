#include "test_portal.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <map>

TestPortal::TestPortal(const x11test::SessionBus& bus)
    : logPath(bus.Directory() + "/portal.log"),
      statePath(bus.Directory() + "/bindings.json"),
      bus_(bus) {}

void TestPortal::Start(const std::vector<std::string>& options) {
  std::vector<std::string> argv{
      "/usr/bin/python3", SIXTEEN_TEST_PORTAL, "--log", logPath, "--state", statePath};
  argv.insert(argv.end(), options.begin(), options.end());
  const std::size_t started = Count("Ready");
  process = std::make_unique<x11test::Process>(
      argv, std::map<std::string, std::string>{{"DBUS_SESSION_BUS_ADDRESS", bus_.Address()},
                                               // Nothing is written into the source tree.
                                               {"PYTHONDONTWRITEBYTECODE", "1"}});
  ASSERT_TRUE(Logged("Ready", started + 1)) << process->Stderr();
  ASSERT_TRUE(bus_.WaitForName(name));
}

void TestPortal::Stop() {
  process->Signal(SIGTERM);
  ASSERT_TRUE(process->Wait(std::chrono::seconds(20)).has_value());
}

std::vector<std::string> TestPortal::Log() const {
  std::ifstream file(logPath);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    lines.push_back(line);
  }
  return lines;
}

std::size_t TestPortal::Count(const std::string& prefix) const {
  const auto lines = Log();
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [&](const auto& l) { return l.rfind(prefix, 0) == 0; }));
}

bool TestPortal::Logged(const std::string& prefix, std::size_t count) const {
  return x11test::WaitUntil([&] { return Count(prefix) >= count; }, std::chrono::seconds(20));
}

bool TestPortal::Send(const std::string& signal, const std::string& whose,
                      const std::string& id) const {
  return bus_.Call(name, "/org/sixteen/TestPortal", "org.sixteen.TestPortal.Send",
                   {"string:" + signal, "string:" + whose, "string:" + id});
}
