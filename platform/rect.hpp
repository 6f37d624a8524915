#pragma once

namespace platform {

// A rectangle in pixels: a control's bounds in its form's client area, or a window's frame on
// the screen.
struct Rect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform
