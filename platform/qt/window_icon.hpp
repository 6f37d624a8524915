#pragma once

#include <cstdint>
#include <span>

namespace platform {

// One square image of the window icon, decoded when the program was built.
struct WindowIconImage {
  int size;                     // width and height in pixels
  const std::uint32_t* pixels;  // size x size ARGB32 (not premultiplied), row by row
};

// The images of the application icon, smallest first.
std::span<const WindowIconImage> WindowIconImages();

// The same images laid out as X11's _NET_WM_ICON property holds them: each one's width and
// height, then its pixels.
std::span<const std::uint32_t> WindowIconProperty();

}  // namespace platform
