#pragma once

#include <chrono>

#include "clock.hpp"

namespace platform::fake {

// Moves the fake monotonic clock on and runs every timer that falls due on the way, in order.
void Advance(std::chrono::nanoseconds by);

// Moves the fake clock on without running timers, as if the thread had been busy.
void Stall(std::chrono::nanoseconds by);

// Time since the fake clock started.
std::chrono::nanoseconds Elapsed();

}  // namespace platform::fake
