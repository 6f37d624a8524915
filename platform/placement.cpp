#include "placement.hpp"

#include <algorithm>

namespace platform {
namespace {

// The start of a span of `length` that lies in [areaStart, areaStart + areaLength), as close to
// `start` as it can be; length is no larger than areaLength.
int FitSpan(int start, int length, int areaStart, int areaLength) {
  return std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

Rect FitIntoWorkArea(const Rect& frame, const Rect& workArea) {
  Rect fitted = frame;
  fitted.Width = std::min(frame.Width, workArea.Width);
  fitted.Height = std::min(frame.Height, workArea.Height);
  fitted.Left = FitSpan(frame.Left, fitted.Width, workArea.Left, workArea.Width);
  fitted.Top = FitSpan(frame.Top, fitted.Height, workArea.Top, workArea.Height);
  return fitted;
}

}  // namespace platform
