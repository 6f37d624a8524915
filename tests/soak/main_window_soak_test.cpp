#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "clock.hpp"
#include "fake_time.hpp"
#include "format_settings.hpp"
#include "main_window_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using guitest::kRunning;
using guitest::kTitle;
using platform::fake::Advance;
using Clock = platform::MonotonicClock;

// The stopwatch's states and what the title must read in each.
class StopwatchModel {
 public:
  enum class State : std::uint8_t { Idle, Running, Stopped };

  void F5() {
    state_ = State::Running;
    start_ = Clock::now();
  }
  void F6() {
    if (state_ == State::Running) {
      frozen_ = Title();
      state_ = State::Stopped;
    }
  }
  [[nodiscard]] State Now() const { return state_; }

  // The title now: the job runs on a 100 ms grid from the last F5 and writes the time of its run.
  [[nodiscard]] std::string Title() const {
    switch (state_) {
      case State::Idle:
        return kTitle;
      case State::Stopped:
        return frozen_;
      case State::Running:
        break;
    }
    const auto elapsed = std::chrono::floor<std::chrono::milliseconds>(Clock::now() - start_);
    if (elapsed < 100ms) {
      return kTitle;
    }
    const auto& settings = platform::FormatSettings();
    return kRunning + platform::FormatDuration(settings.LongTimeFormat, settings.Notation,
                                               elapsed - (elapsed % 100ms));
  }

 private:
  State state_ = State::Idle;
  Clock::time_point start_{};
  std::string frozen_;
};

using Soak = guitest::MainWindow;

// Presses come in bursts a few milliseconds apart; after each burst the window is left alone
// for a while and then checked against the model.
TEST_F(Soak, TwentyThousandRandomPressesAndResizesKeepTheStateMachine) {
  Window().show();
  std::mt19937 random(20260515);
  const auto draw = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  StopwatchModel model;
  int presses = 0;
  int quietMoments = 0;
  while (presses < 20000) {
    const int burst = draw(1, 40);
    for (int i = 0; i < burst && presses < 20000; ++i) {
      const auto board = Captions();
      switch (draw(0, 3)) {
        case 0:
          HotKey(5);
          model.F5();
          ASSERT_TRUE(IsPermutation(Captions())) << "press " << presses;
          break;
        case 1:
          HotKey(6);
          model.F6();
          ASSERT_EQ(Captions(), board) << "F6 changed the board, press " << presses;
          break;
        case 2:
          QTest::keyClick(&Window(), Qt::Key_F4);
          ASSERT_EQ(Captions(), board) << "F4 changed the board, press " << presses;
          break;
        default:
          // The window repaints in the quiet moment, as it would after a burst of X events.
          Window().resize(draw(40, 1600), draw(30, 1000));
          ASSERT_EQ(Captions(), board) << "a resize changed the board, press " << presses;
          break;
      }
      ++presses;
      Advance(std::chrono::milliseconds(draw(0, 20)));
    }
    Advance(std::chrono::milliseconds(draw(0, 1500)));
    QCoreApplication::processEvents();
    ++quietMoments;
    const bool running = model.Now() == StopwatchModel::State::Running;
    ASSERT_EQ(Title(), model.Title()) << "after press " << presses;
    ASSERT_EQ(platform::Workers.Count(), running ? 1U : 0U) << "after press " << presses;
    ASSERT_TRUE(IsPermutation(Captions())) << "after press " << presses;
    ExpectLaidOut(Form_Main->ClientWidth(), Form_Main->ClientHeight());
    ASSERT_FALSE(HasFailure()) << "after press " << presses;
  }
  RecordProperty("presses", presses);
  RecordProperty("quiet_moments", quietMoments);
}

struct LongRun {
  const char* name;
  std::chrono::milliseconds length;
  // The next step of the fake clock.
  std::function<std::chrono::milliseconds(std::mt19937&)> step;

  friend void PrintTo(const LongRun& run, std::ostream* os) { *os << run.name; }
};

class LongRuns : public guitest::MainWindow, public testing::WithParamInterface<LongRun> {};

// The title is checked after every step of the fake clock, against the duration formatter.
TEST_P(LongRuns, TheTitleFollowsTheFormatterAtEveryStep) {
  std::mt19937 random(1899);
  StopwatchModel model;
  HotKey(5);
  model.F5();
  const auto end = Clock::now() + GetParam().length;
  long steps = 0;
  while (Clock::now() < end) {
    Advance(GetParam().step(random));
    ++steps;
    ASSERT_EQ(Title(), model.Title()) << "step " << steps;
  }
  EXPECT_EQ(platform::Workers.Count(), 1U);
  RecordProperty("steps", static_cast<int>(steps));
}

INSTANTIATE_TEST_SUITE_P(Stopwatch, LongRuns,
                         testing::Values(LongRun{"ThirtyMinutesInJobIntervals", 30min,
                                                 [](std::mt19937&) { return 100ms; }},
                                         LongRun{"TenHoursInUnevenSteps", 10h,
                                                 [](std::mt19937& random) {
                                                   return std::chrono::milliseconds(
                                                       std::uniform_int_distribution<int>(
                                                           1, 1999)(random));
                                                 }}),
                         [](const testing::TestParamInfo<LongRun>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
