#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "hotkey.hpp"

namespace {

using platform::MOD_ALT;
using platform::MOD_CONTROL;
using platform::MOD_SHIFT;
using platform::MOD_WIN;
using platform::VK_F1;
using platform::VK_F24;
using platform::VK_F5;
using platform::VK_F6;

struct NameCase {
  std::uint32_t modifiers;
  std::uint32_t virtualKey;
  std::string name;
};

class HotKeyName : public testing::TestWithParam<NameCase> {};

TEST_P(HotKeyName, WritesTheModifiersInOneOrderBeforeTheKey) {
  EXPECT_EQ(platform::HotKeyName({5, GetParam().modifiers, GetParam().virtualKey}),
            GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Cases, HotKeyName,
                         testing::Values(NameCase{0, VK_F5, "F5"}, NameCase{0, VK_F1, "F1"},
                                         NameCase{0, VK_F24, "F24"},
                                         NameCase{MOD_SHIFT | MOD_CONTROL, VK_F6, "Ctrl+Shift+F6"},
                                         NameCase{MOD_WIN | MOD_SHIFT | MOD_ALT | MOD_CONTROL,
                                                  VK_F5, "Ctrl+Alt+Shift+Super+F5"},
                                         NameCase{0, VK_F1 - 1, "virtual key 111"},
                                         NameCase{MOD_ALT, VK_F24 + 1, "Alt+virtual key 136"}));

}  // namespace
