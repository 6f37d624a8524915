#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "desktop_fixture.hpp"
#include "fake_keyboard.hpp"
#include "gnome_desktop.hpp"
#include "program_fixture.hpp"

namespace {

using namespace std::chrono_literals;

// A GNOME session of the test's own; at the first start its dialog asks whether to allow the
// keys.
class OnGnome : public ProgramOnDesktop {
 protected:
  void SetUp() override {
    try {
      desktop = std::make_unique<GnomeDesktop>();
    } catch (const std::exception& error) {
      GTEST_FAIL() << "no GNOME session: " << FirstLine(error.what());
    }
  }

  const DesktopSession& Session() const override { return *desktop; }
  void Tap(std::uint32_t keyCode) override { EXPECT_TRUE(desktop->Tap(keyCode)); }

  void StartPortal(DesktopSession::Applications known) override { desktop->StartPortal(known); }
  bool AllowTheKeys() override { return Answer("Add"); }

  // Answers the dialog once it shows.
  bool Answer(const std::string& button) const {
    return x11test::WaitUntil([&] { return desktop->Press(button); }, 30s);
  }

  std::unique_ptr<GnomeDesktop> desktop;
};

// The user allowed what was asked: nothing to say.
TEST_F(OnGnome, AddInTheDialogBindsF5AndF6) {
  auto program = Start();
  ExpectTheKeys(*program);
  ExpectRounds(*program, 20);
  EXPECT_EQ(program->Said(), "");
}

// The dialog stands on the program's window, which mutter exported for it.
TEST_F(OnGnome, TheDialogIsGivenTheWindowByItsExportedHandle) {
  auto program = Start();
  ExpectBindingNamesTheWindow(*program);
  EXPECT_EQ(program->Said(), "");
}

TEST_F(OnGnome, CancelInTheDialogLeavesTheKeysAloneAndTheBoardUp) {
  auto program = Start();
  ASSERT_TRUE(Answer("Cancel")) << program->Said();
  ExpectF5OnlyInTheWindow(*program);
  EXPECT_TRUE(program->Process().Running());
  // One line: which keys the desktop did not allow, and what happens about it.
  const std::string said = WaitForWords(*program);
  EXPECT_TRUE(said.starts_with(kSays + "F5 and F6 were not allowed by the desktop; ")) << said;
  EXPECT_EQ(LinesIn(said), 1U) << said;
}

// The build from the tree before the package is installed: the portal knows no desktop file for
// its id, and GNOME would not even ask.
TEST_F(OnGnome, TheTreesBuildUnknownToThePortalSaysWhyAndThePackageGetsTheKeys) {
  ExpectTheUnknownTreesBuildSaysWhy();
  StartPortal(DesktopSession::Applications::kInstalledAndHome);
  auto installed = Start();
  ExpectTheKeys(*installed);
}

// The build from the tree with the desktop file `./dev run` gives it: GNOME asks as it would
// the package.
TEST_F(OnGnome, TheTreesBuildNamedAsDevRunDoesGetsTheKeys) {
  ExpectTheNamedTreesBuildToGetTheKeys();
}

TEST_F(OnGnome, ThePackageAndTheTreesBuildAfterItShareTheKeys) { ExpectTheKeysShared(); }

// After Cancel, as on GNOME 42 to 47 where there is no dialog at all: the user's own custom
// shortcuts run the actions, as the README tells them to bind.
TEST_F(OnGnome, CustomShortcutsRunTheActionsAfterCancel) {
  ASSERT_TRUE(desktop->AddCustomShortcut("sixteen-deal", "F5",
                                         "gapplication action " SIXTEEN_APP_ID " deal"));
  ASSERT_TRUE(desktop->AddCustomShortcut("sixteen-stop", "F6",
                                         "gapplication action " SIXTEEN_APP_ID " stop"));
  try {
    desktop->StartMediaKeys();
  } catch (const std::exception& error) {
    GTEST_FAIL() << FirstLine(error.what());
  }
  auto program = Start();
  ASSERT_TRUE(Answer("Cancel")) << program->Said();
  const std::string said = WaitForWords(*program);
  EXPECT_NE(said.find("gapplication action " SIXTEEN_APP_ID " deal"), std::string::npos) << said;
  for (int cycle = 1; cycle <= 3; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    ASSERT_TRUE(DealWithF5(*program)) << program->Said();
    ExpectF6Stops(*program);
  }
  // GNOME's shell had the keys for the shortcuts: none reached the window, whose own F5 would
  // deal as well.
  EXPECT_EQ(program->KeyPresses(), 0U) << desktop->MediaKeysLog();
  EXPECT_TRUE(program->Process().Running());
}

}  // namespace
