#include <sys/wait.h>

#include <memory>
#include <string>
#include <vector>

#include "program_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using x11test::WaitUntil;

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

  x11test::Process second({SIXTEEN_PROGRAM}, Environment());
  const auto status = second.Wait(20s);
  ASSERT_TRUE(status.has_value()) << "the second start still runs";
  ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(second.Stderr(), "");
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

}  // namespace
