#include <gtest/gtest.h>

#include "placement.hpp"

namespace {

using platform::FitIntoWorkArea;
using platform::Rect;

struct PlacementCase {
  const char* name;
  Rect frame;
  Rect workArea;
  Rect expected;

  friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

class Placement : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, FrameLiesInTheWorkArea) {
  const PlacementCase& c = GetParam();
  const Rect placed = FitIntoWorkArea(c.frame, c.workArea);
  EXPECT_EQ(placed, c.expected);
}

// The designed window: client 1059 x 744 at 380,62, with no frame or with a frame of 1 px at
// the sides and bottom and a 24 px title bar.
constexpr Rect kBare{380, 62, 1059, 744};
constexpr Rect kFramed{379, 38, 1061, 769};

INSTANTIATE_TEST_SUITE_P(
    Screens, Placement,
    testing::Values(
        PlacementCase{"fits_as_designed", kBare, {0, 0, 1920, 1080}, kBare},
        PlacementCase{"fits_exactly", {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
        PlacementCase{"1366x768_moved_only", kBare, {0, 0, 1366, 768}, {307, 24, 1059, 744}},
        PlacementCase{
            "1366x768_framed_and_shortened", kFramed, {0, 0, 1366, 768}, {305, 0, 1061, 768}},
        PlacementCase{"1024x768", kBare, {0, 0, 1024, 768}, {0, 24, 1024, 744}},
        PlacementCase{"800x600", kBare, {0, 0, 800, 600}, {0, 0, 800, 600}},
        PlacementCase{"panel_at_the_top", kBare, {0, 30, 1366, 738}, {307, 30, 1059, 738}},
        PlacementCase{"panel_at_the_left", kBare, {48, 0, 1024, 768}, {48, 24, 1024, 744}},
        PlacementCase{"monitor_left_of_primary",
                      {-1500, 62, 1059, 744},
                      {-1366, 0, 1366, 768},
                      {-1366, 24, 1059, 744}},
        PlacementCase{"144_dpi_on_1920x1080",
                      {570, 93, 1605, 1155},
                      {0, 0, 1920, 1040},
                      {315, 0, 1605, 1040}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

}  // namespace
