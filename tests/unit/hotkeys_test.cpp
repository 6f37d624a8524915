#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hotkey_registry.hpp"
#include "hotkeys.hpp"

namespace {

struct TakenCase {
  std::vector<std::string> keys;
  std::string text;
};

class TakenHotKeys : public testing::TestWithParam<TakenCase> {};

TEST_P(TakenHotKeys, AreNamedInOneSentence) {
  EXPECT_EQ(platform::TakenHotKeysText(GetParam().keys), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TakenHotKeys,
    testing::Values(
        TakenCase{{"F5"}, "F5 is already taken by another program; it will not reach this window"},
        TakenCase{{"F5", "F6"},
                  "F5 and F6 are already taken by other programs; they will not reach this window"},
        TakenCase{{"Ctrl+F5", "F6", "F7"},
                  "Ctrl+F5, F6 and F7 are already taken by other programs; they will not reach "
                  "this window"}));

struct WindowKeysCase {
  std::vector<platform::KeyCommand> keys;
  std::string text;
};

class WindowKeys : public testing::TestWithParam<WindowKeysCase> {};

TEST_P(WindowKeys, SayWhereTheKeysWorkAndHowToBindThem) {
  EXPECT_EQ(platform::WindowKeysText(GetParam().keys), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowKeys,
    testing::Values(
        WindowKeysCase{{{"F5", "run deal"}, {"F6", "run stop"}},
                       "F5 and F6 work in Sixteen's window; to have them anywhere, bind F5 to "
                       "\"run deal\" and F6 to \"run stop\" in the desktop's keyboard settings"},
        WindowKeysCase{{{"F5", "run deal"}},
                       "F5 works in Sixteen's window; to have it anywhere, bind F5 to \"run "
                       "deal\" in the desktop's keyboard settings"},
        // No session bus: nothing the desktop's settings could run reaches the program.
        WindowKeysCase{{{"F5", ""}, {"F6", ""}}, "F5 and F6 work in Sixteen's window"},
        WindowKeysCase{{{"F5", "run deal"}, {"Ctrl+F6", ""}},
                       "F5 and Ctrl+F6 work in Sixteen's window; to have them anywhere, bind F5 "
                       "to \"run deal\" in the desktop's keyboard settings"}));

}  // namespace

namespace {

using platform::HotKeyHold;
using platform::HotKeySource;

struct NameCase {
  std::uint32_t modifiers;
  std::uint32_t virtualKey;
  std::string name;
};

class HotKeyName : public testing::TestWithParam<NameCase> {};

TEST_P(HotKeyName, WritesTheModifiersInOneOrderBeforeTheKey) {
  EXPECT_EQ(platform::HotKeyName(GetParam().modifiers, GetParam().virtualKey), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HotKeyName,
    testing::Values(NameCase{0, platform::VK_F5, "F5"}, NameCase{0, platform::VK_F1, "F1"},
                    NameCase{0, platform::VK_F24, "F24"},
                    NameCase{platform::MOD_SHIFT | platform::MOD_CONTROL, platform::VK_F6,
                             "Ctrl+Shift+F6"},
                    NameCase{platform::MOD_WIN | platform::MOD_SHIFT | platform::MOD_ALT |
                                 platform::MOD_CONTROL,
                             platform::VK_F5, "Ctrl+Alt+Shift+Super+F5"},
                    NameCase{0, platform::VK_F1 - 1, "virtual key 111"},
                    NameCase{platform::MOD_ALT, platform::VK_F24 + 1, "Alt+virtual key 136"}));

struct ActsCase {
  HotKeyHold hold;
  HotKeySource source;
  bool acts;
};

class HotKeyPress : public testing::TestWithParam<ActsCase> {};

// One press, one action: the form's own key event acts only for a key not held system-wide.
TEST_P(HotKeyPress, ActsOnceForOnePress) {
  platform::HotKeyRegistry registry;
  registry.Add({5, 0, platform::VK_F5});
  registry.SetHold(5, GetParam().hold);
  EXPECT_EQ(registry.Acts(5, GetParam().source), GetParam().acts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HotKeyPress,
    testing::Values(ActsCase{HotKeyHold::kHeld, HotKeySource::kSystem, true},
                    ActsCase{HotKeyHold::kHeld, HotKeySource::kWindow, false},
                    ActsCase{HotKeyHold::kPending, HotKeySource::kWindow, true},
                    ActsCase{HotKeyHold::kTaken, HotKeySource::kWindow, true},
                    ActsCase{HotKeyHold::kDeclined, HotKeySource::kWindow, true},
                    ActsCase{HotKeyHold::kUnavailable, HotKeySource::kWindow, true},
                    // The window system delivers only what it holds, whatever the record says.
                    ActsCase{HotKeyHold::kTaken, HotKeySource::kSystem, true}));

TEST(HotKeyRegistry, APressOfAKeyNeverRegisteredDoesNothing) {
  platform::HotKeyRegistry registry;
  registry.Add({5, 0, platform::VK_F5});
  EXPECT_FALSE(registry.Acts(6, HotKeySource::kSystem));
  EXPECT_FALSE(registry.Acts(-2, HotKeySource::kWindow));
}

TEST(HotKeyRegistry, FindsAKeyByItsIdAndByItsKeys) {
  platform::HotKeyRegistry registry;
  registry.Add({5, 0, platform::VK_F5});
  registry.Add({6, platform::MOD_CONTROL, platform::VK_F6});
  registry.Add({5, 0, platform::VK_F1});  // again under its id: replaces the first
  ASSERT_EQ(registry.Records().size(), 2U);
  ASSERT_NE(registry.Find(5), nullptr);
  EXPECT_EQ(registry.Find(5)->Key.VirtualKey, platform::VK_F1);
  EXPECT_EQ(registry.Find(5)->Hold, HotKeyHold::kPending);
  ASSERT_NE(registry.Find(platform::MOD_CONTROL, platform::VK_F6), nullptr);
  EXPECT_EQ(registry.Find(platform::MOD_CONTROL, platform::VK_F6)->Key.Id, 6);
  EXPECT_EQ(registry.Find(0, platform::VK_F6), nullptr);
  EXPECT_EQ(registry.Find(0, platform::VK_F5), nullptr);
}

TEST(HotKeyRegistry, TellsOfTakenKeysOnceAndNamesThemInTheirOrder) {
  platform::HotKeyRegistry registry;
  registry.Add({5, 0, platform::VK_F5});
  registry.Add({6, 0, platform::VK_F6});
  EXPECT_TRUE(registry.MarkTaken(6));
  EXPECT_FALSE(registry.MarkTaken(5));
  EXPECT_EQ(registry.TakenNames(), (std::vector<std::string>{"F5", "F6"}));
  registry.SetHold(5, HotKeyHold::kHeld);
  EXPECT_EQ(registry.TakenNames(), (std::vector<std::string>{"F6"}));
}

}  // namespace

namespace {

using Keys = std::vector<std::string>;

struct SentenceCase {
  const char* name;
  std::string (*text)(const Keys& keys);
  Keys keys;
  std::string sentence;
};

void PrintTo(const SentenceCase& c, std::ostream* os) { *os << c.name; }

class PortalSentence : public testing::TestWithParam<SentenceCase> {};

TEST_P(PortalSentence, NamesTheKeysAndWhereTheyCanBeChanged) {
  EXPECT_EQ(GetParam().text(GetParam().keys), GetParam().sentence);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortalSentence,
    testing::Values(
        SentenceCase{"TakenOne",
                     platform::TakenShortcutsText,
                     {"F5"},
                     "F5 is already taken by another program; it will not reach this window; the "
                     "desktop's keyboard shortcut settings can give it to Sixteen"},
        SentenceCase{"TakenTwo",
                     platform::TakenShortcutsText,
                     {"F5", "F6"},
                     "F5 and F6 are already taken by other programs; they will not reach this "
                     "window; the desktop's keyboard shortcut settings can give them to Sixteen"},
        SentenceCase{"DeclinedOne",
                     platform::DeclinedHotKeysText,
                     {"F6"},
                     "F6 was declined; the desktop's keyboard shortcut settings can set it"},
        SentenceCase{"DeclinedTwo",
                     platform::DeclinedHotKeysText,
                     {"F5", "F6"},
                     "F5 and F6 were declined; the desktop's keyboard shortcut settings can set "
                     "them"},
        SentenceCase{"UnsetOne",
                     platform::UnsetHotKeysText,
                     {"F5"},
                     "F5 has no key on this desktop (declined before); its keyboard shortcut "
                     "settings can set it"},
        SentenceCase{"UnsetTwo",
                     platform::UnsetHotKeysText,
                     {"F5", "F6"},
                     "F5 and F6 have no key on this desktop (declined before); its keyboard "
                     "shortcut settings can set them"},
        SentenceCase{"RefusedTwo",
                     platform::RefusedHotKeysText,
                     {"F5", "F6"},
                     "F5 and F6 were not allowed by the desktop; Sixteen asks for them again "
                     "when it next starts"},
        SentenceCase{"WithdrawnOne",
                     platform::WithdrawnHotKeysText,
                     {"F5"},
                     "the desktop took F5 from Sixteen; its keyboard shortcut settings can give "
                     "it back"},
        SentenceCase{"WithdrawnTwo",
                     platform::WithdrawnHotKeysText,
                     {"F5", "F6"},
                     "the desktop took F5 and F6 from Sixteen; its keyboard shortcut settings "
                     "can give them back"}),
    [](const testing::TestParamInfo<SentenceCase>& info) { return info.param.name; });

TEST(PortalSentence, NamesTheTriggerTheDesktopMovedAKeyTo) {
  EXPECT_EQ(platform::MovedHotKeyText("F5", "Press Ctrl+F5"),
            "F5 is on Press Ctrl+F5 on this desktop; the desktop's keyboard shortcut settings "
            "can change it");
}

struct DescriptionCase {
  platform::HotKeyPurpose purpose;
  platform::Language language;
  std::string description;
};

class HotKeyDescription : public testing::TestWithParam<DescriptionCase> {};

TEST_P(HotKeyDescription, SaysWhatTheKeyDoesOrElseWhoseKeyItIs) {
  EXPECT_EQ(platform::HotKeyDescription("F5", GetParam().purpose, GetParam().language),
            GetParam().description);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HotKeyDescription,
    testing::Values(
        DescriptionCase{{"Deals", "排列", "deal"}, platform::Language::English, "Deals"},
        DescriptionCase{{"Deals", "排列", "deal"}, platform::Language::Chinese, "排列"},
        DescriptionCase{{}, platform::Language::English, "Sixteen's F5 hot key"},
        DescriptionCase{{"Deals", "", "deal"}, platform::Language::Chinese, "十六宫格的 F5 热键"}));

}  // namespace
