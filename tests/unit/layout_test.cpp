#include <gtest/gtest.h>

#include "layout.hpp"

namespace {

using board::Layout;
using platform::Rect;

TEST(Layout, DesignedClientSize) {
  const auto cells = Layout(1059, 744);
  const int lefts[] = {0, 264, 529, 794};
  const int tops[] = {0, 186, 372, 558};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const Rect expected{lefts[c], tops[r], 264, 186};
      EXPECT_EQ(cells[static_cast<std::size_t>((r * 4) + c)], expected)
          << "row " << r << " col " << c;
    }
  }
}

struct SizeCase {
  int width;
  int height;

  friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }
};

class LayoutSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(LayoutSizes, CellsTileTheClientAreaWithoutOverlap) {
  const auto [width, height] = GetParam();
  const auto cells = Layout(width, height);
  EXPECT_EQ(cells[0].Left, 0);
  EXPECT_EQ(cells[0].Top, 0);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const Rect& cell = cells[static_cast<std::size_t>((r * 4) + c)];
      EXPECT_EQ(cell.Width, width / 4);
      EXPECT_EQ(cell.Height, height / 4);
      if (c > 0) {
        const Rect& left = cells[static_cast<std::size_t>((r * 4) + c - 1)];
        const int gap = cell.Left - (left.Left + left.Width);
        EXPECT_TRUE(gap == 0 || gap == 1) << "gap " << gap;
      }
      if (r > 0) {
        const Rect& above = cells[static_cast<std::size_t>(((r - 1) * 4) + c)];
        const int gap = cell.Top - (above.Top + above.Height);
        EXPECT_TRUE(gap == 0 || gap == 1) << "gap " << gap;
      }
    }
  }
  const Rect& last = cells[15];
  const int rightGap = width - (last.Left + last.Width);
  const int bottomGap = height - (last.Top + last.Height);
  EXPECT_EQ(rightGap == 0, width % 4 == 0);
  EXPECT_EQ(bottomGap == 0, height % 4 == 0);
  EXPECT_LE(rightGap, 1);
  EXPECT_LE(bottomGap, 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutSizes,
                         testing::Values(SizeCase{1059, 744}, SizeCase{1056, 744},
                                         SizeCase{800, 600}, SizeCase{801, 603}, SizeCase{4, 4},
                                         SizeCase{7, 5}, SizeCase{3841, 2161}));

TEST(Layout, MultiplesOfFourAreFlush) {
  const auto cells = Layout(400, 200);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(cells[static_cast<std::size_t>(c)].Left, c * 100);
  }
  EXPECT_EQ(cells[15].Left + cells[15].Width, 400);
  EXPECT_EQ(cells[15].Top + cells[15].Height, 200);
}

TEST(Layout, BelowFourPixelsGivesZeroSizes) {
  for (const auto& [w, h] : {std::pair{3, 744}, std::pair{1059, 2}, std::pair{0, 0}}) {
    const auto cells = Layout(w, h);
    for (const Rect& cell : cells) {
      EXPECT_EQ(cell.Width == 0, w < 4);
      EXPECT_EQ(cell.Height == 0, h < 4);
    }
  }
}

TEST(Layout, LastButtonIsInRowThreeColumnThree) {
  const auto cells = Layout(1059, 744);
  EXPECT_EQ(cells[15].Left, 794);
  EXPECT_EQ(cells[15].Top, 558);
  EXPECT_EQ(cells[12].Left, 0);
  EXPECT_EQ(cells[3].Top, 0);
}

}  // namespace
