#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "program_fixture.hpp"
#include "session_bus.hpp"

namespace {

using namespace std::chrono_literals;
using x11test::WaitUntil;

// A backlog of action calls another program sent on the session bus, all at once, and how the
// program is to stand once it has worked through them.
struct Backlog {
  const char* name;
  std::vector<std::string> actions;  // sent in turn
  bool endsRunning;                  // the stopwatch runs at the end, else it stands
};

void PrintTo(const Backlog& backlog, std::ostream* os) { *os << backlog.name; }

const Backlog kBacklogs[] = {
    {"Deals", {"deal"}, true},
    {"DealsAndStops", {"deal", "stop"}, false},
    {"StopsAndDeals", {"stop", "deal"}, true},
};

constexpr int kCalls = 50000;
// Resident memory the program may keep once the backlog is through, in KiB: the queue of the
// calls waiting to be handled, some MB at its highest, is given back; one that kept the whole
// backlog kept some 20 MB.
constexpr long kMemoryKeptKiB = 4096;

// The program on an own Xvfb with a session bus, the calls piled up while it was stopped and
// delivered at once when it goes on.
class ActionBacklog : public ProgramOnDisplay, public testing::WithParamInterface<Backlog> {
 protected:
  void SetUp() override {
    ProgramOnDisplay::SetUp();
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.Address();
  }

  x11test::SessionBus bus;
};

TEST_P(ActionBacklog, KeepsAnsweringLeavesOneWindowAndGivesTheMemoryBack) {
  Start();
  ASSERT_TRUE(bus.WaitForName(SIXTEEN_APP_ID)) << program->Stderr();
  ASSERT_TRUE(client->Ping(*window));
  const long before = program->ResidentKiB();
  program->Signal(SIGSTOP);
  bus.SendActions(kCalls, GetParam().actions);
  program->Signal(SIGCONT);

  // While it works through them it answers the window manager, and a new start finds it.
  EXPECT_TRUE(client->Ping(*window)) << "no answer to a ping";
  x11test::Process second({SIXTEEN_PROGRAM}, Environment());
  const auto status = second.Wait(20s);
  ASSERT_TRUE(status.has_value()) << "the second start still runs: " << second.Stderr();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status << second.Stderr();
  EXPECT_EQ(second.Stderr(), "");
  EXPECT_EQ(client->FindWindows("sixteen"), std::vector<xcb_window_t>{*window});

  // Through them once a later call is answered and what it left on the event loop has run.
  ASSERT_EQ(
      bus.CallForError(SIXTEEN_APP_ID, "/invalid/example/sixteen",
                       "org.freedesktop.DBus.Properties.GetAll", {"'org.freedesktop.Application'"}),
      "");
  ASSERT_TRUE(client->Ping(*window));
  if (GetParam().endsRunning) {
    EXPECT_TRUE(WaitUntil([&] { return Elapsed() == "00:00:01"; }, 5s)) << Title();
  } else {
    const std::string title = Title();
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(Title(), title) << "the last stop did not stop the stopwatch";
  }
  long after = 0;
  EXPECT_TRUE(WaitUntil([&] {
    after = program->ResidentKiB();
    return after - before <= kMemoryKeptKiB;
  })) << "resident KiB before the backlog "
      << before << ", after it " << after;
  EXPECT_TRUE(program->Running());
  EXPECT_EQ(program->Stderr(), "");
  std::cout << GetParam().name << ": " << kCalls << " calls, resident " << before
            << " KiB before them, " << after << " KiB after\n";
}

INSTANTIATE_TEST_SUITE_P(Calls, ActionBacklog, testing::ValuesIn(kBacklogs),
                         [](const testing::TestParamInfo<Backlog>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
