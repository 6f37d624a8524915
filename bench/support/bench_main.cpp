#include "bench_main.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>

namespace bench {

int BenchMain(int argc, char** argv, long fallback, long least,
              const std::function<int(long)>& run) {
  try {
    const long count = argc > 1 ? std::stol(argv[1]) : fallback;
    return run(std::max(count, least));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.what());
    return 1;
  }
}

}  // namespace bench
