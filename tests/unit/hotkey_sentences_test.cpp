#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "hotkey_sentences.hpp"

namespace {

using Keys = std::vector<std::string>;

const platform::Language kEnglish;
const platform::Language kChinese = platform::ChooseLanguage({"zh_CN"});

struct SentenceCase {
  const char* name;
  std::string (*text)(const Keys& keys, platform::Language language);
  Keys keys;
  std::string sentence;
};

void PrintTo(const SentenceCase& c, std::ostream* os) { *os << c.name; }

class HotKeySentence : public testing::TestWithParam<SentenceCase> {};

TEST_P(HotKeySentence, NamesTheKeysInOneSentence) {
  EXPECT_EQ(GetParam().text(GetParam().keys, kEnglish), GetParam().sentence);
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
        SentenceCase{"HeldBySilentSixteenOne",
                     platform::HeldBySilentSixteenText,
                     {"F5"},
                     "F5 is held by the Sixteen that runs already and does not answer; it will not "
                     "reach this window"},
        SentenceCase{"HeldBySilentSixteenTwo",
                     platform::HeldBySilentSixteenText,
                     {"F5", "F6"},
                     "F5 and F6 are held by the Sixteen that runs already and does not answer; "
                     "they will not reach this window"},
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

// Chinese has one form for one key and for several, and lists them its own way.
class ChineseHotKeySentence : public testing::TestWithParam<SentenceCase> {};

TEST_P(ChineseHotKeySentence, NamesTheKeysInOneSentence) {
  EXPECT_EQ(GetParam().text(GetParam().keys, kChinese), GetParam().sentence);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChineseHotKeySentence,
    testing::Values(SentenceCase{"TakenByAnotherProgram",
                                 platform::TakenHotKeysText,
                                 {"F5"},
                                 "F5 已被其他程序占用，按下时不会传到本窗口"},
                    SentenceCase{"TakenByOtherPrograms",
                                 platform::TakenHotKeysText,
                                 {"Ctrl+F5", "F6", "F7"},
                                 "Ctrl+F5、F6 和 F7 已被其他程序占用，按下时不会传到本窗口"},
                    SentenceCase{"RefusedTwo",
                                 platform::RefusedHotKeysText,
                                 {"F5", "F6"},
                                 "桌面没有允许 F5 和 F6；十六宫格下次启动时会再次请求"}),
    [](const testing::TestParamInfo<SentenceCase>& info) { return info.param.name; });

TEST(HotKeySentence, NamesTheTriggerTheDesktopMovedAKeyTo) {
  EXPECT_EQ(platform::MovedHotKeyText("F5", "Press Ctrl+F5", kEnglish),
            "F5 is on Press Ctrl+F5 on this desktop; the desktop's keyboard shortcut settings "
            "can change it");
}

struct WindowKeysCase {
  std::vector<platform::KeyCommand> keys;
  std::string text;
  platform::Language language = kEnglish;
};

class WindowKeys : public testing::TestWithParam<WindowKeysCase> {};

TEST_P(WindowKeys, SayWhereTheKeysWorkAndHowToBindThem) {
  EXPECT_EQ(platform::WindowKeysText(GetParam().keys, GetParam().language), GetParam().text);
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
                       "sixteen-keys, or bind F5 to \"run deal\" in the desktop's keyboard "
                       "settings"},
        WindowKeysCase{{{"F5", "run deal"}, {"F6", "run stop"}},
                       "F5 和 F6 在十六宫格的窗口中可用；要在任何地方都能使用，请运行 "
                       "sixteen-keys，或在桌面的键盘设置中把 F5 绑定到“run deal” 和 F6 "
                       "绑定到“run stop”",
                       kChinese}));

// The notice for those who started the program from a menu names the command, where a command can
// reach the program at all.
TEST(WindowKeysNotice, NamesTheCommandThatBindsTheKeys) {
  EXPECT_EQ(platform::WindowKeysNoticeText({{"F5", "run deal"}, {"F6", "run stop"}}, kEnglish),
            "F5 and F6 work only in Sixteen's window. To have them anywhere, run sixteen-keys in a "
            "terminal.");
  EXPECT_EQ(platform::WindowKeysNoticeText({{"F6", "run stop"}}, kEnglish),
            "F6 works only in Sixteen's window. To have it anywhere, run sixteen-keys in a "
            "terminal.");
  EXPECT_EQ(platform::WindowKeysNoticeText({{"F5", "run deal"}}, kChinese),
            "F5 只在十六宫格的窗口中可用。要在任何地方都能使用，请在终端中运行 sixteen-keys。");
  EXPECT_EQ(platform::WindowKeysNoticeText({{"F5", ""}, {"F6", ""}}, kEnglish), "");
}

struct DescriptionCase {
  std::optional<platform::Sentence> purpose;
  const char* locale;
  const char* description;
};

class HotKeyDescription : public testing::TestWithParam<DescriptionCase> {};

TEST_P(HotKeyDescription, SaysWhatTheKeyDoesOrElseWhoseKeyItIs) {
  const DescriptionCase& c = GetParam();
  EXPECT_EQ(
      platform::HotKeyDescription("F5", {c.purpose, "deal"}, platform::ChooseLanguage({c.locale})),
      c.description);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HotKeyDescription,
    testing::Values(DescriptionCase{platform::Sentence::kDealPurpose, "en",
                                    "Deals a new board and starts the stopwatch"},
                    DescriptionCase{platform::Sentence::kDealPurpose, "zh_CN",
                                    "重新排列方格并开始计时"},
                    DescriptionCase{std::nullopt, "en", "Sixteen's F5 hot key"},
                    DescriptionCase{std::nullopt, "zh_CN", "十六宫格的 F5 热键"}));

}  // namespace
