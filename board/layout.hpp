#pragma once

#include <array>

#include "deal.hpp"
#include "rect.hpp"

namespace board {

// The 16 button rectangles of a 4 x 4 grid over a client area of width x height pixels, in
// board order. Cells are a quarter of the client size each, cut toward zero, so neighbours are
// flush or one pixel apart and never overlap.
std::array<platform::Rect, kCells> Layout(int width, int height);

}  // namespace board
