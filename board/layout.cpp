#include "layout.hpp"

namespace board {

std::array<platform::Rect, kCells> Layout(int width, int height) {
  // The cell size is held in single precision and the edges are formed in extended precision:
  // this fixes where the one-pixel gaps fall.
  const auto w = static_cast<float>(width / 4.0);
  const auto h = static_cast<float>(height / 4.0);
  std::array<platform::Rect, kCells> cells{};
  for (std::size_t r = 0; r < 4; ++r) {
    for (std::size_t c = 0; c < 4; ++c) {
      platform::Rect& cell = cells[(r * 4) + c];
      cell.Left = static_cast<int>(static_cast<long double>(c) * w);
      cell.Top = static_cast<int>(static_cast<long double>(r) * h);
      cell.Height = static_cast<int>(h);
      cell.Width = static_cast<int>(w);
    }
  }
  return cells;
}

}  // namespace board
