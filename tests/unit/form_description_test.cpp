#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "form_description.hpp"

namespace {

using platform::ParseFormDescription;

TEST(FormDescription, StoredMainWindow) {
  const std::string_view text = platform::FindFormResource("TForm_Main");
  ASSERT_FALSE(text.empty());
  const auto d = ParseFormDescription(text);
  EXPECT_EQ(d.Name, "Form_Main");
  EXPECT_EQ(d.ClassName, "TForm_Main");
  EXPECT_EQ(d.Left, 380);
  EXPECT_EQ(d.Top, 62);
  EXPECT_EQ(d.ClientWidth, 1059);
  EXPECT_EQ(d.ClientHeight, 744);
  EXPECT_EQ(d.Caption, "F5刷新F6停止计时");
  EXPECT_EQ(d.Color, platform::TColor::clBtnFace);
  EXPECT_EQ(d.FontName, "Tahoma");
  EXPECT_EQ(d.FontHeight, -11);
  EXPECT_EQ(d.FontStyle, platform::fsBold);
  EXPECT_EQ(d.FontCharset, platform::DEFAULT_CHARSET);
  EXPECT_EQ(d.FontColor, platform::TColor::clWindowText);
  EXPECT_EQ(d.Position, platform::TPosition::poDesigned);
  EXPECT_EQ(d.PixelsPerInch, 96);
  EXPECT_EQ(d.OnCreate, "FormCreate");
  EXPECT_EQ(d.OnResize, "FormResize");
}

TEST(FormDescription, UnknownClassHasNoResource) {
  EXPECT_TRUE(platform::FindFormResource("TForm_Other").empty());
}

TEST(FormDescription, QuotesInStrings) {
  const auto d = ParseFormDescription("object F: TF\n  Caption = 'it''s'\nend\n");
  EXPECT_EQ(d.Caption, "it's");
}

class BadDescription : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(BadDescription, NamesTheLine) {
  const auto& [text, line] = GetParam();
  try {
    ParseFormDescription(text);
    FAIL() << "accepted: " << text;
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(line), std::string::npos) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadDescription,
    testing::Values(std::pair{"Left = 1\nend\n", "line 1:"},
                    std::pair{"object F: TF\n  Left = x\nend\n", "line 2: not a whole number"},
                    std::pair{"object F: TF\n  Width = 3\nend\n", "line 2: unknown property"},
                    std::pair{"object F: TF\n  Caption = 'open\nend\n", "line 2: not a quoted"},
                    std::pair{"object F: TF\n  Color = clPink\nend\n", "line 2: unknown value"},
                    std::pair{"object F: TF\n  OldCreateOrder = True\nend\n",
                              "line 2: OldCreateOrder = True is not supported"},
                    std::pair{"object F: TF\n  TextHeight = tall\nend\n",
                              "line 2: not a whole number"},
                    std::pair{"object F: TF\n  Left = 1\n", "missing end"},
                    std::pair{"object F: TF\nend\nLeft = 2\n", "line 3: text after end"}));

}  // namespace
