#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_form.hpp"
#include "form.hpp"
#include "hotkey_press.hpp"
#include "hotkeys.hpp"

namespace {

using platform::HotKeyHold;
using platform::VK_F5;
using platform::VK_F6;

class RegisterHotKey : public testing::Test {
 protected:
  void SetUp() override { platform::fake::Reset(); }
  void TearDown() override { platform::fake::Reset(); }

  platform::TForm form;
};

TEST_F(RegisterHotKey, RecordsTheKeyWithWhatItDoesAndHandsItToTheBackend) {
  EXPECT_TRUE(
      platform::RegisterHotKey(form, 5, 0, VK_F5, {platform::Sentence::kDealPurpose, "deal"}));
  const platform::HotKeyRecord* record = platform::HotKeysOf(form).Find(5);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Purpose.Action, "deal");
  EXPECT_EQ(record->Hold, HotKeyHold::kHeld);
  ASSERT_EQ(platform::fake::RegisteredHotKeys().size(), 1U);
  EXPECT_EQ(platform::fake::RegisteredHotKeys().front().VirtualKey, VK_F5);
  EXPECT_TRUE(platform::fake::ReportedLines().empty());
}

TEST_F(RegisterHotKey, IsFalseWhereTheBackendCannotTakeTheKey) {
  platform::fake::GrantHotKeys(false);
  EXPECT_FALSE(platform::RegisterHotKey(form, 6, 0, VK_F6));
  EXPECT_EQ(platform::HotKeysOf(form).Find(6)->Hold, HotKeyHold::kTaken);
}

// No window system is asked for a key that is not F1 to F24, on any platform.
TEST_F(RegisterHotKey, RefusesAKeyThatIsNoFunctionKeyInOneLine) {
  EXPECT_FALSE(platform::RegisterHotKey(form, 7, platform::MOD_ALT, 0x41));
  EXPECT_TRUE(platform::fake::RegisteredHotKeys().empty());
  EXPECT_EQ(platform::HotKeysOf(form).Find(7), nullptr);
  EXPECT_EQ(platform::fake::ReportedLines(),
            (std::vector<std::string>{"cannot register a hot key for Alt+virtual key 65"}));
}

}  // namespace
