#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "arrow_focus.hpp"
#include "layout.hpp"

namespace {

using platform::ArrowDirection;
using platform::ArrowFocusTarget;
using platform::Rect;

// The board as the program lays it out in its designed client area, in board order: row by
// row, four buttons a row.
std::vector<Rect> Board() {
  std::vector<Rect> rects;
  for (const platform::Rect& cell : board::Layout(1059, 744)) {
    rects.push_back({cell.Left, cell.Top, cell.Width, cell.Height});
  }
  return rects;
}

const char* Name(ArrowDirection direction) {
  switch (direction) {
    case ArrowDirection::Left:
      return "Left";
    case ArrowDirection::Right:
      return "Right";
    case ArrowDirection::Up:
      return "Up";
    case ArrowDirection::Down:
      return "Down";
  }
  return "?";
}

struct BoardCase {
  std::size_t from;
  ArrowDirection key;
  std::size_t to;  // == from: the focus stays

  friend void PrintTo(const BoardCase& c, std::ostream* os) {
    *os << "button " << c.from << " " << Name(c.key) << " -> " << c.to;
  }
};

class ArrowOnBoard : public testing::TestWithParam<BoardCase> {};

TEST_P(ArrowOnBoard, MovesThroughTheGridAsDrawn) {
  const BoardCase& c = GetParam();
  const auto board = Board();
  const std::optional<std::size_t> target = ArrowFocusTarget(board, c.from, c.key);
  EXPECT_EQ(target.value_or(c.from), c.to);
  // At an edge there is no target at all, rather than the button itself.
  EXPECT_NE(target, std::optional<std::size_t>(c.from));
}

constexpr auto kLeft = ArrowDirection::Left;
constexpr auto kRight = ArrowDirection::Right;
constexpr auto kUp = ArrowDirection::Up;
constexpr auto kDown = ArrowDirection::Down;

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowOnBoard,
    testing::Values(
        // Top-left corner: two edges.
        BoardCase{0, kUp, 0}, BoardCase{0, kLeft, 0}, BoardCase{0, kDown, 4},
        BoardCase{0, kRight, 1},
        // Top-right corner: Right stays in the row instead of going on to the next one.
        BoardCase{3, kRight, 3}, BoardCase{3, kUp, 3}, BoardCase{3, kDown, 7},
        BoardCase{3, kLeft, 2},
        // Inside: all four neighbours.
        BoardCase{5, kUp, 1}, BoardCase{5, kDown, 9}, BoardCase{5, kLeft, 4},
        BoardCase{5, kRight, 6}, BoardCase{10, kUp, 6}, BoardCase{10, kDown, 14},
        // Left edge of a middle row: Left does not go back to the row above.
        BoardCase{8, kLeft, 8}, BoardCase{8, kUp, 4},
        // Bottom corners.
        BoardCase{12, kDown, 12}, BoardCase{12, kLeft, 12}, BoardCase{12, kUp, 8},
        BoardCase{15, kDown, 15}, BoardCase{15, kRight, 15}, BoardCase{15, kUp, 11},
        BoardCase{15, kLeft, 14}),
    [](const testing::TestParamInfo<BoardCase>& info) {
      return "from" + std::to_string(info.param.from) + Name(info.param.key);
    });

struct ShapeCase {
  const char* name;
  std::vector<Rect> controls;
  ArrowDirection key;
  std::optional<std::size_t> to;  // from controls[0]

  friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class ArrowOnShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(ArrowOnShapes, TakesTheNearestInLine) {
  const ShapeCase& c = GetParam();
  EXPECT_EQ(ArrowFocusTarget(c.controls, 0, c.key), c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowOnShapes,
    testing::Values(
        ShapeCase{
            "nearer_of_two_below", {{0, 0, 10, 10}, {0, 40, 10, 10}, {0, 20, 10, 10}}, kDown, 2},
        ShapeCase{"one_pixel_over_its_neighbour", {{0, 0, 10, 10}, {9, 0, 10, 10}}, kRight, 1},
        ShapeCase{
            "diagonal_only_is_an_edge", {{0, 0, 10, 10}, {10, 10, 10, 10}}, kDown, std::nullopt},
        ShapeCase{"touching_corner_only_is_an_edge",
                  {{0, 0, 10, 10}, {10, 10, 10, 10}},
                  kRight,
                  std::nullopt},
        ShapeCase{"better_in_line_of_two_equally_near",
                  {{10, 0, 10, 10}, {2, 20, 10, 10}, {11, 20, 10, 10}},
                  kDown,
                  2},
        ShapeCase{"wider_control_above", {{20, 30, 10, 10}, {0, 0, 100, 10}}, kUp, 1},
        ShapeCase{"overlapping_in_both_axes_is_not_beyond",
                  {{0, 0, 10, 10}, {2, 2, 6, 6}},
                  kDown,
                  std::nullopt},
        ShapeCase{"alone", {{0, 0, 10, 10}}, kLeft, std::nullopt},
        ShapeCase{"no_such_origin", {}, kLeft, std::nullopt}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

}  // namespace
