#include "spinners.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace bench {

Spinners::Spinners(int count) {
  for (int i = 0; i < count; ++i) {
    const pid_t pid = fork();
    if (pid < 0) {
      throw std::runtime_error("cannot start a busy process");
    }
    if (pid == 0) {
      // Raised from the benchmark's own priority to the lowest.
      if (nice(19 - nice(0)) == -1) {
        std::_Exit(1);
      }
      volatile unsigned long spin = 0;
      for (;;) {
        spin = spin + 1;
      }
    }
    pids_.push_back(pid);
  }
}

Spinners::~Spinners() {
  for (const pid_t pid : pids_) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace bench
