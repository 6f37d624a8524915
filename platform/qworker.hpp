#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ratio>
#include <vector>

#include "clock.hpp"
#include "due_timer.hpp"

namespace platform {

// What a running job is told about itself.
struct TQJob {
  void* Data = nullptr;
};

using TQJobProcA = std::function<void(TQJob& job)>;

// Who releases a job's data; the caller keeps it.
enum class TQJobDataFreeType : std::uint8_t { jdfFreeByUser };
inline constexpr TQJobDataFreeType jdfFreeByUser = TQJobDataFreeType::jdfFreeByUser;

// Job intervals are counted in units of 0.1 ms.
using JobInterval = std::chrono::duration<std::int64_t, std::ratio<1, 10000>>;

// The next due time of a repeating job that was due at `due`: one interval later, or, when
// `now` is already past that, the first point of the same grid after `now`.
MonotonicClock::time_point NextDue(MonotonicClock::time_point due, JobInterval interval,
                                   MonotonicClock::time_point now);

// Runs repeating jobs on the user-interface thread, timed by its event loop.
class TQWorkers {
 public:
  TQWorkers();

  // Schedules proc to run every `interval` (0.1 ms units, > 0), first one interval from now.
  // Every job runs on the user-interface thread, whatever runInMainThread says.
  void Post(TQJobProcA proc, std::int64_t interval, void* data, bool runInMainThread,
            TQJobDataFreeType freeType);

  // Cancels every job; a cancelled job never runs again. Jobs run on the user-interface
  // thread only, so no other job can be running when this returns.
  void Clear(bool waitRunningDone);

  // Number of scheduled jobs.
  std::size_t Count() const { return jobs_.size(); }

 private:
  struct Job {
    std::uint64_t id;
    TQJobProcA proc;
    void* data;
    JobInterval interval;
    MonotonicClock::time_point due;
  };

  void RunDue();
  void Rearm();

  std::vector<Job> jobs_;
  std::uint64_t nextId_ = 1;
  DueTimer timer_;
};

// The program's scheduler.
extern TQWorkers Workers;

}  // namespace platform
