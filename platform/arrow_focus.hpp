#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "rect.hpp"

namespace platform {

// Where an arrow key moves the keyboard focus, as the window is drawn.
enum class ArrowDirection : std::uint8_t { Left, Right, Up, Down };

// The control an arrow key moves the focus to from controls[from]: of those that lie wholly in
// that direction and overlap it across that direction, the nearest, and among equally near ones
// the one best in line with it. None where no control lies that way: the focus stays at an edge.
std::optional<std::size_t> ArrowFocusTarget(std::span<const Rect> controls, std::size_t from,
                                            ArrowDirection direction);

}  // namespace platform
