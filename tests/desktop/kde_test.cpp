#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <memory>
#include <string>

#include "desktop_fixture.hpp"
#include "fake_keyboard.hpp"
#include "kde_desktop.hpp"
#include "program_fixture.hpp"

namespace {

using namespace std::chrono_literals;

// A KDE Plasma session of the test's own, its keys pressed on KWin's keyboard.
class OnKde : public ProgramOnDesktop {
 protected:
  void SetUp() override {
    try {
      desktop = std::make_unique<KdeDesktop>();
      keyboard = std::make_unique<FakeKeyboard>(desktop->RuntimeDir(), desktop->Socket());
    } catch (const std::exception& error) {
      GTEST_FAIL() << "no KDE session: " << FirstLine(error.what());
    }
  }

  const DesktopSession& Session() const override { return *desktop; }
  void Tap(std::uint32_t keyCode) override { keyboard->Tap(keyCode); }

  std::unique_ptr<KdeDesktop> desktop;
  std::unique_ptr<FakeKeyboard> keyboard;
};

TEST_F(OnKde, FirstStartBindsTheKeysAndSaysNothing) {
  auto program = Start();
  ASSERT_TRUE(DealWithF5(*program)) << program->Said();
  EXPECT_TRUE(program->Process().Running());
  EXPECT_EQ(program->Said(), "");
}

TEST_F(OnKde, F5DealsAndStartsTheStopwatchAndF6StopsIt) {
  auto program = Start();
  ASSERT_TRUE(DealWithF5(*program)) << program->Said();
  ASSERT_TRUE(program->WaitForTitle(kRunning + "00:00:01").has_value()) << program->CurrentTitle();
  ExpectF6Stops(*program);
  // F5 again starts anew from nothing.
  const std::size_t before = program->Titles().size();
  Tap(kKeyF5);
  const auto restarted = program->WaitForTitle(kRunning, before, 5s);
  ASSERT_TRUE(restarted.has_value()) << program->CurrentTitle();
  EXPECT_EQ(ProgramOnDisplay::ElapsedIn(restarted->text), "00:00:00");
  EXPECT_EQ(program->Said(), "");
}

TEST_F(OnKde, ARestartKeepsTheKeysAndAsksNothing) {
  {
    auto first = Start();
    ASSERT_TRUE(DealWithF5(*first)) << first->Said();
    first->End();
    EXPECT_EQ(first->Said(), "");
  }
  auto second = Start();
  ASSERT_TRUE(DealWithF5(*second)) << second->Said();
  ExpectF6Stops(*second);
  EXPECT_EQ(second->Said(), "");
}

}  // namespace
