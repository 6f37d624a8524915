#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "desktop_fixture.hpp"
#include "fake_keyboard.hpp"
#include "keys_command.hpp"
#include "keys_sentences.hpp"
#include "program_fixture.hpp"
#include "sway_desktop.hpp"

namespace {

using namespace std::chrono_literals;

// A sway session of the test's own; sway has no portal of global shortcuts.
class OnSway : public ProgramOnDesktop {
 protected:
  void SetUp() override {
    try {
      desktop = std::make_unique<SwayDesktop>();
    } catch (const std::exception& error) {
      GTEST_FAIL() << "no sway session: " << FirstLine(error.what());
    }
  }

  const DesktopSession& Session() const override { return *desktop; }
  DesktopSession& Desktop() override { return *desktop; }
  void Tap(std::uint32_t keyCode) override { EXPECT_TRUE(desktop->Tap(keyCode)); }
  void StartPortal(DesktopSession::Applications /*known*/) override {
    FAIL() << "sway has no portal of global shortcuts";
  }

  // One F5 and one F6: F5 deals and starts the stopwatch from zero, F6 stops it. (Each cycle
  // ends with the stopwatch stopped past its first second, so a title of zero seconds is new.)
  void DealAndStop(DesktopProgram& program) {
    const std::size_t before = program.Titles().size();
    Tap(kKeyF5);
    ASSERT_TRUE(program.WaitForTitle(kRunning + "00:00:00", before, 5s).has_value())
        << program.CurrentTitle() << "\n"
        << KeyboardLog(program);
    ASSERT_TRUE(program.WaitForTitle(kRunning + "00:00:01", before, 5s).has_value())
        << program.CurrentTitle();
    ExpectF6Stops(program);
  }

  // What the program's log says of its keyboard, for a failure's message.
  static std::string KeyboardLog(DesktopProgram& program) {
    std::istringstream lines(program.Process().Stderr());
    std::string log;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("wl_keyboard") != std::string::npos &&
          line.find("keymap") == std::string::npos) {
        log += line + "\n";
      }
    }
    return log;
  }

  std::unique_ptr<SwayDesktop> desktop;
};

// Where the desktop gives no global keys and the user bound none, the keys work in the window.
TEST_F(OnSway, WithoutBindingsF5AndF6WorkInTheFocusedWindow) {
  auto program = Start();
  const std::string said = WaitForWords(*program);
  EXPECT_EQ(LinesIn(said), 1U) << said;
  EXPECT_TRUE(said.starts_with(kSays + "global hot keys are unavailable")) << said;
  EXPECT_NE(said.find("F5 and F6 work in Sixteen's window"), std::string::npos) << said;
  EXPECT_NE(said.find("gapplication action " SIXTEEN_APP_ID " deal"), std::string::npos) << said;
  for (int cycle = 1; cycle <= 3; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    DealAndStop(*program);
  }
  EXPECT_TRUE(program->Process().Running());
}

TEST_F(OnSway, ASecondStartEndsWithStatusZeroAndMakesNoWindow) {
  auto program = Start();
  ASSERT_TRUE(Session().Bus().WaitForName(SIXTEEN_APP_ID)) << program->Said();
  ASSERT_NO_FATAL_FAILURE(ExpectASecondStartToEnd());
  // The one window still works.
  DealAndStop(*program);
}

// sway's bindings as sixteen-keys prints them, put where it says, with another window in front.
TEST_F(OnSway, TheLinesTheCommandPrintsRunTheActionsWhileAnotherWindowHasTheFocus) {
  const x11test::Finished printed = desktop->RunKeysCommand();
  EXPECT_EQ(printed.status, keys::kYourTurn) << printed.stderrText;
  const std::string configuration = Session().Environment().at("XDG_CONFIG_HOME") + "/sway/config";
  EXPECT_EQ(printed.stderrText, KeysCommandSays(keys::SwayLinesText(configuration)));
  EXPECT_EQ(LinesIn(printed.stdoutText), 2U) << printed.stdoutText;
  ASSERT_TRUE(desktop->AddToConfiguration(printed.stdoutText));
  auto program = Start();
  ASSERT_TRUE(Session().Bus().WaitForName(SIXTEEN_APP_ID)) << program->Said();
  x11test::Process& other = desktop->OpenOtherWindow();
  // The keyboard focus goes to the new window, away from the program's.
  ASSERT_TRUE(x11test::WaitUntil([&] { return !program->HasKeyboardFocus(); }, 20s))
      << other.Stderr();
  for (int cycle = 1; cycle <= 10; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    DealAndStop(*program);
  }
  // sway's bindings took the keys: the window in front never saw them.
  EXPECT_EQ(other.Stderr().find("key key: "), std::string::npos) << other.Stderr();
  EXPECT_TRUE(program->Process().Running());
}

}  // namespace
