#include <sys/wait.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "program_fixture.hpp"

namespace {

using namespace std::chrono_literals;

using Program = ProgramOnDisplay;

TEST_F(Program, OpensItsWindowWithTheDesignedClientArea) {
  Start();
  const x11test::Geometry g = client->WindowGeometry(*window);
  EXPECT_EQ(g.width, 1059);
  EXPECT_EQ(g.height, 744);
  EXPECT_EQ(g.x, 380);
  EXPECT_EQ(g.y, 62);
  auto icons = client->IconWidths(*window);
  std::sort(icons.begin(), icons.end());
  EXPECT_EQ(icons, (std::vector<int>{16, 24, 32, 48, 256}));
  client->Screenshot(*window, SIXTEEN_ARTIFACTS "/sixteen.png");
}

TEST_F(Program, ClosingTheWindowEndsWithStatusZero) {
  Start();
  client->RequestClose(*window);
  const auto status = program->Wait(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

class ProgramSignalled : public ProgramOnDisplay, public testing::WithParamInterface<int> {};

// A session's log-out (SIGTERM) and Ctrl+C in a terminal (SIGINT) end it as a close does.
TEST_P(ProgramSignalled, EndsWithStatusZero) {
  Start();
  client->Tap(x11test::kF5);
  ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();
  program->Signal(GetParam());
  const auto status = program->Wait(10s);
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(program->Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignalled, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

TEST_F(Program, LosingTheDisplayEndsWithOneLineAndNoCoreDump) {
  Start();
  client->Tap(x11test::kF5);
  ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();
  const auto killed = std::chrono::steady_clock::now();
  xvfb.Kill();
  const auto status = program->Wait(10s);
  ASSERT_TRUE(status.has_value()) << "still running 10 s after its display went away";
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - killed);
  RecordProperty("exit_after_ms", static_cast<int>(took.count()));
  ASSERT_FALSE(WIFSIGNALED(*status))
      << "ended by signal " << WTERMSIG(*status) << " (" << strsignal(WTERMSIG(*status)) << ")";
  ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
  EXPECT_NE(WEXITSTATUS(*status), 0);
  const std::string err = program->Stderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind("sixteen: ", 0), 0U) << err;
}

struct NoDisplayCase {
  const char* waylandDisplay;  // empty: unset
  const char* display;         // empty: unset
  const char* runtimeDir;      // XDG_RUNTIME_DIR; empty: unset
  const char* named;           // what the line must name

  friend void PrintTo(const NoDisplayCase& c, std::ostream* os) {
    *os << "WAYLAND_DISPLAY='" << c.waylandDisplay << "' DISPLAY='" << c.display
        << "' XDG_RUNTIME_DIR='" << c.runtimeDir << "'";
  }
};

class NoDisplay : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, OneLineOnStderrAndStatusOne) {
  const NoDisplayCase& c = GetParam();
  x11test::Process program({SIXTEEN_PROGRAM}, {{"DISPLAY", c.display},
                                               {"QT_QPA_PLATFORM", ""},
                                               {"WAYLAND_DISPLAY", c.waylandDisplay},
                                               {"XDG_RUNTIME_DIR", c.runtimeDir}});
  const auto status = program.Wait(10s);
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status)) << "not a clean exit: status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  const std::string err = program.Stderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(c.named), std::string::npos) << err;
  EXPECT_EQ(err.rfind("sixteen: ", 0), 0U) << err;
}

// Every platform tried is named: Wayland first when a session names one, then X11.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoDisplay,
    testing::Values(
        NoDisplayCase{"", "", "", "cannot open a display: WAYLAND_DISPLAY and DISPLAY are not set"},
        NoDisplayCase{"", ":987", "/tmp",
                      "WAYLAND_DISPLAY is not set and DISPLAY ':987' does not answer"},
        NoDisplayCase{"sixteen-none", "", "/tmp",
                      "WAYLAND_DISPLAY 'sixteen-none' does not answer and DISPLAY is not set"},
        NoDisplayCase{"/tmp/sixteen-none", "", "",
                      "WAYLAND_DISPLAY '/tmp/sixteen-none' does not answer"},
        NoDisplayCase{
            "sixteen-none", "", "",
            "WAYLAND_DISPLAY 'sixteen-none' is not a path and XDG_RUNTIME_DIR is not set"},
        NoDisplayCase{"sixteen-none", ":987", "/tmp",
                      "WAYLAND_DISPLAY 'sixteen-none' does not answer and DISPLAY ':987' does "
                      "not answer"}));

}  // namespace
