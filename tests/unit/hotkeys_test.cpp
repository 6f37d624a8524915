#include <gtest/gtest.h>

#include <string>
#include <vector>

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
