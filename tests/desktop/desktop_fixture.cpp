#include "desktop_fixture.hpp"

#include <chrono>
#include <thread>

#include "fake_keyboard.hpp"
#include "program_fixture.hpp"

using namespace std::chrono_literals;

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::unique_ptr<DesktopProgram> ProgramOnDesktop::Start() {
  auto program =
      std::make_unique<DesktopProgram>(SIXTEEN_INSTALLED_PROGRAM, Session().Environment());
  EXPECT_TRUE(program->WaitForTitle(kTitle).has_value()) << program->Said();
  return program;
}

bool ProgramOnDesktop::DealWithF5(DesktopProgram& program) {
  return x11test::WaitUntil(
      [&] {
        const std::size_t before = program.Titles().size();
        Tap(kKeyF5);
        return program.WaitForTitle(kRunning, before, 2s).has_value();
      },
      30s);
}

void ProgramOnDesktop::ExpectF6Stops(DesktopProgram& program) {
  Tap(kKeyF6);
  std::this_thread::sleep_for(300ms);
  const std::size_t stopped = program.Titles().size();
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(program.Titles().size(), stopped) << program.CurrentTitle();
  EXPECT_TRUE(program.CurrentTitle().starts_with(kRunning)) << program.CurrentTitle();
}
