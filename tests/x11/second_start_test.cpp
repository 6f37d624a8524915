#include <sys/wait.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bad_platform_data.hpp"
#include "program_fixture.hpp"
#include "session_bus.hpp"

namespace {

using namespace std::chrono_literals;
using x11test::WaitUntil;

// Starts the program again with `environment` and expects it to end by itself with status 0;
// `quiet`: with nothing on stderr.
void ExpectSecondStartEnds(const std::map<std::string, std::string>& environment, bool quiet) {
  x11test::Process second({SIXTEEN_PROGRAM}, environment);
  const auto status = second.Wait(20s);
  ASSERT_TRUE(status.has_value()) << "the second start still runs";
  ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0) << second.Stderr();
  if (quiet) {
    EXPECT_EQ(second.Stderr(), "");
  }
}

// The program running, and started a second time on the same display: with Openbox as the
// window manager, or with none.
class SecondStart : public ProgramOnDisplay, public testing::WithParamInterface<bool> {
 protected:
  bool WithWindowManager() const { return GetParam(); }
};

TEST_P(SecondStart, BringsTheRunningWindowBackAndEndsWithStatusZero) {
  if (WithWindowManager()) {
    StartWindowManager();
  }
  Start();
  // Out of sight: iconified by the window manager, or unmapped where there is none.
  if (WithWindowManager()) {
    client->Iconify(*window);
  } else {
    client->Unmap(*window);
  }
  ASSERT_TRUE(WaitUntil([&] { return !client->Viewable(*window); }));

  ASSERT_NO_FATAL_FAILURE(ExpectSecondStartEnds(Environment(), true));
  ASSERT_TRUE(WaitUntil([&] { return client->Viewable(*window); }))
      << "the running window stays out of sight";
  if (WithWindowManager()) {
    EXPECT_TRUE(WaitUntil([&] {
      return client->Property32(client->Root(), "_NET_ACTIVE_WINDOW") == *window;
    })) << "the running window is not the active one";
  }
  EXPECT_EQ(client->FindWindows("sixteen"), std::vector<xcb_window_t>{*window});
  EXPECT_TRUE(program->Running());
  EXPECT_EQ(Title(), kTitle);
}

INSTANTIATE_TEST_SUITE_P(Desktop, SecondStart, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Openbox" : "NoWindowManager";
                         });

// With or without a session bus: on X11 the lock is the bus name where there is a bus, an X
// selection where there is none.
class InASession : public ProgramOnDisplay, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ProgramOnDisplay::SetUp();
    if (GetParam()) {
      bus = std::make_unique<x11test::SessionBus>();
      environment["DBUS_SESSION_BUS_ADDRESS"] = bus->Address();
    }
  }

  std::unique_ptr<x11test::SessionBus> bus;
};

using AfterACrash = InASession;

// The X server frees the selection with the program's connection, and the bus its name: what
// a crashed program held never keeps a new start from running.
TEST_P(AfterACrash, ANewStartRuns) {
  Start();
  program->Signal(SIGKILL);
  program->Wait();
  ASSERT_TRUE(WaitUntil([&] { return client->FindWindows("sixteen").empty(); }));
  Start();
  EXPECT_TRUE(program->Running());
  EXPECT_EQ(client->FindWindows("sixteen"), std::vector<xcb_window_t>{*window});
  if (bus != nullptr) {
    EXPECT_TRUE(bus->WaitForName(SIXTEEN_APP_ID)) << program->Stderr();
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, AfterACrash, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithASessionBus" : "WithoutASessionBus";
                         });

using BesideAFrozenOne = InASession;

// One that hangs (stopped here) holds the lock but does not answer: a new start waits for it
// five seconds at most, then runs beside it and says so in one line.
TEST_P(BesideAFrozenOne, ANewStartShowsItsWindowAndSaysWhy) {
  Start();
  if (bus != nullptr) {
    ASSERT_TRUE(bus->WaitForName(SIXTEEN_APP_ID)) << program->Stderr();
  }
  program->Signal(SIGSTOP);
  x11test::Process again({SIXTEEN_PROGRAM}, Environment());
  EXPECT_TRUE(WaitUntil([&] { return client->FindWindows("sixteen").size() == 2; }, 20s))
      << "no window of the new start; it says: " << again.Stderr();
  EXPECT_TRUE(again.Running());
  const std::string line = bus != nullptr
                               ? "sixteen: the running Sixteen does not answer on the session "
                                 "bus; this one runs beside it\n"
                               : "sixteen: the running Sixteen does not answer; this one runs "
                                 "beside it\n";
  EXPECT_TRUE(again.Stderr().starts_with(line)) << again.Stderr();
  // The keys are the frozen one's, and the new one says whose.
  const std::string keys =
      "sixteen: F5 is held by the Sixteen that runs already and does not answer; it will not "
      "reach this window\n"
      "sixteen: F6 is held by the Sixteen that runs already and does not answer; it will not "
      "reach this window\n";
  EXPECT_TRUE(WaitUntil([&] { return again.Stderr() == line + keys; })) << again.Stderr();
  program->Signal(SIGCONT);
}

INSTANTIATE_TEST_SUITE_P(Sessions, BesideAFrozenOne, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithASessionBus" : "WithoutASessionBus";
                         });

// In a session with a bus, the desktop's key bindings run the actions on X11 too, and a second
// start still ends at once with the one window forward.
class WithASessionBus : public ProgramOnDisplay {
 protected:
  void SetUp() override {
    ProgramOnDisplay::SetUp();
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.Address();
  }

  x11test::SessionBus bus;
};

TEST_F(WithASessionBus, TheActionsRunAndASecondStartEndsWithStatusZero) {
  Start();
  ASSERT_TRUE(bus.WaitForName(SIXTEEN_APP_ID)) << program->Stderr();
  EXPECT_EQ(bus.CallForError(SIXTEEN_APP_ID, "/invalid/example/sixteen",
                             "org.freedesktop.Application.ActivateAction", {"'deal'", "[]", "{}"}),
            "");
  EXPECT_TRUE(TitleStartsWith(kRunning)) << Title();
  client->Unmap(*window);
  ASSERT_TRUE(WaitUntil([&] { return !client->Viewable(*window); }));
  // Started by a launcher, which named the start for its busy feedback.
  auto environment = Environment();
  environment["DESKTOP_STARTUP_ID"] = "launcher-1-sixteen_TIME4242";
  ASSERT_NO_FATAL_FAILURE(ExpectSecondStartEnds(environment, true));
  EXPECT_TRUE(WaitUntil([&] { return client->Viewable(*window); }));
  EXPECT_EQ(client->FindWindows("sixteen"), std::vector<xcb_window_t>{*window});
  EXPECT_TRUE(program->Running());
  // The window manager is told which start asked for the window.
  EXPECT_TRUE(WaitUntil([&] {
    return client->StringProperty(*window, "_NET_STARTUP_ID") == "launcher-1-sixteen_TIME4242";
  }));
  // So is it when the desktop asks over the bus.
  EXPECT_EQ(bus.CallForError(SIXTEEN_APP_ID, "/invalid/example/sixteen",
                             "org.freedesktop.Application.Activate",
                             {"{'desktop-startup-id': <'panel-2_TIME4343'>}"}),
            "");
  EXPECT_TRUE(WaitUntil(
      [&] { return client->StringProperty(*window, "_NET_STARTUP_ID") == "panel-2_TIME4343"; }));
}

// Platform data that no launcher gives, to Activate and to ActivateAction: the caller gets an
// error that does not repeat it, the program runs on, and nothing of it reaches the window
// manager.
class BadPlatformDataOnX11 : public WithASessionBus,
                             public testing::WithParamInterface<std::string> {};

TEST_P(BadPlatformDataOnX11, IsRefusedAndNeverReachesTheWindowManager) {
  StartWindowManager();
  Start();
  ASSERT_TRUE(bus.WaitForName(SIXTEEN_APP_ID)) << program->Stderr();
  // A launcher's startup id first: the window manager has that one.
  ASSERT_EQ(bus.CallForError(SIXTEEN_APP_ID, "/invalid/example/sixteen",
                             "org.freedesktop.Application.Activate",
                             {"{'desktop-startup-id': <'panel-1_TIME42'>}"}),
            "");
  ASSERT_TRUE(WaitUntil(
      [&] { return client->StringProperty(*window, "_NET_STARTUP_ID") == "panel-1_TIME42"; }));
  ExpectEachRefused(bus, GetParam(), *program);
  ASSERT_TRUE(client->Ping(*window));
  EXPECT_EQ(client->StringProperty(*window, "_NET_STARTUP_ID"), "panel-1_TIME42");
  EXPECT_EQ(Title(), kTitle) << "an action ran with platform data it refused";
  EXPECT_EQ(program->Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Calls, BadPlatformDataOnX11,
                         testing::Values("Activate", "ActivateAction"));

// Where the bus refuses the program its name, the X lock still keeps to one window.
class OnABusThatRefusesTheName : public ProgramOnDisplay {
 protected:
  void SetUp() override {
    ProgramOnDisplay::SetUp();
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.Address();
  }

  x11test::SessionBus bus{{SIXTEEN_APP_ID}};
};

TEST_F(OnABusThatRefusesTheName, ASecondStartEndsWithStatusZero) {
  Start();
  client->Unmap(*window);
  ASSERT_TRUE(WaitUntil([&] { return !client->Viewable(*window); }));
  // It says that the bus refused it the name, as the first did.
  ASSERT_NO_FATAL_FAILURE(ExpectSecondStartEnds(Environment(), false));
  EXPECT_TRUE(WaitUntil([&] { return client->Viewable(*window); }));
  EXPECT_EQ(client->FindWindows("sixteen"), std::vector<xcb_window_t>{*window});
  EXPECT_TRUE(program->Running());
}

}  // namespace
