#include "sixteen_bench.hpp"

#include <chrono>
#include <thread>

namespace bench {

SixteenBench::SixteenBench()
    : keys(display.Display()), program(StartShown(display, keys, SIXTEEN_PROGRAM, "sixteen")) {
  // The board is drawn once after the window is mapped; measure nothing before that.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

}  // namespace bench
