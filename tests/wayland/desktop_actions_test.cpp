#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bad_platform_data.hpp"
#include "weston_fixture.hpp"

namespace {

using namespace std::chrono_literals;

const std::string kObjectPath = "/invalid/example/sixteen";

// The program in a Wayland session whose desktop offers it no global keys (no portal), as on
// sway: the desktop's own key bindings run its actions on the session bus.
class DesktopActions : public ProgramOnWeston {
 protected:
  // Runs `gapplication action ID name` as a key binding of the desktop does; its exit status.
  int RunAction(const std::string& name) {
    x11test::Process action({"gapplication", "action", SIXTEEN_APP_ID, name}, Environment());
    const auto status = action.Wait(20s);
    return status.has_value() && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  }

  std::string CallForError(const std::string& method, const std::vector<std::string>& arguments) {
    return bus.CallForError(SIXTEEN_APP_ID, kObjectPath, "org.freedesktop.Application." + method,
                            arguments);
  }

  // Starts the program again in the same session and waits for that start to end.
  std::optional<int> StartAgain(std::unique_ptr<x11test::Process>& again,
                                const std::map<std::string, std::string>& extra = {}) {
    auto environment = Environment();
    for (const auto& [name, value] : extra) {
      environment[name] = value;
    }
    again =
        std::make_unique<x11test::Process>(std::vector<std::string>{SIXTEEN_PROGRAM}, environment);
    return again->Wait(30s);
  }
};

TEST_F(DesktopActions, DealDealsAndStartsTheStopwatchAndStopStopsIt) {
  Start();
  ASSERT_TRUE(bus.WaitForName(SIXTEEN_APP_ID)) << program->Stderr();
  ASSERT_EQ(RunAction("deal"), 0);
  ASSERT_TRUE(
      x11test::WaitUntil([&] { return ProgramOnDisplay::ElapsedIn(Title()) == "00:00:01"; }, 5s))
      << Title();
  ASSERT_EQ(RunAction("stop"), 0);
  std::this_thread::sleep_for(300ms);
  const std::string frozen = Title();
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(Title(), frozen);
  // Deal again: the stopwatch starts anew from nothing.
  ASSERT_EQ(RunAction("deal"), 0);
  EXPECT_TRUE(TitleStartsWith(kRunning + "00:00:00")) << Title();
  EXPECT_TRUE(program->Running());
}

// A call the interface does not take, and the error it is answered with.
struct BadCall {
  const char* name;
  const char* method;
  std::vector<std::string> arguments;
  const char* error;
};

void PrintTo(const BadCall& c, std::ostream* os) { *os << c.name; }

const BadCall kBadCalls[] = {
    {"UnknownAction",
     "ActivateAction",
     {"'shuffle'", "[]", "{}"},
     "org.freedesktop.DBus.Error.InvalidArgs"},
    {"ActionWithAParameter",
     "ActivateAction",
     {"'deal'", "[<'now'>]", "{}"},
     "org.freedesktop.DBus.Error.InvalidArgs"},
    {"ActionWithoutItsOtherArguments",
     "ActivateAction",
     {"'deal'"},
     "org.freedesktop.DBus.Error.InvalidArgs"},
    {"ActivateWithoutItsPlatformData", "Activate", {}, "org.freedesktop.DBus.Error.InvalidArgs"},
    {"Open", "Open", {"['file:///etc/hostname']", "{}"}, "org.freedesktop.DBus.Error.NotSupported"},
    {"UnknownMethod", "Quit", {}, "org.freedesktop.DBus.Error.UnknownMethod"},
};

class BadCaller : public DesktopActions, public testing::WithParamInterface<BadCall> {};

// Each gets its error; nothing changes, and the program runs on and still takes a good call.
TEST_P(BadCaller, GetsItsErrorAndChangesNothing) {
  Start();
  ASSERT_TRUE(bus.WaitForName(SIXTEEN_APP_ID)) << program->Stderr();
  EXPECT_EQ(CallForError(GetParam().method, GetParam().arguments), GetParam().error);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Title(), kTitle);
  EXPECT_TRUE(program->Running());
  EXPECT_EQ(CallForError("ActivateAction", {"'deal'", "[]", "{}"}), "");
  EXPECT_TRUE(TitleStartsWith(kRunning)) << Title();
}

INSTANTIATE_TEST_SUITE_P(Calls, BadCaller, testing::ValuesIn(kBadCalls),
                         [](const testing::TestParamInfo<BadCall>& info) {
                           return std::string(info.param.name);
                         });

// Platform data that no launcher gives, to Activate and to ActivateAction: the caller gets an
// error that does not repeat it, and the program runs on as it was.
class BadPlatformDataOnWayland : public DesktopActions,
                                 public testing::WithParamInterface<std::string> {};

TEST_P(BadPlatformDataOnWayland, IsRefused) {
  Start();
  ASSERT_TRUE(bus.WaitForName(SIXTEEN_APP_ID)) << program->Stderr();
  ExpectEachRefused(bus, GetParam(), *program);
  // A good call after them is answered, and is the first to change anything.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Title(), kTitle) << "an action ran with platform data it refused";
  EXPECT_EQ(CallForError("ActivateAction",
                         {"'deal'", "[]", "{'activation-token': <'token-of-the-desktop'>}"}),
            "");
  EXPECT_TRUE(TitleStartsWith(kRunning)) << Title();
}

INSTANTIATE_TEST_SUITE_P(Calls, BadPlatformDataOnWayland,
                         testing::Values("Activate", "ActivateAction"));

// A caller's text is repeated in an error only so far: an action name of a megabyte is not sent
// back whole.
TEST_F(DesktopActions, AnErrorRepeatsOnlyTheStartOfAHugeName) {
  Start();
  ASSERT_TRUE(bus.WaitForName(SIXTEEN_APP_ID)) << program->Stderr();
  const std::string error = bus.CallApplication({"ActivateAction", "long:1048576"});
  EXPECT_TRUE(
      error.starts_with("org.freedesktop.DBus.Error.InvalidArgs\tSixteen has no action aaa"))
      << error.substr(0, 200);
  EXPECT_LT(error.size(), 200U);
  EXPECT_TRUE(program->Running());
}

// org.freedesktop.Application has no properties, and the standard Properties interface says so.
TEST_F(DesktopActions, PropertiesAnswerAsForAnInterfaceWithNone) {
  Start();
  ASSERT_TRUE(bus.WaitForName(SIXTEEN_APP_ID)) << program->Stderr();
  const auto properties = [&](const std::string& method, const std::vector<std::string>& args) {
    return bus.CallForError(SIXTEEN_APP_ID, kObjectPath,
                            "org.freedesktop.DBus.Properties." + method, args);
  };
  EXPECT_EQ(properties("GetAll", {"'org.freedesktop.Application'"}), "");
  EXPECT_EQ(properties("Get", {"'org.freedesktop.Application'", "'Name'"}),
            "org.freedesktop.DBus.Error.UnknownProperty");
  EXPECT_EQ(properties("Set", {"'org.freedesktop.Application'", "'Name'", "<'x'>"}),
            "org.freedesktop.DBus.Error.UnknownProperty");
  EXPECT_EQ(properties("GetAll", {"'org.example.Nothing'"}),
            "org.freedesktop.DBus.Error.UnknownInterface");
  EXPECT_TRUE(program->Running());
}

TEST_F(DesktopActions, ASecondStartBringsTheRunningOneForwardAndEndsWithStatusZero) {
  Start();
  ASSERT_TRUE(bus.WaitForName(SIXTEEN_APP_ID)) << program->Stderr();
  std::unique_ptr<x11test::Process> again;
  const auto status = StartAgain(again, {{"XDG_ACTIVATION_TOKEN", "token-of-the-launcher"}});
  ASSERT_TRUE(status.has_value()) << "the second start still runs";
  ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(again->Stderr(), "");
  EXPECT_EQ(weston.CountToplevels(SIXTEEN_APP_ID), 1U);
  EXPECT_TRUE(program->Running());
  // The one window still has the actions.
  ASSERT_EQ(RunAction("deal"), 0);
  EXPECT_TRUE(TitleStartsWith(kRunning)) << Title();
}

// The bus frees the name with its owner: a crash leaves nothing behind that stops a new start.
TEST_F(DesktopActions, AStartAfterTheRunningOneCrashedRuns) {
  Start();
  ASSERT_TRUE(bus.WaitForName(SIXTEEN_APP_ID)) << program->Stderr();
  program->Signal(SIGKILL);
  program->Wait();
  auto again =
      std::make_unique<x11test::Process>(std::vector<std::string>{SIXTEEN_PROGRAM}, Environment());
  // It runs: its window is up and its message loop says where the keys work. (The compositor's
  // log cannot tell its window from the crashed one's, whose client address it may reuse.)
  ASSERT_TRUE(x11test::WaitUntil([&] { return !again->Stderr().empty(); }, 20s))
      << "the new start shows nothing";
  EXPECT_TRUE(again->Stderr().starts_with(
      "sixteen: global hot keys are unavailable on the wayland platform: there is no desktop "
      "portal; F5 and F6 work in Sixteen's window; to have them anywhere, run sixteen-keys, or "
      "bind F5 to "
      "\"gapplication action invalid.example.sixteen deal\""))
      << again->Stderr();
  // The name is the new one's: the old one's went with it.
  ASSERT_TRUE(bus.WaitForName(SIXTEEN_APP_ID)) << again->Stderr();
  EXPECT_EQ(RunAction("deal"), 0);
  EXPECT_TRUE(again->Running());
}

// One that hangs holds its name but does not answer: a new start runs after all, and says why.
TEST_F(DesktopActions, AStartWhileTheRunningOneHangsRuns) {
  Start();
  ASSERT_TRUE(bus.WaitForName(SIXTEEN_APP_ID)) << program->Stderr();
  program->Signal(SIGSTOP);
  auto again =
      std::make_unique<x11test::Process>(std::vector<std::string>{SIXTEEN_PROGRAM}, Environment());
  EXPECT_TRUE(x11test::WaitUntil([&] { return weston.CountToplevels(SIXTEEN_APP_ID) == 2; }, 30s))
      << again->Stderr();
  EXPECT_TRUE(again->Running());
  // In one line, which is the first.
  EXPECT_TRUE(again->Stderr().starts_with(
      "sixteen: the running Sixteen does not answer on the session bus; this one runs beside "
      "it\n"))
      << again->Stderr();
  program->Signal(SIGCONT);
}

}  // namespace
