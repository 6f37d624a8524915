#include "report.hpp"

#include <cerrno>
#include <cstdio>

namespace platform {

void Report(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
}

}  // namespace platform
