#pragma once

namespace platform {

// A rectangle on the screen, in the window system's pixels.
struct ScreenRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;

  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Where a window whose frame would be `frame` opens so that all of its frame lies in
// `workArea`: unchanged where it fits, otherwise moved in as little as it takes, and made
// smaller only in a dimension that is larger than the work area.
ScreenRect FitIntoWorkArea(const ScreenRect& frame, const ScreenRect& workArea);

}  // namespace platform
