#include "caption_fit.hpp"

namespace platform {
namespace {

// Twice the distances, so that a centre between two pixels needs no fractions.
bool Fits(const InkExtent& ink, int width, int height, int margin) {
  const int across = width - (2 * margin);
  const int down = height - (2 * margin);
  return -2 * ink.Left <= across && 2 * ink.Right <= across && -2 * ink.Top <= down &&
         2 * ink.Bottom <= down;
}

}  // namespace

int FitCaptionSize(int designedPoints, int width, int height, int margin,
                   const std::function<InkExtent(int points)>& measure) {
  if (designedPoints <= 1 || Fits(measure(designedPoints), width, height, margin)) {
    return designedPoints;
  }
  // The largest fitting size lies in [fitting, tooLarge).
  int fitting = 1;
  int tooLarge = designedPoints;
  while (tooLarge - fitting > 1) {
    const int middle = fitting + ((tooLarge - fitting) / 2);
    if (Fits(measure(middle), width, height, margin)) {
      fitting = middle;
    } else {
      tooLarge = middle;
    }
  }
  return fitting;
}

}  // namespace platform
