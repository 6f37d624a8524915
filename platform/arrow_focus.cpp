#include "arrow_focus.hpp"

#include <cstdlib>
#include <tuple>

namespace platform {
namespace {

// A rectangle seen along a direction: `near` and `far` its edges along it, counted so that the
// direction points to larger values; `low` and `high` its edges across it.
struct Along {
  int near;
  int far;
  int low;
  int high;
};

Along SeenAlong(const Rect& r, ArrowDirection direction) {
  const int right = r.Left + r.Width;
  const int bottom = r.Top + r.Height;
  switch (direction) {
    case ArrowDirection::Left:
      return {-right, -r.Left, r.Top, bottom};
    case ArrowDirection::Right:
      return {r.Left, right, r.Top, bottom};
    case ArrowDirection::Up:
      return {-bottom, -r.Top, r.Left, right};
    case ArrowDirection::Down:
      return {r.Top, bottom, r.Left, right};
  }
  return {r.Top, bottom, r.Left, right};
}

}  // namespace

std::optional<std::size_t> ArrowFocusTarget(std::span<const Rect> controls, std::size_t from,
                                            ArrowDirection direction) {
  if (from >= controls.size()) {
    return std::nullopt;
  }
  const Along origin = SeenAlong(controls[from], direction);
  std::optional<std::size_t> best;
  // Distance along the direction, then how far the centres are apart across it.
  std::tuple<int, int> bestScore{};
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const Along candidate = SeenAlong(controls[i], direction);
    // Beyond the origin: it starts past the origin's start and ends past the origin's end, so
    // neighbours that are flush, a pixel apart or a pixel over each other all count.
    const bool beyond = candidate.near > origin.near && candidate.far > origin.far;
    const bool inLine = candidate.low < origin.high && origin.low < candidate.high;
    if (i == from || !beyond || !inLine) {
      continue;
    }
    const std::tuple<int, int> score{
        candidate.near - origin.far,
        std::abs((candidate.low + candidate.high) - (origin.low + origin.high))};
    if (!best || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace platform
