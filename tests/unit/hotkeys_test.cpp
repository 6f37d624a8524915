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

}  // namespace
