#include "weston_fixture.hpp"

std::map<std::string, std::string> ProgramOnWeston::Environment() const {
  return {{"WAYLAND_DISPLAY", weston.Socket()},
          {"XDG_RUNTIME_DIR", weston.RuntimeDir()},
          {"DISPLAY", ""},
          {"DBUS_SESSION_BUS_ADDRESS", bus.Address()},
          {"QT_QPA_PLATFORM", ""},
          {"LC_ALL", "C.UTF-8"}};
}

void ProgramOnWeston::Start(const std::map<std::string, std::string>& extra) {
  auto environment = Environment();
  for (const auto& [name, value] : extra) {
    environment[name] = value;
  }
  program =
      std::make_unique<x11test::Process>(std::vector<std::string>{SIXTEEN_PROGRAM}, environment);
  ASSERT_TRUE(weston.WaitForToplevel(SIXTEEN_APP_ID).has_value())
      << "no window; stderr: " << program->Stderr();
}

wltest::Toplevel ProgramOnWeston::Window() {
  return weston.FindToplevel(SIXTEEN_APP_ID).value_or(wltest::Toplevel{});
}

bool ProgramOnWeston::TitleStartsWith(const std::string& prefix) {
  return x11test::WaitUntil([&] { return Title().rfind(prefix, 0) == 0; });
}
