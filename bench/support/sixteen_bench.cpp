#include "sixteen_bench.hpp"

#include <chrono>
#include <thread>

namespace bench {

ShownProgram StartSettled(const BenchDisplay& display, x11test::Client& client,
                          const std::vector<std::string>& argv, const std::string& instance) {
  ShownProgram shown = StartShown(display, client, argv, instance);
  // The board is drawn once after the window is mapped; measure nothing before that.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return shown;
}

SixteenBench::SixteenBench()
    : keys(display.Display()), program(StartSettled(display, keys, {SIXTEEN_PROGRAM}, "sixteen")) {}

}  // namespace bench
