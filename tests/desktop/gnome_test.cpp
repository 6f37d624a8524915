#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop_fixture.hpp"
#include "fake_keyboard.hpp"
#include "gnome_desktop.hpp"
#include "keys_command.hpp"
#include "keys_sentences.hpp"
#include "program_fixture.hpp"

namespace {

using namespace std::chrono_literals;

// A GNOME session of the test's own, of a GNOME whose portal has global shortcuts or of one whose
// has none, as the test asks.
class OnAnyGnome : public ProgramOnDesktop {
 protected:
  explicit OnAnyGnome(bool portalShortcuts) : portalShortcuts_(portalShortcuts) {}

  void SetUp() override {
    const int version = GnomeDesktop::InstalledVersion();
    if (GnomeDesktop::HasPortalShortcuts(version) != portalShortcuts_) {
      GTEST_SKIP() << "GNOME " << version << "'s portal has " << (portalShortcuts_ ? "no " : "")
                   << "global shortcuts";
    }
    try {
      desktop = std::make_unique<GnomeDesktop>();
    } catch (const std::exception& error) {
      GTEST_FAIL() << "no GNOME session: " << FirstLine(error.what());
    }
  }

  const DesktopSession& Session() const override { return *desktop; }
  DesktopSession& Desktop() override { return *desktop; }
  void Tap(std::uint32_t keyCode) override { EXPECT_TRUE(desktop->Tap(keyCode)); }

  void StartPortal(DesktopSession::Applications known) override { desktop->StartPortal(known); }
  bool AllowTheKeys() override { return Answer("Add"); }

  // Answers the dialog once it shows.
  bool Answer(const std::string& button) const {
    return x11test::WaitUntil([&] { return desktop->Press(button); }, 30s);
  }

  // Adds Sixteen's custom shortcuts as sixteen-keys does, or the README's manual steps.
  void AddSixteensCustomShortcuts() const {
    ASSERT_TRUE(desktop->AddCustomShortcut("sixteen-deal", "Sixteen: deal", "F5",
                                           "gapplication action " SIXTEEN_APP_ID " deal"));
    ASSERT_TRUE(desktop->AddCustomShortcut("sixteen-stop", "Sixteen: stop", "F6",
                                           "gapplication action " SIXTEEN_APP_ID " stop"));
  }

  void StartMediaKeys() const {
    try {
      desktop->StartMediaKeys();
    } catch (const std::exception& error) {
      GTEST_FAIL() << FirstLine(error.what());
    }
  }

  std::unique_ptr<GnomeDesktop> desktop;

 private:
  bool portalShortcuts_;
};

// GNOME 48 or later, whose portal has global shortcuts: at the first start its dialog asks
// whether to allow the keys.
class OnGnome : public OnAnyGnome {
 protected:
  OnGnome() : OnAnyGnome(true) {}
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
  ASSERT_NO_FATAL_FAILURE(AddSixteensCustomShortcuts());
  ASSERT_NO_FATAL_FAILURE(StartMediaKeys());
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

// After Cancel the user runs sixteen-keys, as Sixteen's line tells: GNOME asks again, and after
// Add the keys work with another window in front.
TEST_F(OnGnome, TheCommandHasTheDialogAskAgainAfterCancel) {
  const x11test::Finished none = desktop->RunKeysCommand();
  EXPECT_EQ(none.status, keys::kNotRunning);
  EXPECT_EQ(none.stderrText, KeysCommandSays(keys::NotRunningText()));
  auto program = Start();
  ASSERT_TRUE(Answer("Cancel")) << program->Said();
  ExpectTheCommandToGetTheKeysOfferedAgain(*program);
}

// After an upgrade from GNOME 47, Sixteen's custom shortcuts are still there when GNOME's dialog
// gives the keys to Sixteen as well. GNOME's shell gives a key to the first that grabs it, and a
// later grab of it nothing, which the portal does not tell: the custom shortcut's daemon, there
// from the session's start, has the keys, and the portal's binding of them never fires. One press
// deals once, through the custom shortcut. sixteen-keys says the shortcuts can go. --remove takes
// them out, and a later run has the running Sixteen bind again: the portal has the keys then.
// --remove does not bind itself: the daemon lets the keys go some time after it has read the
// change, and a binding before that got nothing (in two of four runs here).
TEST_F(OnGnome, AfterAnUpgradeWithSixteensCustomShortcutsLeftOnePressDealsOnce) {
  ASSERT_NO_FATAL_FAILURE(AddSixteensCustomShortcuts());
  ASSERT_NO_FATAL_FAILURE(StartMediaKeys());
  auto program = Start();
  ASSERT_TRUE(AllowTheKeys()) << program->Said();
  ASSERT_TRUE(DealWithF5(*program)) << program->Said();
  ExpectF6Stops(*program);
  const auto through = [&](const std::size_t activations, const std::size_t calls) {
    return std::to_string(Session().Activations("F5") - activations) + " by the portal, " +
           std::to_string(Session().ActionCalls("deal") - calls) + " by the custom shortcut";
  };
  std::size_t activations = Session().Activations("F5");
  std::size_t calls = Session().ActionCalls("deal");
  for (int press = 1; press <= 3; ++press) {
    SCOPED_TRACE("press " + std::to_string(press));
    ASSERT_NO_FATAL_FAILURE(ExpectOneDeal(*program));
    ExpectF6Stops(*program);
  }
  EXPECT_EQ(through(activations, calls), "0 by the portal, 3 by the custom shortcut");
  EXPECT_EQ(program->Said(), "");
  const x11test::Finished held = desktop->RunKeysCommand();
  EXPECT_EQ(held.status, keys::kDone);
  EXPECT_EQ(held.stderrText,
            KeysCommandSays(keys::HeldText()) + KeysCommandSays(keys::LeftoverShortcutsText()));
  // GNOME's settings daemon lets a custom shortcut's key go by asking the shell to ungrab it.
  const auto ungrabs = [&] { return Session().MethodCalls("UngrabAccelerators?"); };
  const std::size_t ungrabbed = ungrabs();
  const x11test::Finished removed = desktop->RunKeysCommand({"--remove"});
  EXPECT_EQ(removed.status, keys::kDone);
  EXPECT_EQ(removed.stderrText,
            KeysCommandSays(keys::RemovedText()) + KeysCommandSays(keys::RunAgainForPortalText()));
  EXPECT_TRUE(desktop->CustomShortcuts().empty());
  // Once the shell has been told, which the user would not notice, a run binds the keys again.
  ASSERT_TRUE(x11test::WaitUntil([&] { return ungrabs() > ungrabbed; }))
      << "GNOME's settings daemon kept the keys of the shortcuts removed";
  const x11test::Finished again = desktop->RunKeysCommand();
  EXPECT_EQ(again.status, keys::kDone);
  EXPECT_EQ(again.stderrText, KeysCommandSays(keys::HeldText()));
  activations = Session().Activations("F5");
  calls = Session().ActionCalls("deal");
  for (int press = 1; press <= 3; ++press) {
    SCOPED_TRACE("after --remove and a run, press " + std::to_string(press));
    ASSERT_NO_FATAL_FAILURE(ExpectOneDeal(*program));
    ExpectF6Stops(*program);
  }
  EXPECT_EQ(through(activations, calls), "3 by the portal, 0 by the custom shortcut");
  EXPECT_EQ(program->Said(), "");
}

// GNOME 42 to 47, whose portal has no global shortcuts: F5 and F6 work in Sixteen's window, and
// anywhere once sixteen-keys has made them custom shortcuts of GNOME's.
class OnGnomeWithoutPortalShortcuts : public OnAnyGnome {
 protected:
  OnGnomeWithoutPortalShortcuts() : OnAnyGnome(false) {}

  // A custom shortcut of the user's own, made in Settings.
  void AddUsersShortcut(const std::string& key) const {
    ASSERT_TRUE(desktop->AddCustomShortcut("custom0", "Reload the page", key, "xdotool key F5"));
  }
};

const std::string kList = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

TEST_F(OnGnomeWithoutPortalShortcuts, TheCommandBindsF5AndF6AndTheyWorkWithAnotherWindowInFront) {
  ASSERT_NO_FATAL_FAILURE(AddUsersShortcut("<Super>r"));
  auto program = Start();
  // Started from the menu, the user reads the command in the notice, and in the line on stderr.
  const std::string said = WaitForWords(*program);
  EXPECT_EQ(LinesIn(said), 1U) << said;
  EXPECT_NE(said.find("; " + kInTheWindow + "\n"), std::string::npos) << said;
  EXPECT_TRUE(x11test::WaitUntil([&] {
    const auto notices = Session().Notices();
    return std::find(notices.begin(), notices.end(),
                     "F5 and F6 work only in Sixteen's window. To have them anywhere, run "
                     "sixteen-keys in a terminal.") != notices.end();
  })) << testing::PrintToString(Session().Notices());
  // Without the daemon that runs custom shortcuts they would do nothing.
  const x11test::Finished early = desktop->RunKeysCommand();
  EXPECT_EQ(early.status, keys::kFailed);
  EXPECT_EQ(early.stderrText, KeysCommandSays(keys::NoMediaKeysText()));
  ASSERT_NO_FATAL_FAILURE(StartMediaKeys());
  const x11test::Finished bound = desktop->RunKeysCommand();
  EXPECT_EQ(bound.status, keys::kDone) << bound.stderrText;
  EXPECT_EQ(bound.stderrText, KeysCommandSays(keys::BoundText()));
  EXPECT_EQ(desktop->CustomShortcuts(),
            (std::vector<std::string>{kList + "custom0/", kList + "sixteen-deal/",
                                      kList + "sixteen-stop/"}));
  // The user's own shortcut, as it was.
  EXPECT_EQ(desktop->CustomShortcutKey(kList + "custom0/", "name"), "Reload the page");
  EXPECT_EQ(desktop->CustomShortcutKey(kList + "custom0/", "binding"), "<Super>r");
  EXPECT_EQ(desktop->CustomShortcutKey(kList + "custom0/", "command"), "xdotool key F5");
  x11test::Process& other = desktop->OpenOtherWindow();
  ASSERT_TRUE(x11test::WaitUntil([&] { return !program->HasKeyboardFocus(); }, 20s))
      << other.Stderr();
  ASSERT_TRUE(DealWithF5(*program)) << program->Said() << desktop->MediaKeysLog();
  ExpectF6Stops(*program);
  ExpectRounds(*program, 10);
  // GNOME's shell had the keys: the window in front never saw them.
  EXPECT_EQ(other.Stderr().find("key key: "), std::string::npos) << other.Stderr();
  EXPECT_TRUE(program->Process().Running());
}

TEST_F(OnGnomeWithoutPortalShortcuts, ASecondRunChangesNothingAndRemoveGivesBackTheList) {
  ASSERT_NO_FATAL_FAILURE(AddUsersShortcut("<Super>r"));
  ASSERT_NO_FATAL_FAILURE(StartMediaKeys());
  const std::vector<std::string> before = desktop->CustomShortcuts();
  ASSERT_EQ(desktop->RunKeysCommand().status, keys::kDone);
  const std::vector<std::string> bound = desktop->CustomShortcuts();
  const x11test::Finished again = desktop->RunKeysCommand();
  EXPECT_EQ(again.status, keys::kDone);
  EXPECT_EQ(again.stderrText, KeysCommandSays(keys::AlreadyBoundText()));
  EXPECT_EQ(desktop->CustomShortcuts(), bound);
  const x11test::Finished removed = desktop->RunKeysCommand({"--remove"});
  EXPECT_EQ(removed.status, keys::kDone);
  EXPECT_EQ(removed.stderrText, KeysCommandSays(keys::RemovedText()));
  EXPECT_EQ(desktop->CustomShortcuts(), before);
  EXPECT_EQ(desktop->CustomShortcutKey(kList + "sixteen-deal/", "name"), "");
  EXPECT_EQ(desktop->CustomShortcutKey(kList + "custom0/", "name"), "Reload the page");
}

TEST_F(OnGnomeWithoutPortalShortcuts, F5HeldByAShortcutOfTheUsersIsNamedAndNothingChanges) {
  ASSERT_NO_FATAL_FAILURE(AddUsersShortcut("F5"));
  ASSERT_NO_FATAL_FAILURE(StartMediaKeys());
  const std::vector<std::string> before = desktop->CustomShortcuts();
  const x11test::Finished taken = desktop->RunKeysCommand();
  EXPECT_EQ(taken.status, keys::kTaken);
  EXPECT_EQ(taken.stderrText,
            KeysCommandSays(keys::TakenByCustomShortcutText("F5", "Reload the page")));
  EXPECT_EQ(desktop->CustomShortcuts(), before);
  EXPECT_EQ(desktop->CustomShortcutKey(kList + "sixteen-deal/", "name"), "");
}

// GNOME's settings store cannot write its database (its directory is mounted read-only): the
// command says so and leaves nothing of Sixteen's in the list or its entries.
TEST_F(OnGnomeWithoutPortalShortcuts, ASettingsStoreThatCannotBeWrittenLeavesNothingWritten) {
  ASSERT_NO_FATAL_FAILURE(AddUsersShortcut("<Super>r"));
  ASSERT_NO_FATAL_FAILURE(StartMediaKeys());
  const std::vector<std::string> before = desktop->CustomShortcuts();
  const std::string store = Session().Environment().at("XDG_CONFIG_HOME") + "/dconf";
  ASSERT_EQ(
      x11test::RunToEnd({"/bin/sh", "-ec",
                         "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\"", store},
                        {})
          .status,
      0);
  const x11test::Finished failed = desktop->RunKeysCommand();
  x11test::RunToEnd({"umount", store}, {});
  EXPECT_EQ(failed.status, keys::kFailed);
  EXPECT_TRUE(failed.stderrText.starts_with("sixteen-keys: GNOME's settings could not be written"))
      << failed.stderrText;
  EXPECT_TRUE(failed.stderrText.ends_with("; nothing was changed\n")) << failed.stderrText;
  // dconf's own words for it, passed on.
  EXPECT_NE(failed.stderrText.find("Read-only file system"), std::string::npos)
      << failed.stderrText;
  EXPECT_EQ(failed.stderrText.find("GDBus.Error"), std::string::npos) << failed.stderrText;
  EXPECT_EQ(LinesIn(failed.stderrText), 1U) << failed.stderrText;
  EXPECT_EQ(desktop->CustomShortcuts(), before);
  EXPECT_EQ(desktop->CustomShortcutKey(kList + "sixteen-deal/", "name"), "");
}

// The README's manual steps for those who want them: the entries, then the list, appended to.
TEST_F(OnGnomeWithoutPortalShortcuts, TheReadmesManualStepsAppendToTheUsersList) {
  const std::string steps =
      "p=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings\n"
      "k=org.gnome.settings-daemon.plugins.media-keys.custom-keybinding\n"
      "gsettings set $k:$p/sixteen-deal/ name 'Sixteen: deal'\n"
      "gsettings set $k:$p/sixteen-deal/ command 'gapplication action " SIXTEEN_APP_ID
      " deal'\n"
      "gsettings set $k:$p/sixteen-deal/ binding 'F5'\n"
      "gsettings set $k:$p/sixteen-stop/ name 'Sixteen: stop'\n"
      "gsettings set $k:$p/sixteen-stop/ command 'gapplication action " SIXTEEN_APP_ID
      " stop'\n"
      "gsettings set $k:$p/sixteen-stop/ binding 'F6'\n"
      "l=$(gsettings get org.gnome.settings-daemon.plugins.media-keys custom-keybindings)\n"
      "case $l in *\"'\"*) l=\"${l%]}, \" ;; *) l=\"[\" ;; esac\n"
      "gsettings set org.gnome.settings-daemon.plugins.media-keys custom-keybindings "
      "\"$l'$p/sixteen-deal/', '$p/sixteen-stop/']\"\n";
  const std::vector<std::string> sixteens{kList + "sixteen-deal/", kList + "sixteen-stop/"};
  // To an empty list, and to one that has a shortcut of the user's.
  ASSERT_EQ(x11test::RunToEnd({"/bin/sh", "-ec", steps}, Session().Environment()).status, 0);
  EXPECT_EQ(desktop->CustomShortcuts(), sixteens);
  ASSERT_EQ(desktop->RunKeysCommand({"--remove"}).status, keys::kDone);
  ASSERT_NO_FATAL_FAILURE(AddUsersShortcut("<Super>r"));
  ASSERT_EQ(x11test::RunToEnd({"/bin/sh", "-ec", steps}, Session().Environment()).status, 0);
  EXPECT_EQ(desktop->CustomShortcuts(),
            (std::vector<std::string>{kList + "custom0/", sixteens[0], sixteens[1]}));
  EXPECT_EQ(desktop->CustomShortcutKey(kList + "sixteen-stop/", "command"),
            "gapplication action " SIXTEEN_APP_ID " stop");
}

}  // namespace
