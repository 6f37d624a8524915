#pragma once

#include <functional>

namespace platform {

// Where a caption's ink lies, in pixels, measured from the centre of the box the caption is
// centred in: Left and Top are usually negative.
struct InkExtent {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

// The point size a caption is drawn at in a room of width x height pixels: the designed size
// where its ink, centred in the room, keeps `margin` pixels from every edge; otherwise the
// largest smaller whole size whose ink does; 1 where none does. measure(points) gives the ink
// at a size, which grows with the size.
int FitCaptionSize(int designedPoints, int width, int height, int margin,
                   const std::function<InkExtent(int points)>& measure);

}  // namespace platform
