#pragma once

#include <sys/types.h>

#include <vector>

namespace bench {

// Busy processes at nice 19, one per core asked for, as other work on the machine; they end
// with this object.
class Spinners {
 public:
  explicit Spinners(int count);
  Spinners(const Spinners&) = delete;
  Spinners& operator=(const Spinners&) = delete;
  ~Spinners();

 private:
  std::vector<pid_t> pids_;
};

}  // namespace bench
