#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "x11_harness.hpp"

namespace {

using namespace std::chrono_literals;
using x11test::WaitUntil;

const std::string kTitle = "F5刷新F6停止计时";
const std::string kRunning = "F5刷新F6停止计时     耗时：";

struct ChildWindow {
  std::string className;
  int left;
  int top;
  int width;
  int height;
  std::string text;
};

// What the window probe tells about a top-level window, read from inside Wine.
struct Probe {
  bool found = false;
  std::string title;
  int clientWidth = 0;
  int clientHeight = 0;
  std::vector<ChildWindow> children;
  std::string foreground;
  int focus = -1;

  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const ChildWindow& child : children) {
      captions.push_back(child.text);
    }
    return captions;
  }
};

Probe ParseProbe(const std::string& report) {
  Probe probe;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    // The C runtime of a Windows program ends lines in CR LF.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "title") {
      probe.found = true;
      probe.title = line.substr(kind.size() + 1);
    } else if (kind == "client") {
      fields >> probe.clientWidth >> probe.clientHeight;
    } else if (kind == "child") {
      ChildWindow child{};
      fields >> child.className >> child.left >> child.top >> child.width >> child.height;
      std::getline(fields >> std::ws, child.text);
      probe.children.push_back(child);
    } else if (kind == "foreground") {
      fields >> probe.foreground;
    } else if (kind == "focus") {
      fields >> probe.focus;
    }
  }
  return probe;
}

// An own Xvfb and the build tree's Wine prefix, with every Wine program ended afterwards.
class WineDesktop : public testing::Test {
 protected:
  void SetUp() override { client = std::make_unique<x11test::Client>(xvfb.Display()); }

  void TearDown() override {
    helpers.clear();
    program.reset();
    // The prefix's desktop keeps this test's display: end it with the server.
    x11test::Process stop({SIXTEEN_WINESERVER, "-k"}, Environment());
    stop.Wait(30s);
    x11test::Process wait({SIXTEEN_WINESERVER, "-w"}, Environment());
    wait.Wait(30s);
  }

  std::map<std::string, std::string> Environment() const {
    // en-US has the long time pattern h:mm:ss tt.
    return {{"DISPLAY", xvfb.Display()}, {"WINEPREFIX", SIXTEEN_WINE_PREFIX},
            {"WINEDEBUG", "-all"},       {"WINEDLLOVERRIDES", "mscoree,mshtml="},
            {"LANG", "en_US.UTF-8"},     {"LC_ALL", ""}};
  }

  x11test::Process& Wine(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{SIXTEEN_WINE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return *helpers.emplace_back(std::make_unique<x11test::Process>(argv, Environment()));
  }

  // Starts the program and waits for its window with the first title.
  void StartProgram() {
    program = std::make_unique<x11test::Process>(
        std::vector<std::string>{SIXTEEN_WINE, SIXTEEN_WINDOWS_PROGRAM}, Environment());
    // Wine takes its time on a fresh server.
    window = client->WaitForWindow("sixteen.exe", 90s);
    ASSERT_TRUE(window.has_value()) << "no window; stderr: " << program->Stderr();
    ASSERT_TRUE(WaitUntil([&] { return Title() == kTitle; })) << Title();
  }

  Probe ProbeWindow(const std::string& windowClass) {
    x11test::Process& probe = Wine({SIXTEEN_WINDOW_PROBE, windowClass});
    probe.Wait(60s);
    return ParseProbe(probe.Stderr());
  }

  // Gives the keyboard focus to another program's window, as a window manager would.
  void Focus(xcb_window_t other) {
    xcb_set_input_focus(client->Connection(), XCB_INPUT_FOCUS_POINTER_ROOT, other,
                        XCB_CURRENT_TIME);
    client->Sync();
  }

  std::string Title() const { return client->Title(*window); }

  x11test::Xvfb xvfb{1600, 1000};
  std::unique_ptr<x11test::Client> client;
  std::unique_ptr<x11test::Process> program;
  std::vector<std::unique_ptr<x11test::Process>> helpers;
  std::optional<xcb_window_t> window;
};

std::set<std::string> Numbers() {
  std::set<std::string> numbers;
  for (int n = 1; n <= 16; ++n) {
    numbers.insert(std::to_string(n));
  }
  return numbers;
}

TEST_F(WineDesktop, OpensTheDesignedWindowWithSixteenNumberedButtons) {
  StartProgram();
  const x11test::Geometry geometry = client->WindowGeometry(*window);
  EXPECT_EQ(geometry.width, 1059);
  EXPECT_EQ(geometry.height, 744);
  const Probe probe = ProbeWindow("SixteenForm");
  ASSERT_TRUE(probe.found);
  EXPECT_EQ(probe.title, kTitle);
  EXPECT_EQ(probe.clientWidth, 1059);
  EXPECT_EQ(probe.clientHeight, 744);
  ASSERT_EQ(probe.children.size(), 16U);
  for (const ChildWindow& child : probe.children) {
    EXPECT_EQ(child.className, "Button");
  }
  const auto captions = probe.Captions();
  EXPECT_EQ(std::set<std::string>(captions.begin(), captions.end()), Numbers());
  client->Screenshot(client->Root(), std::string(SIXTEEN_ARTIFACTS) + "/wine_window.png");
}

TEST_F(WineDesktop, HotKeysReachTheProgramWhileNotepadHasTheFocus) {
  StartProgram();
  const auto before = ProbeWindow("SixteenForm").Captions();
  Wine({"notepad"});
  const auto notepad = client->WaitForWindow("notepad.exe", 60s);
  ASSERT_TRUE(notepad.has_value());
  Focus(*notepad);
  ASSERT_TRUE(WaitUntil([&] { return ProbeWindow("Notepad").foreground == "Notepad"; }, 30s));

  client->Tap(x11test::kF5);
  ASSERT_TRUE(WaitUntil([&] { return Title().rfind(kRunning, 0) == 0; }, 5s)) << Title();
  EXPECT_NE(ProbeWindow("SixteenForm").Captions(), before);
  ASSERT_TRUE(WaitUntil([&] { return Title() == kRunning + "0:00:01"; }, 10s)) << Title();

  client->Tap(x11test::kF6);
  std::this_thread::sleep_for(300ms);
  // Frozen: were the clock still running, the seconds would move on within this wait.
  const std::string frozen = Title();
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(Title(), frozen);
  // Notepad writes the date and time on F5; the key never reached it.
  const Probe editor = ProbeWindow("Notepad");
  ASSERT_FALSE(editor.children.empty());
  EXPECT_EQ(editor.children.front().text, "");
}

TEST_F(WineDesktop, TabAndShiftTabMoveTheFocusBetweenTheButtonsAndEnterOrSpaceChangeNothing) {
  StartProgram();
  Focus(*window);
  ASSERT_TRUE(WaitUntil([&] { return ProbeWindow("SixteenForm").focus >= 0; }, 30s))
      << "no button has the focus";
  const Probe start = ProbeWindow("SixteenForm");
  // From the last button Tab wraps around to the first.
  const int next = (start.focus + 1) % 16;
  client->Tap(x11test::kTab);
  ASSERT_TRUE(WaitUntil([&] { return ProbeWindow("SixteenForm").focus == next; }, 10s))
      << "focus stays on button " << ProbeWindow("SixteenForm").focus;
  client->Tap(x11test::kTab, {x11test::kShiftL});
  ASSERT_TRUE(WaitUntil([&] { return ProbeWindow("SixteenForm").focus == start.focus; }, 10s))
      << "focus on button " << ProbeWindow("SixteenForm").focus;

  // Input is handled in order: once the Tab after them has moved the focus, Enter and Space
  // have been handled too.
  client->Tap(x11test::kReturn);
  client->Tap(x11test::kSpace);
  client->Tap(x11test::kTab);
  ASSERT_TRUE(WaitUntil([&] { return ProbeWindow("SixteenForm").focus == next; }, 10s));
  const Probe after = ProbeWindow("SixteenForm");
  EXPECT_TRUE(program->Running());
  EXPECT_EQ(after.title, kTitle);
  EXPECT_EQ(after.Captions(), start.Captions());
}

TEST_F(WineDesktop, F5TakenByAnotherProgramIsReportedOnceAndTheProgramKeepsRunning) {
  x11test::Process& holder = Wine({SIXTEEN_HOTKEY_HOLDER});
  ASSERT_TRUE(
      WaitUntil([&] { return holder.Stderr().find("registered") != std::string::npos; }, 60s))
      << holder.Stderr();
  StartProgram();
  const std::string report = "F5 is already taken by another program";
  ASSERT_TRUE(WaitUntil([&] { return program->Stderr().find(report) != std::string::npos; }))
      << program->Stderr();
  client->Tap(x11test::kF5);
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(program->Running());
  EXPECT_EQ(Title(), kTitle);
  const std::string errors = program->Stderr();
  EXPECT_EQ(errors.find(report), errors.rfind(report)) << errors;
  EXPECT_EQ(ProbeWindow("SixteenForm").children.size(), 16U);
}

}  // namespace
