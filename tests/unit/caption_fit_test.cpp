#include <gtest/gtest.h>

#include <ostream>

#include "caption_fit.hpp"

namespace {

using platform::FitCaptionSize;
using platform::InkExtent;

// A caption whose ink grows linearly with its size: per point, `left` and `right` pixels
// either side of the centre and `up` and `down` above and below it (a two-digit number is wide,
// a digit's ink sits above the centre of its line).
struct Ink {
  int left;
  int right;
  int up;
  int down;

  InkExtent At(int points) const {
    return {-left * points, -up * points, right * points, down * points};
  }
};

struct FitCase {
  const char* name;
  Ink ink;
  int designed;
  int width;
  int height;
  int margin;
  int expected;

  friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class CaptionFit : public testing::TestWithParam<FitCase> {};

TEST_P(CaptionFit, LargestSizeUpToTheDesignedWhoseInkKeepsTheMargin) {
  const FitCase& c = GetParam();
  const auto measure = [&](int points) { return c.ink.At(points); };
  const int size = FitCaptionSize(c.designed, c.width, c.height, c.margin, measure);
  EXPECT_EQ(size, c.expected);
  if (size > 1 && size < c.designed) {
    // Just enough: one point more would touch the margin.
    EXPECT_EQ(FitCaptionSize(size + 1, c.width, c.height, c.margin, measure), size);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, CaptionFit,
    testing::Values(
        // 60 points fill 240 x 120 less 2 px a side exactly: nothing changes.
        FitCase{"fits_exactly_at_the_designed_size", {2, 2, 1, 1}, 60, 244, 124, 2, 60},
        FitCase{"larger_room_keeps_the_designed_size", {2, 2, 1, 1}, 60, 1000, 1000, 2, 60},
        // 243 px across less 4 leaves 239: 2 * 2 * 59 = 236 fits, 240 does not.
        FitCase{"one_pixel_narrow_shrinks_by_one_point", {2, 2, 1, 1}, 60, 243, 124, 2, 59},
        FitCase{"wide_text_shrinks_to_the_width", {3, 3, 1, 1}, 60, 244, 1000, 2, 40},
        FitCase{"tall_text_shrinks_to_the_height", {1, 1, 2, 2}, 60, 1000, 100, 2, 24},
        // Ink reaching further left than right is held by its left side.
        FitCase{"lopsided_ink_is_held_by_its_far_side", {4, 1, 1, 1}, 60, 404, 1000, 2, 50},
        FitCase{"ink_above_the_centre_is_held_by_the_top", {1, 1, 3, 1}, 60, 1000, 304, 2, 50},
        FitCase{"margin_counts_on_both_sides", {2, 2, 1, 1}, 60, 244, 1000, 12, 55},
        FitCase{"no_room_at_all_gives_one_point", {2, 2, 1, 1}, 60, 3, 3, 2, 1},
        FitCase{"designed_one_point_stays", {2, 2, 1, 1}, 1, 3, 3, 2, 1}),
    [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

}  // namespace
