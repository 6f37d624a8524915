#include "board_pixels.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace pixeltest {
namespace {

// The bevel's frame, left out of the face and ink.
constexpr int kFrame = 6;
// The width of the ring inside it that the face is read from.
constexpr int kRing = 3;

double Linear(std::uint32_t channel) {
  const double c = static_cast<double>(channel & 0xffU) / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(std::uint32_t rgb) {
  return (0.2126 * Linear(rgb >> 16U)) + (0.7152 * Linear(rgb >> 8U)) + (0.0722 * Linear(rgb));
}

int Distance(std::uint32_t a, std::uint32_t b) {
  int largest = 0;
  for (const unsigned shift : {0U, 8U, 16U}) {
    largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xffU) -
                                         static_cast<int>((b >> shift) & 0xffU)));
  }
  return largest;
}

}  // namespace

double Contrast(std::uint32_t a, std::uint32_t b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ButtonReading ReadButton(const std::vector<std::uint32_t>& pixels, int width,
                         const platform::Rect& cell) {
  const auto at = [&](int x, int y) {
    return pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width)) +
                  static_cast<std::size_t>(x)] &
           0xffffffU;
  };
  // The face is what most of a ring just inside the bevel shows (its gradient spreads the rest
  // of the face over many colours, and large digits can outnumber any one of them).
  std::map<std::uint32_t, int> counts;
  std::map<std::uint32_t, int> ring;
  for (int y = cell.Top + kFrame; y < cell.Top + cell.Height - kFrame; ++y) {
    for (int x = cell.Left + kFrame; x < cell.Left + cell.Width - kFrame; ++x) {
      ++counts[at(x, y)];
      const int inside = std::min({x - cell.Left, y - cell.Top, cell.Left + cell.Width - 1 - x,
                                   cell.Top + cell.Height - 1 - y});
      if (inside < kFrame + kRing) {
        ++ring[at(x, y)];
      }
    }
  }
  ButtonReading reading;
  if (ring.empty()) {
    return reading;
  }
  reading.face = std::max_element(ring.begin(), ring.end(), [](const auto& a, const auto& b) {
                   return a.second < b.second;
                 })->first;
  for (const auto& [colour, count] : counts) {
    if (const double contrast = Contrast(colour, reading.face); contrast > reading.contrast) {
      reading.contrast = contrast;
      reading.ink = colour;
    }
  }
  if (reading.contrast <= 1) {
    return reading;
  }
  // Ink: the pixels of the whole button nearer the ink's colour than the face's.
  int left = cell.Left + cell.Width;
  int right = -1;
  int top = cell.Top + cell.Height;
  int bottom = -1;
  for (int y = cell.Top; y < cell.Top + cell.Height; ++y) {
    for (int x = cell.Left; x < cell.Left + cell.Width; ++x) {
      const std::uint32_t p = at(x, y);
      if (Distance(p, reading.ink) * 4 < Distance(reading.ink, reading.face)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  if (right >= 0) {
    reading.inkBounds = {left, top, right - left + 1, bottom - top + 1};
  }
  return reading;
}

}  // namespace pixeltest
