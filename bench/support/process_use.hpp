#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace bench {

// What /proc says about one thread.
struct ThreadUse {
  std::string name;
  long ticks = 0;       // utime + stime
  long long runNs = 0;  // time on a CPU, from schedstat
  long voluntary = 0;   // context switches: the thread slept, i.e. one wake-up each
  long involuntary = 0;
};

// Every thread of the process, by thread id: those that run as it is read.
std::map<int, ThreadUse> ReadProcess(pid_t pid);
// Time the process's threads, those that have ended too, have spent on a CPU so far, in
// nanoseconds.
long long RunNs(pid_t pid);

}  // namespace bench
