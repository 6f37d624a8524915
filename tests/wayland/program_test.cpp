#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "program_ends.hpp"
#include "weston_fixture.hpp"

// The program as a native client of a weston of its own, its clock started by the portal's F5.
class OnWayland : public ProgramOnWeston {
 protected:
  void StartWithTheClockRunning() {
    // With its hot keys bound, so that what the program says of ending is all it says.
    portal.Start({"--case", "success"});
    Start();
    ASSERT_TRUE(portal.Logged("Responded BindShortcuts")) << program->Stderr();
    ASSERT_TRUE(portal.Send("Activated", "ours", "F5"));
    ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();
  }
  void LoseDisplay() { weston.Kill(); }

 public:
  // Broken, or ended with an error.
  static constexpr const char* kLostDisplay = "sixteen: the connection to the Wayland compositor ";
};

INSTANTIATE_TYPED_TEST_SUITE_P(Wayland, ProgramEnds, OnWayland);

namespace {

using namespace std::chrono_literals;

using WaylandProgram = ProgramOnWeston;

TEST_F(WaylandProgram, OpensANativeWaylandWindowWithItsTitle) {
  Start();
  EXPECT_EQ(Title(), kTitle);
  EXPECT_TRUE(program->Running()) << program->Stderr();
}

// Qt draws the frame itself on a compositor without server-side decorations; without the frame,
// the window's geometry is the client area. (No position: a Wayland client has none to set.)
TEST_F(WaylandProgram, HasTheDesignedClientArea) {
  Start({{"QT_WAYLAND_DISABLE_WINDOWDECORATION", "1"}});
  ASSERT_TRUE(x11test::WaitUntil([&] { return Window().width != 0; }));
  EXPECT_EQ(Window().width, 1059);
  EXPECT_EQ(Window().height, 744);
}

// The hot keys of a native Wayland window come from the desktop portal: an Activated deals and
// starts the clock, the next F6 freezes the title.
TEST_F(WaylandProgram, DealsOnThePortalsF5AndFreezesOnItsF6) {
  portal.Start({"--case", "success"});
  Start();
  ASSERT_TRUE(portal.Logged("Responded BindShortcuts")) << program->Stderr();
  // weston has no xdg-foreign exporter to name the window by: the portal is given no parent.
  const std::vector<std::string> log = portal.Log();
  const auto bind = std::find_if(log.begin(), log.end(), [](const std::string& line) {
    return line.starts_with("BindShortcuts ");
  });
  ASSERT_NE(bind, log.end());
  EXPECT_TRUE(bind->ends_with(" parent_window=")) << *bind;
  ASSERT_TRUE(portal.Send("Activated", "ours", "F5"));
  ASSERT_TRUE(
      x11test::WaitUntil([&] { return ProgramOnDisplay::ElapsedIn(Title()) == "00:00:01"; }, 5s))
      << Title();
  ASSERT_TRUE(portal.Send("Activated", "ours", "F6"));
  std::this_thread::sleep_for(300ms);
  // Frozen: were the clock still running, the seconds would move on within this wait.
  const std::string frozen = Title();
  EXPECT_EQ(frozen.rfind(kRunning, 0), 0U) << frozen;
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(Title(), frozen);
  EXPECT_EQ(program->Stderr(), "");
}

// weston's test module taps F5 the moment the window first has the keyboard focus, just after
// its first frame and while the portal is still being asked for the keys: the window's own key
// deals, once.
class WaylandProgramPressedAtOnce : public ProgramOnWeston {
 protected:
  WaylandProgramPressedAtOnce() : ProgramOnWeston({{"SIXTEEN_WESTON_F5_ON_FOCUS", "1"}}) {}
};

TEST_F(WaylandProgramPressedAtOnce, DealsOnceOnAnF5AsSoonAsItHasTheFocus) {
  portal.Start({"--case", "success"});
  Start();
  ASSERT_TRUE(TitleStartsWith(kRunning)) << Title() << "; stderr: " << program->Stderr();
  // A second deal would write the base title again.
  EXPECT_FALSE(x11test::WaitUntil([&] { return Title() == kTitle; }, 1500ms));
  ASSERT_TRUE(portal.Logged("Responded BindShortcuts")) << program->Stderr();
  EXPECT_EQ(program->Stderr(), "");
}

TEST_F(WaylandProgram, ClosedByTheCompositorEndsWithStatusZero) {
  Start();
  weston.CloseWindows();
  const auto status = program->Wait(10s);
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0) << program->Stderr();
}

}  // namespace
