#pragma once

#include <string>
#include <vector>

#include "bench_display.hpp"
#include "x11_harness.hpp"

namespace bench {

// Starts argv like StartShown and returns once its first frame is past.
ShownProgram StartSettled(const BenchDisplay& display, x11test::Client& client,
                          const std::vector<std::string>& argv, const std::string& instance);

// Sixteen on a display of its own, shown and past its first frame, and a client to press keys.
class SixteenBench {
 public:
  SixteenBench();

  BenchDisplay display;
  x11test::Client keys;
  ShownProgram program;
};

}  // namespace bench
