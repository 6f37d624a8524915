#pragma once

#include "bench_display.hpp"
#include "x11_harness.hpp"

namespace bench {

// Sixteen on a display of its own, shown and past its first frame, and a client to press keys.
class SixteenBench {
 public:
  SixteenBench();

  BenchDisplay display;
  x11test::Client keys;
  ShownProgram program;
};

}  // namespace bench
