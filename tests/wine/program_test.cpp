#include <gtest/gtest.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <filesystem>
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
struct ScreenBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool Contains(const ScreenBox& inner) const {
    return inner.left >= left && inner.top >= top && inner.left + inner.width <= left + width &&
           inner.top + inner.height <= top + height;
  }
  std::string Text() const {
    return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(left) + "+" +
           std::to_string(top);
  }
};

struct Probe {
  bool found = false;
  std::string title;
  int clientWidth = 0;
  int clientHeight = 0;
  ScreenBox window;
  ScreenBox workArea;
  std::vector<ChildWindow> children;
  std::string foreground;
  int focus = -1;
  bool iconic = false;
  int windows = 0;
  // What the window's accessible object says, when the probe asked for it.
  long accessibleResult = -1;
  std::string accessibleName;
  std::string accessibleDescription;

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
    } else if (kind == "window") {
      fields >> probe.window.left >> probe.window.top >> probe.window.width >> probe.window.height;
    } else if (kind == "workarea") {
      fields >> probe.workArea.left >> probe.workArea.top >> probe.workArea.width >>
          probe.workArea.height;
    } else if (kind == "child") {
      ChildWindow child{};
      fields >> child.className >> child.left >> child.top >> child.width >> child.height;
      std::getline(fields >> std::ws, child.text);
      probe.children.push_back(child);
    } else if (kind == "foreground") {
      fields >> probe.foreground;
    } else if (kind == "focus") {
      fields >> probe.focus;
    } else if (kind == "iconic") {
      fields >> probe.iconic;
    } else if (kind == "windows") {
      fields >> probe.windows;
    } else if (kind == "accessible") {
      fields >> probe.accessibleResult;
    } else if (kind == "accname") {
      std::getline(fields >> std::ws, probe.accessibleName);
    } else if (kind == "accdescription") {
      std::getline(fields >> std::ws, probe.accessibleDescription);
    }
  }
  return probe;
}

// An own Xvfb and the build tree's Wine prefix, with every Wine program ended afterwards.
class WineDesktop : public testing::Test {
 protected:
  // On a screen of width x height pixels.
  explicit WineDesktop(int width = 1600, int height = 1000) : xvfb(width, height) {}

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
    return {{"DISPLAY", xvfb.Display()},
            {"WINEPREFIX", SIXTEEN_WINE_PREFIX},
            {"TMPDIR", SIXTEEN_WINE_PREFIX "/tmp"},
            {"WINEDEBUG", "-all"},
            {"WINEDLLOVERRIDES", "mscoree,mshtml="},
            {"LANG", "en_US.UTF-8"},
            {"LC_ALL", ""}};
  }

  x11test::Process& Wine(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{SIXTEEN_WINE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return *helpers.emplace_back(std::make_unique<x11test::Process>(argv, Environment()));
  }

  // Starts the program and waits for its window with the first title.
  void StartProgram() {
    std::map<std::string, std::string> environment = Environment();
    for (const auto& [name, value] : programEnvironment) {
      environment[name] = value;
    }
    program = std::make_unique<x11test::Process>(
        std::vector<std::string>{SIXTEEN_WINE, SIXTEEN_WINDOWS_PROGRAM}, environment);
    // Wine takes its time on a fresh server.
    window = client->WaitForWindow("sixteen.exe", 90s);
    ASSERT_TRUE(window.has_value())
        << "no window; the program " << (program->Running() ? "runs" : "has ended")
        << "; stderr: " << program->Stderr() << "\nWine's processes:\n"
        << WineProcesses();
    ASSERT_TRUE(WaitUntil([&] { return Title() == kTitle; })) << Title();
  }

  // What of Wine runs on the machine, one process a line, for a failure's message.
  static std::string WineProcesses() {
    const x11test::Finished ps =
        x11test::RunToEnd({"ps", "-e", "-o", "pid,ppid,stat,etime,args"}, {});
    std::istringstream lines(ps.stdoutText);
    std::string listed;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("wine") != std::string::npos || line.find(".exe") != std::string::npos) {
        listed += line + "\n";
      }
    }
    return listed;
  }

  // Describes the window of the class; then minimises it or asks it to close if `action` says.
  Probe ProbeWindow(const std::string& windowClass, const std::string& action = {}) {
    std::vector<std::string> arguments{SIXTEEN_WINDOW_PROBE, windowClass};
    if (!action.empty()) {
      arguments.push_back(action);
    }
    x11test::Process& probe = Wine(arguments);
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

  x11test::Xvfb xvfb;
  std::unique_ptr<x11test::Client> client;
  // Set before StartProgram: more of the program's environment, over Environment().
  std::map<std::string, std::string> programEnvironment;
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

// An arrow key pressed on one button, and the button that has the focus afterwards, in board
// order (row by row, four a row; the probe lists the buttons in that order).
struct ArrowCase {
  int from;
  xcb_keysym_t key;
  int to;  // == from: the focus stays at an edge
};

TEST_F(WineDesktop, ArrowKeysMoveTheFocusThroughTheGridAsDrawnAlsoAfterADeal) {
  using x11test::kDown;
  using x11test::kLeft;
  using x11test::kRight;
  using x11test::kUp;
  StartProgram();
  Focus(*window);
  ASSERT_TRUE(WaitUntil([&] { return ProbeWindow("SixteenForm").focus >= 0; }, 30s))
      << "no button has the focus";
  int focus = ProbeWindow("SixteenForm").focus;
  // Input is handled in order, and Tab moves the focus on by one: once the Tab after a key has
  // taken the focus one button on from where the key should have put it, the key did.
  const auto pressThenTab = [&](xcb_keysym_t key, int expected) {
    client->Tap(key);
    client->Tap(x11test::kTab);
    focus = (expected + 1) % 16;
    return WaitUntil([&] { return ProbeWindow("SixteenForm").focus == focus; }, 20s);
  };
  // By Tab or by Shift+Tab, whichever is shorter.
  const auto moveTo = [&](int button) {
    const int forward = (button - focus + 16) % 16;
    for (int i = 0; i < std::min(forward, 16 - forward); ++i) {
      if (forward <= 8) {
        client->Tap(x11test::kTab);
      } else {
        client->Tap(x11test::kTab, {x11test::kShiftL});
      }
    }
    focus = button;
  };
  for (const ArrowCase& c :
       {ArrowCase{0, kUp, 0}, ArrowCase{0, kLeft, 0}, ArrowCase{0, kDown, 4}, ArrowCase{5, kUp, 1},
        ArrowCase{3, kRight, 3}, ArrowCase{3, kDown, 7}, ArrowCase{8, kLeft, 8},
        ArrowCase{9, kRight, 10}, ArrowCase{11, kLeft, 10}, ArrowCase{12, kDown, 12},
        ArrowCase{15, kRight, 15}, ArrowCase{15, kDown, 15}, ArrowCase{15, kUp, 11}}) {
    moveTo(c.from);
    ASSERT_TRUE(pressThenTab(c.key, c.to))
        << "from button " << c.from << " key " << std::hex << c.key << std::dec << " the focus "
        << "went to button " << (ProbeWindow("SixteenForm").focus + 15) % 16 << ", not " << c.to;
  }

  // F5 deals new numbers onto the same buttons: the focus stays on its cell and the arrow keys
  // go on from there.
  moveTo(5);
  ASSERT_TRUE(WaitUntil([&] { return ProbeWindow("SixteenForm").focus == 5; }, 20s));
  const auto before = ProbeWindow("SixteenForm").Captions();
  client->Tap(x11test::kF5);
  ASSERT_TRUE(WaitUntil([&] { return Title().rfind(kRunning, 0) == 0; }, 10s)) << Title();
  const Probe dealt = ProbeWindow("SixteenForm");
  EXPECT_NE(dealt.Captions(), before);
  EXPECT_EQ(dealt.focus, 5);
  EXPECT_TRUE(pressThenTab(kDown, 9)) << "focus on " << ProbeWindow("SixteenForm").focus;
  EXPECT_TRUE(pressThenTab(kLeft, 9)) << "focus on " << ProbeWindow("SixteenForm").focus;
  EXPECT_TRUE(program->Running());
}

// A screen reader's request makes the program annotate its window with a description through
// oleacc, which it loads then. Wine's oleacc takes no annotations (it answers E_NOTIMPL), so the
// description itself cannot be read here; the request must leave the program as it was.
TEST_F(WineDesktop, AScreenReadersRequestForTheWindowLeavesTheProgramWorking) {
  StartProgram();
  const Probe asked = ProbeWindow("SixteenForm", "accessible");
  EXPECT_EQ(asked.accessibleResult, 0);
  EXPECT_EQ(asked.accessibleName, kTitle);
  RecordProperty("accessible_description", asked.accessibleDescription);
  // Asked again, after the first request annotated the window (or tried to).
  EXPECT_EQ(ProbeWindow("SixteenForm", "accessible").accessibleName, kTitle);
  client->Tap(x11test::kF5);
  ASSERT_TRUE(WaitUntil([&] { return Title().rfind(kRunning, 0) == 0; }, 10s)) << Title();
  EXPECT_EQ(ProbeWindow("SixteenForm").children.size(), 16U);
  client->RequestClose(*window);
  const auto status = program->Wait(30s);
  ASSERT_TRUE(status.has_value()) << "still running after it was asked to close";
  ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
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

TEST_F(WineDesktop, SecondStartRestoresTheRunningWindowAndEndsWithStatusZero) {
  StartProgram();
  ProbeWindow("SixteenForm", "minimize");
  ASSERT_TRUE(WaitUntil([&] { return ProbeWindow("SixteenForm").iconic; }, 30s));

  x11test::Process& second = Wine({SIXTEEN_WINDOWS_PROGRAM});
  const auto status = second.Wait(60s);
  ASSERT_TRUE(status.has_value()) << "the second start still runs";
  ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0) << second.Stderr();
  ASSERT_TRUE(WaitUntil([&] { return !ProbeWindow("SixteenForm").iconic; }, 30s))
      << "the running window stays minimised";
  const Probe probe = ProbeWindow("SixteenForm");
  EXPECT_EQ(probe.windows, 1);
  EXPECT_EQ(probe.foreground, "SixteenForm");
  EXPECT_EQ(probe.title, kTitle);
  EXPECT_TRUE(program->Running());
}

// A directory for LOCPATH that holds the UTF-8 locale `name` ("zh_CN"), compiled once into the
// test's build directory; empty if localedef failed. Wine takes the user's language from the C
// library's locale, and a locale that is not installed is none.
std::string CompiledLocales(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(SIXTEEN_ARTIFACTS) / "locales";
  const std::filesystem::path locale = dir / (name + ".UTF-8");
  if (!std::filesystem::exists(locale / "LC_MESSAGES")) {
    const std::filesystem::path partial = dir / (name + ".partial");
    std::filesystem::remove_all(partial);
    std::filesystem::create_directories(dir);
    x11test::Process localedef({"localedef", "-i", name, "-f", "UTF-8", partial.string()}, {});
    if (!localedef.Wait(120s).has_value() || !std::filesystem::exists(partial / "LC_MESSAGES")) {
      return {};
    }
    std::filesystem::rename(partial, locale);
  }
  return dir.string();
}

struct TakenKeysCase {
  std::vector<std::string> keys;
  std::string notice;
  // The user's locale, empty for Environment()'s en_US; the box's title and the program's line
  // on stderr for the first key in its language.
  std::string locale{};
  std::string title = "Sixteen";
  std::string line =
      "sixteen: F5 is already taken by another program; it will not reach this window";

  friend void PrintTo(const TakenKeysCase& c, std::ostream* os) {
    for (const std::string& key : c.keys) {
      *os << key << " ";
    }
    *os << "taken " << c.locale;
  }
};

class TakenKeysNotice : public WineDesktop, public testing::WithParamInterface<TakenKeysCase> {};

TEST_P(TakenKeysNotice, IsOneMessageBoxOverTheRunningBoard) {
  if (!GetParam().locale.empty()) {
    const std::string locales = CompiledLocales(GetParam().locale);
    ASSERT_FALSE(locales.empty()) << "localedef could not make " << GetParam().locale;
    programEnvironment = {{"LOCPATH", locales}, {"LANG", GetParam().locale + ".UTF-8"}};
  }
  std::vector<std::string> holder{SIXTEEN_HOTKEY_HOLDER};
  holder.insert(holder.end(), GetParam().keys.begin(), GetParam().keys.end());
  x11test::Process& holding = Wine(holder);
  ASSERT_TRUE(
      WaitUntil([&] { return holding.Stderr().find("registered") != std::string::npos; }, 60s))
      << holding.Stderr();
  StartProgram();
  Probe box;
  ASSERT_TRUE(WaitUntil([&] { return (box = ProbeWindow("#32770")).found; }, 60s))
      << "no message box; stderr: " << program->Stderr();
  EXPECT_EQ(box.title, GetParam().title);
  const auto texts = box.Captions();
  EXPECT_NE(std::find(texts.begin(), texts.end(), GetParam().notice), texts.end())
      << testing::PrintToString(texts);
  EXPECT_NE(program->Stderr().find(GetParam().line + "\r\n"), std::string::npos)
      << program->Stderr();
  // One box for all the keys: a second would show while this one waits.
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(ProbeWindow("#32770").windows, 1);

  ProbeWindow("#32770", "close");
  ASSERT_TRUE(WaitUntil([&] { return !ProbeWindow("#32770").found; }, 30s));
  EXPECT_TRUE(program->Running());
  EXPECT_EQ(Title(), kTitle);
  EXPECT_EQ(ProbeWindow("SixteenForm").children.size(), 16U);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TakenKeysNotice,
    testing::Values(
        TakenKeysCase{{"F5"},
                      "F5 is already taken by another program; it will not reach this window"},
        TakenKeysCase{
            {"F5", "F6"},
            "F5 and F6 are already taken by other programs; they will not reach this window"},
        TakenKeysCase{{"F5", "F6"},
                      "F5 和 F6 已被其他程序占用，按下时不会传到本窗口",
                      "zh_CN",
                      "十六宫格",
                      "sixteen: F5 已被其他程序占用，按下时不会传到本窗口"},
        // Traditional Chinese has no catalogue: English, not simplified Chinese.
        TakenKeysCase{
            {"F5", "F6"},
            "F5 and F6 are already taken by other programs; they will not reach this window",
            "zh_TW"}),
    [](const testing::TestParamInfo<TakenKeysCase>& info) {
      std::string name;
      for (const std::string& key : info.param.keys) {
        name += key;
      }
      return name + (info.param.locale.empty() ? "" : "In_" + info.param.locale);
    });

}  // namespace

namespace {

struct WineScreenCase {
  int width;
  int height;
  int dpi;

  friend void PrintTo(const WineScreenCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " at " << c.dpi << " dpi";
  }
};

// The program on a screen of a given size and resolution.
class WineScreen : public WineDesktop, public testing::WithParamInterface<WineScreenCase> {
 protected:
  WineScreen() : WineDesktop(GetParam().width, GetParam().height) {}

  void SetUp() override {
    WineDesktop::SetUp();
    SetLogPixels({"add", kDesktopKey, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                  std::to_string(GetParam().dpi), "/f"});
  }

  void TearDown() override {
    // The prefix is shared with the other tests: leave it at the default resolution.
    SetLogPixels({"delete", kDesktopKey, "/v", "LogPixels", "/f"});
    WineDesktop::TearDown();
  }

  // As Windows scales: rounded to the nearest pixel.
  int Scaled(int designed) const { return ((designed * GetParam().dpi) + 48) / 96; }

 private:
  static constexpr const char* kDesktopKey = "HKCU\\Control Panel\\Desktop";

  void SetLogPixels(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"reg"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ASSERT_TRUE(Wine(command).Wait(60s).has_value());
  }
};

TEST_P(WineScreen, WholeFrameIsInTheWorkAreaAndTheDesignedSizeKeptWhereItFits) {
  StartProgram();
  const Probe probe = ProbeWindow("SixteenForm");
  ASSERT_TRUE(probe.found);
  EXPECT_TRUE(probe.workArea.Contains(probe.window))
      << "window " << probe.window.Text() << ", work area " << probe.workArea.Text();
  const int sides = probe.window.width - probe.clientWidth;
  const int bars = probe.window.height - probe.clientHeight;
  // Made smaller only as far as the work area demands.
  EXPECT_EQ(probe.clientWidth, std::min(Scaled(1059), probe.workArea.width - sides));
  EXPECT_EQ(probe.clientHeight, std::min(Scaled(744), probe.workArea.height - bars));
  if (probe.workArea.Contains({380, 62, Scaled(1059) + sides, Scaled(744) + bars})) {
    EXPECT_EQ(probe.window.left, 380);
    EXPECT_EQ(probe.window.top, 62);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, WineScreen,
                         testing::Values(WineScreenCase{1366, 768, 96},
                                         WineScreenCase{1024, 768, 96},
                                         WineScreenCase{800, 600, 96},
                                         WineScreenCase{1920, 1080, 144},
                                         WineScreenCase{1600, 1000, 96}),
                         [](const testing::TestParamInfo<WineScreenCase>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height) + "_" +
                                  std::to_string(info.param.dpi) + "dpi";
                         });

}  // namespace
