#pragma once

#include <functional>

namespace bench {

// Runs a benchmark given one optional count on its command line (`fallback` when absent, at
// least `least`); an error ends in one line on stderr and status 1.
int BenchMain(int argc, char** argv, long fallback, long least,
              const std::function<int(long)>& run);

}  // namespace bench
