#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <vector>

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
  DesktopSession& Desktop() override { return *desktop; }
  void Tap(std::uint32_t keyCode) override { keyboard->Tap(keyCode); }
  virtual bool PortalFromTheStart() const { return true; }

  void StartPortal(DesktopSession::Applications known) override { desktop->StartPortal(known); }
  bool AllowTheKeys() override { return !desktop->AsksBeforeBinding() || Answer("OK"); }

  // Answers KDE's dialog once it shows.
  bool Answer(const std::string& button) const {
    return x11test::WaitUntil([&] { return desktop->Press(button); }, 30s);
  }

  std::unique_ptr<KdeDesktop> desktop;
  std::unique_ptr<FakeKeyboard> keyboard;
};

TEST_F(OnKde, FirstStartBindsTheKeysAndSaysNothing) {
  auto program = Start();
  ASSERT_TRUE(AllowTheKeys()) << program->Said() << desktop->User().Stderr();
  ASSERT_TRUE(DealWithF5(*program)) << program->Said();
  EXPECT_TRUE(program->Process().Running());
  EXPECT_EQ(program->Said(), "");
}

TEST_F(OnKde, F5DealsAndStartsTheStopwatchAndF6StopsIt) {
  auto program = Start();
  ASSERT_TRUE(AllowTheKeys()) << program->Said();
  ASSERT_TRUE(DealWithF5(*program)) << program->Said();
  ASSERT_TRUE(program->WaitForTitle(kRunning + "00:00:01").has_value()) << program->CurrentTitle();
  ExpectF6Stops(*program);
  ASSERT_NO_FATAL_FAILURE(ExpectF5Restarts(*program));
  EXPECT_EQ(program->Said(), "");
}

TEST_F(OnKde, ARestartKeepsTheKeysAndAsksNothing) {
  {
    auto first = Start();
    ASSERT_TRUE(AllowTheKeys()) << first->Said();
    ASSERT_TRUE(DealWithF5(*first)) << first->Said();
    first->End();
    EXPECT_EQ(first->Said(), "");
  }
  auto second = Start();
  ASSERT_TRUE(DealWithF5(*second)) << second->Said();
  ExpectF6Stops(*second);
  EXPECT_EQ(second->Said(), "");
}

// One Sixteen per session: a second start brings the first forward and ends, and the keys stay
// with the one window.
TEST_F(OnKde, ASecondStartEndsWithStatusZeroAndF5ReachesTheOneWindow) {
  auto program = Start();
  ASSERT_TRUE(AllowTheKeys()) << program->Said();
  ASSERT_TRUE(DealWithF5(*program)) << program->Said();
  ExpectF6Stops(*program);
  ASSERT_NO_FATAL_FAILURE(ExpectASecondStartToEnd());
  ASSERT_NO_FATAL_FAILURE(ExpectF5Restarts(*program));
  EXPECT_EQ(program->Said(), "");
}

// The key bound through the portal and the window in front: KWin's shortcut has the press, and
// the window's own key event, if KWin passes one on, does not deal a second time.
TEST_F(OnKde, F5WithTheWindowInFrontAndTheKeyBoundDealsOnce) {
  auto program = Start();
  ASSERT_TRUE(AllowTheKeys()) << program->Said();
  ASSERT_TRUE(DealWithF5(*program)) << program->Said();
  ExpectF6Stops(*program);
  ASSERT_TRUE(x11test::WaitUntil([&] {
    return program->Process().Stderr().find("wl_keyboard") != std::string::npos &&
           program->Process().Stderr().find(".enter(") != std::string::npos;
  })) << "the window never had the keyboard focus";
  ASSERT_NO_FATAL_FAILURE(ExpectOneDeal(*program));
  // Whether KWin passed the press on to the window as well, which must then not deal again.
  RecordProperty("key_presses_in_the_window", static_cast<int>(program->KeyPresses()));
  EXPECT_EQ(program->Said(), "");
}

// Another program of the desktop's has F5 on one of its shortcuts: Sixteen says so, and F6 works.
TEST_F(OnKde, AKeyAnotherShortcutHoldsIsSaidToBeTaken) {
  constexpr int kQtKeyF5 = 0x01000034;
  ASSERT_TRUE(desktop->GiveKeyTo("org.example.other", kQtKeyF5));
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    auto program = Start();
    if (start == 1) {
      ASSERT_TRUE(AllowTheKeys()) << program->Said();
    }
    const std::string said = WaitForWords(*program);
    EXPECT_EQ(said, kSays +
                        "F5 is already taken by another program; it will not reach this "
                        "window; the desktop's keyboard shortcut settings can give it to "
                        "Sixteen\n");
    ExpectF5OnlyInTheWindow(*program);
    program->End();
  }
}

// KDE asks nothing, but is told which window asks for the keys, by the handle KWin exported it
// under.
TEST_F(OnKde, BindingNamesTheWindowByItsExportedHandle) {
  auto program = Start();
  ASSERT_TRUE(AllowTheKeys()) << program->Said();
  ASSERT_TRUE(DealWithF5(*program)) << program->Said();
  ExpectBindingNamesTheWindow(*program);
  EXPECT_EQ(program->Said(), "");
}

// The same session, its portal started by the test when it is time.
class OnKdeBeforeItsPortal : public OnKde {
 protected:
  bool PortalFromTheStart() const override { return false; }
};

// The build from the tree before the package is installed: the portal knows no desktop file for
// its id.
TEST_F(OnKdeBeforeItsPortal, TheTreesBuildUnknownToThePortalSaysWhyAndLeavesTheKeysToThePackage) {
  ExpectTheUnknownTreesBuildSaysWhy();
  // Nothing bound, neither under the id nor under a name the portal makes up for a program it
  // does not know (KDE's is "token_" and the session's token).
  EXPECT_FALSE(desktop->HasShortcutsOf(SIXTEEN_APP_ID));
  EXPECT_FALSE(desktop->HasShortcutsOf("token_sixteen"));

  // The package installed in the same home: the portal knows the id by its desktop file.
  StartPortal(DesktopSession::Applications::kInstalledAndHome);
  auto installed = Start();
  ExpectTheKeys(*installed);
  EXPECT_TRUE(desktop->HasShortcutsOf(SIXTEEN_APP_ID));
}

// The build from the tree with the desktop file `./dev run` gives it.
TEST_F(OnKdeBeforeItsPortal, TheTreesBuildNamedAsDevRunDoesGetsTheKeys) {
  ExpectTheNamedTreesBuildToGetTheKeys();
}

TEST_F(OnKde, ThePackageAndTheTreesBuildAfterItShareTheKeys) { ExpectTheKeysShared(); }

// A portal that comes up only after the program started, and that the bus could not start.
TEST_F(OnKdeBeforeItsPortal, APortalThatComesLateGetsTheKeysWhenItComes) {
  auto program = Start();
  const std::string fallback = WaitForWords(*program);
  EXPECT_EQ(LinesIn(fallback), 1U) << fallback;
  EXPECT_TRUE(fallback.starts_with(kSays + "global hot keys are unavailable")) << fallback;
  EXPECT_NE(fallback.find("no desktop portal"), std::string::npos) << fallback;
  ExpectF5OnlyInTheWindow(*program);

  desktop->StartPortal();
  ASSERT_TRUE(AllowTheKeys()) << program->Said();
  ASSERT_TRUE(DealWithF5(*program)) << program->Said();
  ASSERT_TRUE(program->WaitForTitle(kRunning + "00:00:01").has_value()) << program->CurrentTitle();
  EXPECT_EQ(program->Said(),
            fallback + kSays + "the desktop portal is up now; the hot keys go through it\n");
  EXPECT_TRUE(program->Process().Running());
}

}  // namespace

namespace {

// Where KDE asks before it binds.
class OnKdeThatAsks : public OnKde {
 protected:
  void SetUp() override {
    OnKde::SetUp();
    if (desktop != nullptr && !desktop->AsksBeforeBinding()) {
      GTEST_SKIP() << "this KDE binds without asking";
    }
  }
};

// The user says no: one line, and the board stays up without the keys. KDE keeps them for
// Sixteen with no key on them and does not ask again: the next start says where to set them, and
// never that another program has them.
TEST_F(OnKdeThatAsks, DeclinedSaysSoAndTheNextStartSaysWhereToSetThem) {
  {
    auto first = Start();
    ASSERT_TRUE(Answer("Cancel")) << desktop->User().Stderr();
    EXPECT_EQ(WaitForWords(*first), kSays +
                                        "F5 and F6 were declined; the desktop's keyboard shortcut "
                                        "settings can set them; " +
                                        kInTheWindow + "\n");
    ExpectF5OnlyInTheWindow(*first);
    EXPECT_TRUE(first->Process().Running());
    first->End();
  }
  auto second = Start();
  EXPECT_EQ(WaitForWords(*second),
            kSays +
                "F5 and F6 have no key on this desktop (declined before); its keyboard shortcut "
                "settings can set them; " +
                kInTheWindow + "\n");
  EXPECT_TRUE(second->Process().Running());
}

// Accepted, then used as a user times one board after another.
TEST_F(OnKdeThatAsks, AcceptedTheKeysServeTwentyRounds) {
  auto program = Start();
  ExpectTheKeys(*program);
  ExpectRounds(*program, 20);
  EXPECT_EQ(program->Said(), "");
}

// After a decline the user runs sixteen-keys, as Sixteen's line tells: KDE's daemon forgets the
// declined keys, and KDE's dialog asks for them again; after OK they work with another window in
// front.
TEST_F(OnKdeThatAsks, TheCommandHasKdeAskAgainAfterADecline) {
  auto program = Start();
  ASSERT_TRUE(Answer("Cancel")) << desktop->User().Stderr();
  ExpectTheCommandToGetTheKeysOfferedAgain(*program);
}

}  // namespace
