#pragma once

#include <cstdint>
#include <span>

namespace platform {

// One square image of the window icon, decoded when the program was built.
struct WindowIconImage {
  int size;                     // width and height in pixels
  const std::uint32_t* pixels;  // size x size premultiplied ARGB32, row by row
};

// The images of the application icon, smallest first.
std::span<const WindowIconImage> WindowIconImages();

}  // namespace platform
