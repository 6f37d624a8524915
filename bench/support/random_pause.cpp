#include "random_pause.hpp"

#include <thread>

namespace bench {

RandomPause::RandomPause(std::chrono::milliseconds shortest, std::chrono::milliseconds longest)
    : length_(shortest.count(), longest.count()) {}

void RandomPause::operator()() {
  std::this_thread::sleep_for(std::chrono::milliseconds(length_(random_)));
}

}  // namespace bench
