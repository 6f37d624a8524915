#pragma once

#include "rect.hpp"

namespace platform {

// Where a window whose frame would be `frame` opens so that all of its frame lies in
// `workArea`: unchanged where it fits, otherwise moved in as little as it takes, and made
// smaller only in a dimension that is larger than the work area.
Rect FitIntoWorkArea(const Rect& frame, const Rect& workArea);

}  // namespace platform
