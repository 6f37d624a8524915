#include "qworker.hpp"

#include <algorithm>
#include <utility>

namespace platform {

TQWorkers Workers;

MonotonicClock::time_point NextDue(MonotonicClock::time_point due, JobInterval interval,
                                   MonotonicClock::time_point now) {
  const auto step = std::chrono::duration_cast<MonotonicClock::duration>(interval);
  auto next = due + step;
  if (next <= now) {
    // Busy past one or more due times: the missed runs are dropped, the grid is kept.
    next += ((now - next) / step + 1) * step;
  }
  return next;
}

TQWorkers::TQWorkers() : timer_([this] { RunDue(); }) {}

void TQWorkers::Post(TQJobProcA proc, std::int64_t interval, void* data, bool /*runInMainThread*/,
                     TQJobDataFreeType /*freeType*/) {
  const JobInterval step{std::max<std::int64_t>(interval, 1)};
  jobs_.push_back({nextId_++, std::move(proc), data, step, MonotonicClock::now() + step});
  Rearm();
}

void TQWorkers::Clear(bool /*waitRunningDone*/) {
  jobs_.clear();
  timer_.Disarm();
}

void TQWorkers::RunDue() {
  const auto now = MonotonicClock::now();
  std::vector<std::uint64_t> due;
  for (const Job& job : jobs_) {
    if (job.due <= now) {
      due.push_back(job.id);
    }
  }
  for (const std::uint64_t id : due) {
    // A job run before may have cleared or posted jobs: look each one up again.
    const auto job =
        std::find_if(jobs_.begin(), jobs_.end(), [id](const Job& j) { return j.id == id; });
    if (job == jobs_.end()) {
      continue;
    }
    job->due = NextDue(job->due, job->interval, now);
    TQJob context{job->data};
    const TQJobProcA proc = job->proc;  // the job may be cleared while it runs
    proc(context);
  }
  Rearm();
}

void TQWorkers::Rearm() {
  if (jobs_.empty()) {
    timer_.Disarm();
    return;
  }
  const auto first = std::min_element(jobs_.begin(), jobs_.end(),
                                      [](const Job& a, const Job& b) { return a.due < b.due; });
  timer_.Arm(first->due);
}

}  // namespace platform
