#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "program_fixture.hpp"

namespace {

using namespace std::chrono_literals;

xcb_atom_t Intern(xcb_connection_t* c, const char* name) {
  auto* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// Asks the window to close, as a window manager's close button does.
void RequestClose(x11test::Client& client, xcb_window_t window) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Intern(client.Connection(), "WM_PROTOCOLS");
  event.data.data32[0] = Intern(client.Connection(), "WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(client.Connection(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&event));
  client.Sync();
}

using Program = ProgramOnDisplay;

TEST_F(Program, OpensItsWindowWithTheDesignedClientArea) {
  Start();
  const x11test::Geometry g = client->WindowGeometry(*window);
  EXPECT_EQ(g.width, 1059);
  EXPECT_EQ(g.height, 744);
  EXPECT_EQ(g.x, 380);
  EXPECT_EQ(g.y, 62);
  client->Screenshot(*window, SIXTEEN_ARTIFACTS "/sixteen.png");
}

TEST_F(Program, ClosingTheWindowEndsWithStatusZero) {
  Start();
  RequestClose(*client, *window);
  const auto status = program->Wait(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

struct NoDisplayCase {
  const char* display;  // empty: unset
  const char* named;    // what the line must name
};

class NoDisplay : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, OneLineOnStderrAndStatusOne) {
  const NoDisplayCase& c = GetParam();
  x11test::Process program(
      {SIXTEEN_PROGRAM},
      {{"DISPLAY", c.display}, {"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", ""}});
  const auto status = program.Wait(10s);
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status)) << "not a clean exit: status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  const std::string err = program.Stderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(c.named), std::string::npos) << err;
  EXPECT_EQ(err.rfind("sixteen: ", 0), 0U) << err;
}

INSTANTIATE_TEST_SUITE_P(Cases, NoDisplay,
                         testing::Values(NoDisplayCase{"", "DISPLAY is not set"},
                                         NoDisplayCase{":987", "':987'"}));

}  // namespace
