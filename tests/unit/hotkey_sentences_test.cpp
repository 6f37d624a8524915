#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "hotkey_sentences.hpp"

namespace {

using Keys = std::vector<std::string>;

struct SentenceCase {
  const char* name;
  std::string (*text)(const Keys& keys);
  Keys keys;
  std::string sentence;
};

void PrintTo(const SentenceCase& c, std::ostream* os) { *os << c.name; }

class HotKeySentence : public testing::TestWithParam<SentenceCase> {};

TEST_P(HotKeySentence, NamesTheKeysInOneSentence) {
  EXPECT_EQ(GetParam().text(GetParam().keys), GetParam().sentence);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HotKeySentence,
    testing::Values(
        SentenceCase{"TakenByAnotherProgram",
                     platform::TakenHotKeysText,
                     {"F5"},
                     "F5 is already taken by another program; it will not reach this window"},
        SentenceCase{"TakenByOtherPrograms",
                     platform::TakenHotKeysText,
                     {"Ctrl+F5", "F6", "F7"},
                     "Ctrl+F5, F6 and F7 are already taken by other programs; they will not reach "
                     "this window"},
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

TEST(HotKeySentence, NamesTheTriggerTheDesktopMovedAKeyTo) {
  EXPECT_EQ(platform::MovedHotKeyText("F5", "Press Ctrl+F5"),
            "F5 is on Press Ctrl+F5 on this desktop; the desktop's keyboard shortcut settings "
            "can change it");
}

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
                       "F5 and F6 work in Sixteen's window; to have them anywhere, run "
                       "sixteen-keys, or bind F5 to "
                       "\"run deal\" and F6 to \"run stop\" in the desktop's keyboard settings"},
        WindowKeysCase{{{"F5", "run deal"}},
                       "F5 works in Sixteen's window; to have it anywhere, run sixteen-keys, or "
                       "bind F5 to \"run "
                       "deal\" in the desktop's keyboard settings"},
        // No session bus: nothing the desktop's settings could run reaches the program.
        WindowKeysCase{{{"F5", ""}, {"F6", ""}}, "F5 and F6 work in Sixteen's window"},
        WindowKeysCase{{{"F5", "run deal"}, {"Ctrl+F6", ""}},
                       "F5 and Ctrl+F6 work in Sixteen's window; to have them anywhere, run "
                       "sixteen-keys, or bind F5 "
                       "to \"run deal\" in the desktop's keyboard settings"}));

// The notice for those who started the program from a menu names the command, where a command can
// reach the program at all.
TEST(WindowKeysNotice, NamesTheCommandThatBindsTheKeys) {
  EXPECT_EQ(platform::WindowKeysNoticeText({{"F5", "run deal"}, {"F6", "run stop"}}),
            "F5 and F6 work only in Sixteen's window. To have them anywhere, run sixteen-keys in a "
            "terminal.");
  EXPECT_EQ(platform::WindowKeysNoticeText({{"F6", "run stop"}}),
            "F6 works only in Sixteen's window. To have it anywhere, run sixteen-keys in a "
            "terminal.");
  EXPECT_EQ(platform::WindowKeysNoticeText({{"F5", ""}, {"F6", ""}}), "");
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
