#include <gtest/gtest.h>

#include <algorithm>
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
      desktop = std::make_unique<KdeDesktop>(PortalFromTheStart());
      keyboard = std::make_unique<FakeKeyboard>(desktop->RuntimeDir(), desktop->Socket());
    } catch (const std::exception& error) {
      GTEST_FAIL() << "no KDE session: " << FirstLine(error.what());
    }
  }

  const DesktopSession& Session() const override { return *desktop; }
  void Tap(std::uint32_t keyCode) override { keyboard->Tap(keyCode); }
  virtual bool PortalFromTheStart() const { return true; }

  // F5 does nothing in the program: no stopwatch starts.
  void ExpectF5DoesNothing(DesktopProgram& program) {
    const std::size_t before = program.Titles().size();
    Tap(kKeyF5);
    EXPECT_FALSE(program.WaitForTitle(kRunning, before, 3s).has_value()) << program.CurrentTitle();
  }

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

// KDE asks nothing, but is told which window asks for the keys, by the handle KWin exported it
// under.
TEST_F(OnKde, BindingNamesTheWindowByItsExportedHandle) {
  auto program = Start();
  ASSERT_TRUE(DealWithF5(*program)) << program->Said();
  ExpectBindingNamesTheWindow(*program);
  EXPECT_EQ(program->Said(), "");
}

// The same session, its portal started by the test when it is time.
class OnKdeBeforeItsPortal : public OnKde {
 protected:
  bool PortalFromTheStart() const override { return false; }
};

const std::string kSays = std::string(SIXTEEN_EXECUTABLE) + ": ";

std::size_t LinesIn(const std::string& said) {
  return static_cast<std::size_t>(std::count(said.begin(), said.end(), '\n'));
}

// The build from the tree before the package is installed: the portal knows no desktop file for
// its id.
TEST_F(OnKdeBeforeItsPortal, TheTreesBuildUnknownToThePortalSaysWhyAndLeavesTheKeysToThePackage) {
  desktop->StartPortal(KdeDesktop::Applications::kHomeOnly);
  {
    auto tree = Start(SIXTEEN_TREE_PROGRAM);
    const std::string said = WaitForWords(*tree);
    EXPECT_EQ(LinesIn(said), 1U) << said;
    EXPECT_TRUE(said.starts_with(kSays + "global hot keys are unavailable")) << said;
    EXPECT_NE(said.find(SIXTEEN_APP_ID), std::string::npos) << said;
    EXPECT_NE(said.find("install the package"), std::string::npos) << said;
    ExpectF5DoesNothing(*tree);
    EXPECT_TRUE(tree->Process().Running());
  }
  // Nothing bound, neither under the id nor under a name the portal makes up for a program it
  // does not know (KDE's is "token_" and the session's token).
  EXPECT_FALSE(desktop->HasShortcutsOf(SIXTEEN_APP_ID));
  EXPECT_FALSE(desktop->HasShortcutsOf("token_sixteen"));

  // The package installed in the same home: the portal knows the id by its desktop file.
  desktop->StartPortal();
  auto installed = Start();
  ASSERT_TRUE(DealWithF5(*installed)) << installed->Said();
  ExpectF6Stops(*installed);
  EXPECT_EQ(installed->Said(), "");
  EXPECT_TRUE(desktop->HasShortcutsOf(SIXTEEN_APP_ID));
}

// The build from the tree with the desktop file `./dev run` gives it.
TEST_F(OnKdeBeforeItsPortal, TheTreesBuildNamedAsDevRunDoesGetsTheKeys) {
  NameTreeBuild();
  desktop->StartPortal(KdeDesktop::Applications::kHomeOnly);
  auto tree = Start(SIXTEEN_TREE_PROGRAM);
  ASSERT_TRUE(DealWithF5(*tree)) << tree->Said();
  ExpectF6Stops(*tree);
  EXPECT_EQ(tree->Said(), "");
}

// A portal that comes up only after the program started, and that the bus could not start.
TEST_F(OnKdeBeforeItsPortal, APortalThatComesLateGetsTheKeysWhenItComes) {
  auto program = Start();
  const std::string fallback = WaitForWords(*program);
  EXPECT_EQ(LinesIn(fallback), 1U) << fallback;
  EXPECT_TRUE(fallback.starts_with(kSays + "global hot keys are unavailable")) << fallback;
  EXPECT_NE(fallback.find("no desktop portal"), std::string::npos) << fallback;
  ExpectF5DoesNothing(*program);

  desktop->StartPortal();
  ASSERT_TRUE(DealWithF5(*program)) << program->Said();
  ASSERT_TRUE(program->WaitForTitle(kRunning + "00:00:01").has_value()) << program->CurrentTitle();
  EXPECT_EQ(program->Said(),
            fallback + kSays + "the desktop portal is up now; the hot keys go through it\n");
  EXPECT_TRUE(program->Process().Running());
}

}  // namespace
