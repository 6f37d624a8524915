#pragma once

#include <cstdint>
#include <vector>

#include "layout.hpp"

namespace pixeltest {

// One button of a board read from a window's pixels.
struct ButtonReading {
  std::uint32_t face = 0;    // the colour most of the button shows, 0xRRGGBB
  std::uint32_t ink = 0;     // the colour that stands out most from it
  double contrast = 1;       // of the two, as WCAG counts it (1 to 21)
  platform::Rect inkBounds;  // where the ink is, in the window; empty if none
};

// Reads the button in `cell` of a window `width` pixels wide: the face and ink inside its bevel,
// and where pixels of nearly the ink's colour lie.
ButtonReading ReadButton(const std::vector<std::uint32_t>& pixels, int width,
                         const platform::Rect& cell);

// The contrast of two colours as WCAG counts it.
double Contrast(std::uint32_t a, std::uint32_t b);

}  // namespace pixeltest
