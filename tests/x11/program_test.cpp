#include <sys/wait.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "program_ends.hpp"
#include "program_fixture.hpp"

// The program on an Xvfb of its own, its clock started by the X server's F5.
class OnX11 : public ProgramOnDisplay {
 protected:
  void StartWithTheClockRunning() {
    Start();
    client->Tap(x11test::kF5);
    ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();
  }
  void LoseDisplay() { xvfb.Kill(); }

 public:
  static constexpr const char* kLostDisplay = "sixteen: the connection to the X server broke\n";
};

INSTANTIATE_TYPED_TEST_SUITE_P(X11, ProgramEnds, OnX11);

namespace {

using namespace std::chrono_literals;

using Program = ProgramOnDisplay;
using x11test::WaitUntil;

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

TEST_F(Program, WindowDestroyedByAnotherProgramEndsWithOneLineAndStatusOne) {
  Start();
  client->Tap(x11test::kF5);
  ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();
  // As xdotool windowclose does: destroyed, not asked to close.
  xcb_destroy_window(client->Connection(), *window);
  client->Sync();
  const auto status = program->Wait(10s);
  ASSERT_TRUE(status.has_value()) << "still running 10 s after its window was destroyed";
  ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_EQ(program->Stderr(), "sixteen: the window was destroyed by another program\n");
  // The hot keys went with the program: F5 reaches the focused client again.
  client->CreateFocusWindow();
  client->Tap(x11test::kF5);
  ASSERT_TRUE(WaitUntil([&] { return !client->ReceivedKeys().empty(); }, 5s));
  EXPECT_EQ(client->ReceivedKeys(), std::vector<xcb_keysym_t>{x11test::kF5});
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
