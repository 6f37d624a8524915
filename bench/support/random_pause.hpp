#pragma once

#include <chrono>
#include <random>

namespace bench {

// Pauses of a length drawn anew each time from [shortest, longest], so that what comes after
// them falls at every phase of a clock the benchmark does not follow (the title's 100 ms
// refresh, a compositor's repaint).
class RandomPause {
 public:
  RandomPause(std::chrono::milliseconds shortest, std::chrono::milliseconds longest);
  void operator()();

 private:
  std::mt19937 random_{std::random_device{}()};
  std::uniform_int_distribution<std::chrono::milliseconds::rep> length_;
};

}  // namespace bench
