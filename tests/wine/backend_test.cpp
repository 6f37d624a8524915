#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "application.hpp"
#include "board_pixels.hpp"
#include "clock.hpp"
#include "due_timer.hpp"
#include "form_impl.hpp"
#include "format_settings.hpp"
#include "hotkeys.hpp"
#include "layout.hpp"
#include "qworker.hpp"
#include "umain.hpp"
#include "utf16.hpp"

namespace {

using namespace std::chrono_literals;
using platform::MonotonicClock;

const std::string kTitle = "F5刷新F6停止计时";
const std::string kRunning = "F5刷新F6停止计时     耗时：";

// Runs the thread's message loop until done() holds or timeout passes; true if it held.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
  const auto end = MonotonicClock::now() + timeout;
  while (!done()) {
    if (MonotonicClock::now() > end) {
      return false;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

void Pump(std::chrono::milliseconds duration) {
  PumpUntil([] { return false; }, duration);
}

class DueTimerDelay : public testing::TestWithParam<std::chrono::milliseconds> {};

TEST_P(DueTimerDelay, NeverFiresBeforeTheDueTime) {
  bool fired = false;
  MonotonicClock::time_point firedAt{};
  platform::DueTimer timer([&] {
    fired = true;
    firedAt = MonotonicClock::now();
  });
  const auto due = MonotonicClock::now() + GetParam();
  timer.Arm(due);
  ASSERT_TRUE(PumpUntil([&] { return fired; }));
  EXPECT_GE(firedAt, due);
}

// Below, at and above the 10 ms the system's timers round up to, and across ticks.
INSTANTIATE_TEST_SUITE_P(Delays, DueTimerDelay,
                         testing::Values(0ms, 1ms, 9ms, 10ms, 16ms, 37ms, 101ms));

TEST(DueTimer, ArmingAgainReplacesTheEarlierTime) {
  int fired = 0;
  platform::DueTimer timer([&] { ++fired; });
  timer.Arm(MonotonicClock::now() + 1h);
  timer.Arm(MonotonicClock::now() + 20ms);
  ASSERT_TRUE(PumpUntil([&] { return fired > 0; }));
  Pump(200ms);
  EXPECT_EQ(fired, 1);
}

TEST(DueTimer, DisarmedTimerNeverFires) {
  bool fired = false;
  platform::DueTimer timer([&] { fired = true; });
  timer.Arm(MonotonicClock::now() + 10ms);
  timer.Disarm();
  Pump(200ms);
  EXPECT_FALSE(fired);
}

TEST(MonotonicClock, NeverGoesBack) {
  auto last = MonotonicClock::now();
  for (int i = 0; i < 100000; ++i) {
    const auto now = MonotonicClock::now();
    ASSERT_GE(now, last);
    last = now;
  }
}

TEST(FormatSettings, ElapsedTimeFollowsTheUsersLongTimePattern) {
  // The test runs with LANG=en_US.UTF-8, which Wine turns into the locale en-US: h:mm:ss tt.
  const auto& settings = platform::FormatSettings();
  EXPECT_EQ(settings.Notation, platform::TimeNotation::Picture);
  EXPECT_EQ(settings.LongTimeFormat, "h:mm:ss tt");
  EXPECT_EQ(platform::FormatDuration(settings.LongTimeFormat, settings.Notation, 7s), "0:00:07");
}

class Caption : public testing::TestWithParam<std::string> {};

TEST_P(Caption, SurvivesTheWayThroughTheWindow) {
  platform::TForm form;
  form.SetCaption(GetParam());
  EXPECT_EQ(form.Caption(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, Caption,
                         testing::Values(std::string(), kTitle, kRunning + "0:00:07",
                                         // Outside the basic plane: a UTF-16 surrogate pair.
                                         std::string("\xF0\x9F\x95\x90")));

TEST(HotKeys, KeyTakenByAnotherWindowIsReportedOnceAndRefused) {
  platform::TForm holder;
  platform::TForm second;
  ASSERT_TRUE(platform::RegisterHotKey(holder, 5, 0, platform::VK_F5));
  testing::internal::CaptureStderr();
  const bool registered = platform::RegisterHotKey(second, 5, 0, platform::VK_F5);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(registered);
  EXPECT_NE(report.find(": F5 is already taken by another program"), std::string::npos) << report;
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
}

struct Child {
  HWND window;
  std::wstring className;
  RECT bounds;
  std::string caption;
  LOGFONTW font;
};

std::vector<Child> Children(HWND window) {
  std::vector<Child> children;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM list) -> BOOL {
        Child found{};
        found.window = child;
        found.className.resize(64);
        found.className.resize(static_cast<std::size_t>(GetClassNameW(
            child, found.className.data(), static_cast<int>(found.className.size()))));
        GetWindowRect(child, &found.bounds);
        MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&found.bounds), 2);
        std::wstring text(16, L'\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(child, text.data(), static_cast<int>(text.size()))));
        found.caption = platform::Utf8(text);
        auto* const font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
        GetObjectW(font, sizeof(found.font), &found.font);
        reinterpret_cast<std::vector<Child>*>(list)->push_back(found);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children;
}

// The board's buttons stand where the layout puts them for the client size, one per cell,
// and carry the numbers 1 to 16.
void ExpectBoardLaidOut(HWND window, const std::vector<Child>& children) {
  RECT client{};
  GetClientRect(window, &client);
  const auto cells = board::Layout(client.right, client.bottom);
  ASSERT_EQ(children.size(), cells.size());
  std::set<std::string> captions;
  for (const auto& cell : cells) {
    const auto child = std::find_if(children.begin(), children.end(), [&](const Child& c) {
      return c.bounds.left == cell.Left && c.bounds.top == cell.Top &&
             c.bounds.right - c.bounds.left == cell.Width &&
             c.bounds.bottom - c.bounds.top == cell.Height;
    });
    ASSERT_NE(child, children.end()) << "no button at " << cell.Left << "," << cell.Top;
    EXPECT_EQ(child->className, L"Button");
    captions.insert(child->caption);
  }
  std::set<std::string> numbers;
  for (int n = 1; n <= 16; ++n) {
    numbers.insert(std::to_string(n));
  }
  EXPECT_EQ(captions, numbers);
}

std::string Title() { return Form_Main->Caption(); }

// The program's main window, made the way the program makes it.
class MainWindow : public testing::Test {
 protected:
  void SetUp() override {
    application.Initialize();
    application.MainFormOnTaskBar = true;
    application.CreateForm(Form_Main);
    window = Form_Main->Native().window;
  }
  void TearDown() override { platform::Workers.Clear(true); }

  platform::TApplication application;
  HWND window = nullptr;
};

TEST_F(MainWindow, OpensAsDesignedWithANumberedBoard) {
  ASSERT_EQ(Form_Main->Native().dpi, platform::kDesignDpi) << "the prefix is not at 96 dpi";
  EXPECT_EQ(Title(), kTitle);
  EXPECT_EQ(Form_Main->ClientWidth(), 1059);
  EXPECT_EQ(Form_Main->ClientHeight(), 744);
  RECT frame{};
  GetWindowRect(window, &frame);
  EXPECT_EQ(frame.left, 380);
  EXPECT_EQ(frame.top, 62);
  EXPECT_NE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
  const auto children = Children(window);
  ExpectBoardLaidOut(window, children);
  for (const Child& child : children) {
    // 60 points at 96 dpi, bold, in the form's family.
    EXPECT_EQ(child.font.lfHeight, -80);
    EXPECT_EQ(child.font.lfWeight, FW_BOLD);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(child.font.lfFaceName)), L"Tahoma");
  }
}

TEST_F(MainWindow, DpiChangeTakesTheSuggestedRectangleAndRescalesTheBoard) {
  RECT frame{};
  GetWindowRect(window, &frame);
  // As Windows suggests it when the window moves to a monitor of 144 dpi.
  RECT suggested{frame.left, frame.top, frame.left + ((frame.right - frame.left) * 3 / 2),
                 frame.top + ((frame.bottom - frame.top) * 3 / 2)};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  RECT now{};
  GetWindowRect(window, &now);
  EXPECT_EQ(now.left, suggested.left);
  EXPECT_EQ(now.top, suggested.top);
  EXPECT_EQ(now.right, suggested.right);
  EXPECT_EQ(now.bottom, suggested.bottom);
  const auto children = Children(window);
  ExpectBoardLaidOut(window, children);
  for (const Child& child : children) {
    EXPECT_EQ(child.font.lfHeight, -120);
  }
}

TEST_F(MainWindow, ResizeRelaysTheBoardAndKeepsTheNumbers) {
  const auto before = Children(window);
  SetWindowPos(window, nullptr, 0, 0, 403, 301, SWP_NOMOVE | SWP_NOZORDER);
  const auto after = Children(window);
  ExpectBoardLaidOut(window, after);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(before[i].caption, after[i].caption);
  }
}

// How far a button's caption, drawn centred in one line in its font, keeps from its edges.
struct CaptionRoom {
  int across;  // the client width less the text's
  int down;    // the client height less the digits' height
};

CaptionRoom RoomAround(const Child& child) {
  RECT client{};
  GetClientRect(child.window, &client);
  HDC dc = GetDC(child.window);
  const HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child.window, WM_GETFONT, 0, 0)));
  const std::wstring text = platform::Utf16(child.caption);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(child.window, dc);
  return {client.right - extent.cx, client.bottom - (metrics.tmAscent - metrics.tmInternalLeading)};
}

struct BoardSize {
  const char* name;
  int width;  // of the frame; 0 leaves the window as it opened
  int height;
  bool shrinks;

  friend void PrintTo(const BoardSize& c, std::ostream* os) { *os << c.name; }
};

class SizedBoard : public MainWindow, public testing::WithParamInterface<BoardSize> {};

TEST_P(SizedBoard, NumbersShrinkOnlyAsFarAsTheyMustToStayWhole) {
  const BoardSize& c = GetParam();
  if (c.width > 0) {
    SetWindowPos(window, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER);
  }
  PostMessageW(window, platform::WM_HOTKEY, 5, MAKELPARAM(0, platform::VK_F5));
  Pump(50ms);
  int shrunk = 0;
  for (const Child& child : Children(window)) {
    const CaptionRoom room = RoomAround(child);
    EXPECT_GE(child.font.lfHeight, -80) << child.caption;
    shrunk += child.font.lfHeight > -80 ? 1 : 0;
    // The edges and a margin of 2 pixels either side.
    EXPECT_GE(room.across, 10) << child.caption << " at " << child.font.lfHeight;
    EXPECT_GE(room.down, 10) << child.caption << " at " << child.font.lfHeight;
  }
  // Where the board is too small, at least the two-digit numbers shrink; else none does.
  EXPECT_EQ(shrunk >= 7, c.shrinks) << shrunk << " shrunk";
  EXPECT_EQ(shrunk > 0, c.shrinks) << shrunk << " shrunk";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SizedBoard,
    testing::Values(BoardSize{"designed", 0, 0, false}, BoardSize{"small", 403, 301, true},
                    BoardSize{"narrow", 380, 783, true}, BoardSize{"low", 1075, 260, true}),
    [](const testing::TestParamInfo<BoardSize>& info) { return std::string(info.param.name); });

// The pixels of a child window's client area, row by row, as 0xRRGGBB.
std::vector<std::uint32_t> ClientPixels(HWND child, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC source = GetDC(child);
  HDC copy = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ previous = SelectObject(copy, bitmap);
  BitBlt(copy, 0, 0, width, height, source, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* data = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> pixels(data, data + (static_cast<std::size_t>(width) * height));
  SelectObject(copy, previous);
  DeleteObject(bitmap);
  DeleteDC(copy);
  ReleaseDC(child, source);
  return pixels;
}

// The system's button colours, changed by a test and put back after it.
class SystemColours : public MainWindow {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < kElements.size(); ++i) {
      saved_.at(i) = GetSysColor(kElements.at(i));
    }
    MainWindow::SetUp();
  }
  void TearDown() override {
    SetSysColors(static_cast<int>(kElements.size()), kElements.data(), saved_.data());
    MainWindow::TearDown();
  }

  static constexpr std::array<int, 3> kElements{COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_WINDOWTEXT};

 private:
  std::array<COLORREF, 3> saved_{};
};

// A high-contrast scheme chosen while the board is on the screen: yellow button text on black,
// white window text.
TEST_F(SystemColours, HighContrastSchemeChosenWhileShownColoursTheBoard) {
  ShowWindow(window, SW_SHOWNA);
  UpdateWindow(window);
  Pump(100ms);
  const std::array<COLORREF, 3> scheme{RGB(0, 0, 0), RGB(255, 255, 0), RGB(255, 255, 255)};
  ASSERT_NE(SetSysColors(static_cast<int>(kElements.size()), kElements.data(), scheme.data()),
            FALSE);
  Pump(300ms);
  for (const Child& child : Children(window)) {
    RECT client{};
    GetClientRect(child.window, &client);
    const auto pixels = ClientPixels(child.window, client.right, client.bottom);
    const pixeltest::ButtonReading button =
        pixeltest::ReadButton(pixels, client.right, {0, 0, client.right, client.bottom});
    EXPECT_EQ(button.face, 0x000000U) << child.caption;
    EXPECT_EQ(button.ink, 0xffff00U) << child.caption;
  }
}

TEST_F(MainWindow, HotKeyMessagesStartAndStopTheClock) {
  PostMessageW(window, platform::WM_HOTKEY, 5, MAKELPARAM(0, platform::VK_F5));
  ASSERT_TRUE(PumpUntil([&] { return Title().rfind(kRunning, 0) == 0; })) << Title();
  ASSERT_TRUE(PumpUntil([&] { return Title() == kRunning + "0:00:01"; })) << Title();
  PostMessageW(window, platform::WM_HOTKEY, 6, MAKELPARAM(0, platform::VK_F6));
  Pump(300ms);
  const std::string frozen = Title();
  Pump(1500ms);
  EXPECT_EQ(Title(), frozen);
  EXPECT_EQ(platform::Workers.Count(), 0U);
}

}  // namespace
