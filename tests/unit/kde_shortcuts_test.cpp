#include <gtest/gtest.h>

#include "hotkey.hpp"
#include "kde_shortcuts.hpp"

namespace {

using platform::HotKey;
using platform::MOD_ALT;
using platform::MOD_CONTROL;
using platform::MOD_SHIFT;
using platform::MOD_WIN;
using platform::VK_F24;
using platform::VK_F5;
using platform::VK_F6;

struct KdeCodeCase {
  HotKey key;
  int code;
};

class KdeKeyCode : public testing::TestWithParam<KdeCodeCase> {};

TEST_P(KdeKeyCode, IsAQtKeyWithQtsModifiers) {
  EXPECT_EQ(platform::KdeKeyCode(GetParam().key), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KdeKeyCode,
    testing::Values(KdeCodeCase{{5, 0, VK_F5}, Qt::Key_F5},
                    KdeCodeCase{{6, MOD_CONTROL | MOD_WIN, VK_F6},
                                (Qt::ControlModifier | Qt::MetaModifier | Qt::Key_F6).toCombined()},
                    KdeCodeCase{{6, MOD_ALT | MOD_SHIFT, VK_F24},
                                (Qt::AltModifier | Qt::ShiftModifier | Qt::Key_F24).toCombined()}));

}  // namespace
