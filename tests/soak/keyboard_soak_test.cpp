#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "program_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using x11test::WaitUntil;

// The program under a stream of keys from the X server, with the focus on a client of the
// test's own.
class KeyboardSoak : public ProgramOnDisplay {
 protected:
  void SetUp() override {
    ProgramOnDisplay::SetUp();
    Start();
    client->CreateFocusWindow();
  }

  // After F6 the title and the board stay as they are: no job outlived it.
  void ExpectFrozen() {
    const std::string title = Title();
    const auto board = Board();
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(Title(), title) << "a job outlived F6";
    EXPECT_EQ(Board(), board);
  }
};

TEST_F(KeyboardSoak, F5HeldForAMinuteThenF6) {
  client->KeyDown(x11test::kF5);
  const auto end = std::chrono::steady_clock::now() + 60s;
  auto last = Board();
  int boards = 0;  // new boards seen; the server repeats faster than they can all be seen
  long residentAfter100 = 0;
  while (std::chrono::steady_clock::now() < end) {
    auto board = Board();
    if (board != last) {
      ++boards;
      last = std::move(board);
    }
    if (boards == 100 && residentAfter100 == 0) {
      residentAfter100 = program->ResidentKiB();
    }
    // Each repeat restarts the clock, so it never gets far; a second allows for a busy machine.
    const std::string title = Title();
    const std::string elapsed = ElapsedIn(title);
    ASSERT_TRUE(title == kTitle || elapsed == "00:00:00" || elapsed == "00:00:01") << title;
  }
  client->KeyUp(x11test::kF5);
  ASSERT_GT(residentAfter100, 0) << "fewer than 100 new boards in a minute: " << boards;
  // The last repeat's job runs on.
  ASSERT_TRUE(WaitUntil([&] { return Elapsed() == "00:00:01"; }, 5s)) << Title();
  client->Tap(x11test::kF6);
  ASSERT_TRUE(client->Ping(*window));
  ExpectFrozen();
  const long residentAtEnd = program->ResidentKiB();
  EXPECT_LE(std::abs(residentAtEnd - residentAfter100), 1024)
      << "resident KiB after 100 boards " << residentAfter100 << ", at the end " << residentAtEnd;
  EXPECT_TRUE(program->Running());
  EXPECT_EQ(program->Stderr(), "");
  std::cout << "held F5: " << boards << " new boards seen, resident " << residentAfter100
            << " KiB after 100, " << residentAtEnd << " KiB at the end\n";
}

TEST_F(KeyboardSoak, TwentyThousandRandomPressesAndResizes) {
  enum class State : std::uint8_t { Idle, Running, Stopped };
  std::mt19937 random(20260515);
  const auto draw = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  State state = State::Idle;
  int presses = 0;
  long f4Sent = 0;
  int quietMoments = 0;
  while (presses < 20000) {
    const int burst = draw(1, 200);
    for (int i = 0; i < burst && presses < 20000; ++i, ++presses) {
      switch (draw(0, 3)) {
        case 0:
          client->Tap(x11test::kF5);
          state = State::Running;
          break;
        case 1:
          client->Tap(x11test::kF6);
          state = state == State::Running ? State::Stopped : state;
          break;
        case 2:
          client->Tap(x11test::kF4);
          ++f4Sent;
          break;
        default:
          client->Resize(*window, draw(200, 1500), draw(150, 950));
          break;
      }
    }
    // The quiet moment: the program has handled every press once it answers.
    ASSERT_TRUE(client->Ping(*window)) << "no answer after press " << presses;
    ++quietMoments;
    switch (state) {
      case State::Idle:
        ASSERT_EQ(Title(), kTitle) << "after press " << presses;
        break;
      case State::Running: {
        ASSERT_TRUE(TitleStartsWith(kRunning)) << "after press " << presses << ": " << Title();
        const std::string elapsed = Elapsed();
        ASSERT_TRUE(elapsed == "00:00:00" || elapsed == "00:00:01")
            << "the last F5 did not restart the clock: " << elapsed;
        break;
      }
      case State::Stopped: {
        const std::string title = Title();
        std::this_thread::sleep_for(250ms);
        ASSERT_EQ(Title(), title) << "a job outlived F6, after press " << presses;
        break;
      }
    }
  }
  client->Tap(x11test::kF6);
  ASSERT_TRUE(client->Ping(*window));
  ExpectFrozen();
  const auto keys = client->ReceivedKeys();
  EXPECT_EQ(std::count(keys.begin(), keys.end(), x11test::kF4), f4Sent);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), x11test::kF5), 0);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), x11test::kF6), 0);
  EXPECT_TRUE(program->Running());
  EXPECT_EQ(program->Stderr(), "");
  std::cout << "hammer: " << presses << " presses and resizes, " << quietMoments
            << " quiet moments, " << f4Sent << " F4 delivered to the focused client\n";
}

}  // namespace
