#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "fake_time.hpp"
#include "qworker.hpp"

namespace {

using namespace std::chrono_literals;
using platform::fake::Advance;
using platform::fake::Elapsed;
using platform::fake::Stall;

constexpr std::int64_t k100ms = 1000;  // in 0.1 ms units

// A scheduler of its own per test, on the fake clock.
class Scheduler : public testing::Test {
 protected:
  void PostRecorder(std::int64_t interval = k100ms) {
    workers.Post([this](platform::TQJob&) { runs.push_back(Elapsed() - start); }, interval, nullptr,
                 true, platform::jdfFreeByUser);
  }

  platform::TQWorkers workers;
  std::chrono::nanoseconds start = Elapsed();
  std::vector<std::chrono::nanoseconds> runs;
};

TEST(NextDue, OneIntervalOnOrTheNextGridPointAfterNow) {
  using T = platform::MonotonicClock::time_point;
  const platform::JobInterval step{1000};
  EXPECT_EQ(platform::NextDue(T(100ms), step, T(100ms)), T(200ms));
  EXPECT_EQ(platform::NextDue(T(100ms), step, T(150ms)), T(200ms));
  EXPECT_EQ(platform::NextDue(T(100ms), step, T(200ms)), T(300ms));
  EXPECT_EQ(platform::NextDue(T(100ms), step, T(455ms)), T(500ms));
}

TEST_F(Scheduler, FirstRunOneIntervalAfterPost) {
  PostRecorder();
  Advance(99ms);
  EXPECT_TRUE(runs.empty());
  Advance(1ms);
  ASSERT_EQ(runs.size(), 1U);
  EXPECT_EQ(runs[0], 100ms);
}

TEST_F(Scheduler, NoDriftOverTenThousandRuns) {
  PostRecorder();
  for (int i = 0; i < 10000; ++i) {
    Advance(100ms);
  }
  ASSERT_EQ(runs.size(), 10000U);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    ASSERT_EQ(runs[i], (i + 1) * 100ms) << "run " << i;
  }
}

TEST_F(Scheduler, BusyThreadRunsOnceAndStaysOnTheGrid) {
  PostRecorder();
  Advance(100ms);
  Stall(350ms);  // due at 200, 300 and 400 ms, all missed
  Advance(0ms);
  Advance(100ms);
  ASSERT_EQ(runs.size(), 3U);
  EXPECT_EQ(runs[0], 100ms);
  EXPECT_EQ(runs[1], 450ms);  // once, as soon as the thread is free
  EXPECT_EQ(runs[2], 500ms);  // back on the grid
}

TEST_F(Scheduler, ClearCancelsAndACancelledJobNeverRunsAgain) {
  PostRecorder();
  Advance(250ms);
  ASSERT_EQ(runs.size(), 2U);
  workers.Clear(true);
  EXPECT_EQ(workers.Count(), 0U);
  Advance(10s);
  EXPECT_EQ(runs.size(), 2U);
}

TEST_F(Scheduler, ClearFromInsideARunningJob) {
  int count = 0;
  workers.Post(
      [&](platform::TQJob&) {
        ++count;
        workers.Clear(true);
      },
      k100ms, nullptr, true, platform::jdfFreeByUser);
  PostRecorder();
  Advance(1s);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(runs.empty());  // due at the same time, cancelled before its turn
}

TEST_F(Scheduler, JobsGetTheirData) {
  int value = 42;
  int seen = 0;
  workers.Post([&](platform::TQJob& job) { seen = *static_cast<int*>(job.Data); }, k100ms, &value,
               true, platform::jdfFreeByUser);
  Advance(100ms);
  EXPECT_EQ(seen, 42);
}

}  // namespace
