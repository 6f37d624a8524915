#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fake_form.hpp"
#include "form.hpp"
#include "hotkey_press.hpp"

namespace {

using platform::HotKeyHold;
using platform::HotKeySource;
using platform::VK_F5;
using platform::VK_F6;

struct PressCase {
  HotKeyHold hold;
  HotKeySource source;
  bool acts;
  bool settling = false;
};

class HotKeyMessage : public testing::TestWithParam<PressCase> {};

// One press, one action: the form's own key event acts only for a key not held system-wide.
TEST_P(HotKeyMessage, ActsOnceForOnePress) {
  platform::HotKeyRegistry registry;
  registry.Add({5, 0, VK_F5}, {});
  registry.SetHold(5, GetParam().hold);
  registry.SetSettling(5, GetParam().settling);
  const std::optional<platform::TMessage> message =
      platform::HotKeyMessage(registry, 5, GetParam().source);
  ASSERT_EQ(message.has_value(), GetParam().acts);
  if (message) {
    EXPECT_EQ(message->Msg, platform::WM_HOTKEY);
    EXPECT_EQ(message->WParam, 5U);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HotKeyMessage,
    testing::Values(PressCase{HotKeyHold::kHeld, HotKeySource::kSystem, true},
                    PressCase{HotKeyHold::kHeld, HotKeySource::kWindow, false},
                    // Held only just: the window system sent the press before it held the key.
                    PressCase{HotKeyHold::kHeld, HotKeySource::kWindow, true, true},
                    PressCase{HotKeyHold::kPending, HotKeySource::kWindow, true},
                    PressCase{HotKeyHold::kTaken, HotKeySource::kWindow, true},
                    PressCase{HotKeyHold::kDeclined, HotKeySource::kWindow, true},
                    PressCase{HotKeyHold::kUnavailable, HotKeySource::kWindow, true},
                    // The window system delivers only what it holds, whatever the record says.
                    PressCase{HotKeyHold::kTaken, HotKeySource::kSystem, true}));

TEST(HotKeyMessage, APressOfAKeyNeverRegisteredDoesNothing) {
  platform::HotKeyRegistry registry;
  registry.Add({5, 0, VK_F5}, {});
  EXPECT_FALSE(platform::HotKeyMessage(registry, 6, HotKeySource::kSystem).has_value());
  EXPECT_FALSE(platform::HotKeyMessage(registry, -2, HotKeySource::kWindow).has_value());
}

// A form of the fake window system that keeps the messages it is sent.
class RecordingForm : public platform::TForm {
 public:
  void Dispatch(platform::TMessage& message) override { received.push_back(message.WParam); }

  std::vector<std::uintptr_t> received;
};

class HotKeyDoor : public testing::Test {
 protected:
  void SetUp() override { platform::fake::Reset(); }
  void TearDown() override { platform::fake::Reset(); }

  RecordingForm form;
};

// A press is handled by the form's message loop, never inside whatever reported it (an X event
// filter, a D-Bus callback): the handler may run the loop itself.
TEST_F(HotKeyDoor, APressReachesTheFormOnlyThroughItsMessageLoop) {
  platform::HotKeysOf(form).Add({5, 0, VK_F5}, {});
  platform::HotKeysOf(form).Add({6, 0, VK_F6}, {});
  platform::HotKeysOf(form).SetHold(6, HotKeyHold::kHeld);
  platform::PressHotKey(form, 6, HotKeySource::kSystem);
  platform::PressHotKey(form, 6, HotKeySource::kWindow);
  platform::PressHotKey(form, 5, HotKeySource::kWindow);
  EXPECT_TRUE(form.received.empty());
  platform::fake::RunPosted(form);
  EXPECT_EQ(form.received, (std::vector<std::uintptr_t>{6, 5}));
}

// Keys registered one after another and found taken are named on stderr one by one, and in one
// notice for the user without a terminal, once the message loop runs.
TEST_F(HotKeyDoor, TakenKeysAreReportedEachAndNoticedOnce) {
  platform::HotKeysOf(form).Add({5, 0, VK_F5}, {});
  platform::HotKeysOf(form).Add({6, 0, VK_F6}, {});
  platform::ReportTakenHotKeys(form, {5}, "five");
  platform::ReportTakenHotKeys(form, {6}, "six");
  EXPECT_EQ(platform::fake::ReportedLines(), (std::vector<std::string>{"five", "six"}));
  EXPECT_TRUE(platform::fake::Notices().empty());
  platform::fake::RunPosted(form);
  EXPECT_EQ(platform::fake::Notices(),
            (std::vector<std::string>{
                "F5 and F6 are already taken by other programs; they will not reach this window"}));
  EXPECT_EQ(platform::HotKeysOf(form).Find(5)->Hold, HotKeyHold::kTaken);
  // A key taken later is said on stderr; the notice has been given.
  platform::ReportTakenHotKeys(form, {5}, "five again");
  platform::fake::RunPosted(form);
  EXPECT_EQ(platform::fake::Notices().size(), 1U);
  EXPECT_EQ(platform::fake::ReportedLines().back(), "five again");
}

// Beside a Sixteen that does not answer, the keys found taken are that one's: the line and the
// notice say so.
TEST_F(HotKeyDoor, KeysTakenBesideASilentSixteenAreSaidToBeItsInTheNoticeToo) {
  platform::HotKeysOf(form).Add({5, 0, VK_F5}, {});
  platform::HotKeysOf(form).Add({6, 0, VK_F6}, {});
  EXPECT_EQ(platform::TakenHotKeysLine(form, {"F5"}),
            "F5 is already taken by another program; it will not reach this window");
  platform::HotKeysOf(form).SetBesideSilentSixteen(true);
  platform::ReportTakenHotKeys(form, {5, 6}, platform::TakenHotKeysLine(form, {"F5", "F6"}));
  platform::fake::RunPosted(form);
  const std::string held =
      "F5 and F6 are held by the Sixteen that runs already and does not answer; they will not "
      "reach this window";
  EXPECT_EQ(platform::fake::ReportedLines(), (std::vector<std::string>{held}));
  EXPECT_EQ(platform::fake::Notices(), (std::vector<std::string>{held}));
}

}  // namespace
