#pragma once

#include <array>

#include "deal.hpp"

namespace board {

struct Rect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

// The 16 button rectangles of a 4 x 4 grid over a client area of width x height pixels, in
// board order. Cells are a quarter of the client size each, cut toward zero, so neighbours are
// flush or one pixel apart and never overlap.
std::array<Rect, kCells> Layout(int width, int height);

}  // namespace board
