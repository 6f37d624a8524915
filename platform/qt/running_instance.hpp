#pragma once

#include <chrono>

namespace platform {

// What became of a new start's request that the instance already running come forward.
enum class RunningInstance {
  kCameForward,  // it answered and has come forward: the new start ends
  kSilent,       // it did not answer in time: the new start runs beside it
  kGone,         // it had ended: the new start took its place, or asked the one that did
};

// How long a new start waits for the running instance to answer: it answers at once unless it
// hangs.
inline constexpr std::chrono::milliseconds kRunningInstanceAnswerTime{5000};

}  // namespace platform
