#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fake_time.hpp"
#include "hotkey_press.hpp"
#include "main_window_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using guitest::kRunning;
using guitest::kTitle;
using guitest::MainWindow;

TEST_F(MainWindow, CreatedWithANumberedBoardAndTheTitle) {
  // Nothing has been shown yet: the board is complete before the first frame.
  EXPECT_FALSE(Window().isVisible());
  EXPECT_EQ(Title(), kTitle);
  EXPECT_EQ(Form_Main->ClientWidth(), 1059);
  EXPECT_EQ(Form_Main->ClientHeight(), 744);
  ASSERT_EQ(Buttons().size(), 16U);
  EXPECT_TRUE(IsPermutation(Captions()));
  ExpectLaidOut(1059, 744);
  for (const QPushButton* button : Buttons()) {
    EXPECT_EQ(button->font().pointSize(), 60);
    EXPECT_TRUE(button->font().bold());
    EXPECT_EQ(button->font().families().value(0), "Tahoma");
  }
  EXPECT_EQ(Window().font().pointSize(), 8);
  EXPECT_EQ(platform::Workers.Count(), 0U);
}

// What each watched button showed the first time it was painted.
class FirstPaints : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      texts.try_emplace(watched, static_cast<QPushButton*>(watched)->text().toStdString());
    }
    return false;
  }

  std::map<const QObject*, std::string> texts;
};

TEST_F(MainWindow, TheFirstFrameShowsTheDealtBoard) {
  FirstPaints first;
  for (QPushButton* button : Buttons()) {
    button->installEventFilter(&first);
  }
  const auto dealt = Captions();
  Window().show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.texts.size() == 16; }))
      << first.texts.size() << " of 16 buttons painted";
  std::vector<std::string> painted;
  for (const QPushButton* button : Buttons()) {
    painted.push_back(first.texts.at(button));
  }
  EXPECT_EQ(painted, dealt);
  EXPECT_TRUE(IsPermutation(painted));
}

// Where the desktop's palette already has the window's colours, the window keeps that palette:
// the buttons then share one, and the style draws and caches one bevel for all of them.
TEST_F(MainWindow, ButtonsShareOnePaletteWhereTheDesktopsHasTheColours) {
  const QPalette desktop = QApplication::palette();
  ASSERT_EQ(desktop.color(QPalette::Window), desktop.color(QPalette::Button));
  ASSERT_EQ(desktop.color(QPalette::ButtonText), desktop.color(QPalette::WindowText));
  EXPECT_EQ(Window().palette().color(QPalette::Window), desktop.color(QPalette::Button));
  const auto buttons = Buttons();
  ASSERT_EQ(buttons.size(), 16U);
  for (const QPushButton* button : buttons) {
    EXPECT_EQ(button->palette().cacheKey(), buttons.front()->palette().cacheKey());
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), desktop.color(QPalette::WindowText));
  }
}

TEST_F(MainWindow, ResizingRelaysOutAndKeepsTheNumbers) {
  Window().show();
  const auto before = Captions();
  for (const auto& [w, h] :
       {std::pair{801, 603}, std::pair{3, 2}, std::pair{1600, 1200}, std::pair{1059, 744}}) {
    Window().resize(w, h);
    QCoreApplication::processEvents();
    ASSERT_EQ(Form_Main->ClientWidth(), w);
    ExpectLaidOut(w, h);
  }
  EXPECT_EQ(Captions(), before);
}

TEST_F(MainWindow, ClicksAndKeysOnButtonsChangeNothing) {
  Window().show();
  const auto before = Captions();
  QPushButton* button = Buttons()[5];
  QTest::mouseClick(button, Qt::LeftButton);
  button->setFocus();
  QTest::keyClick(button, Qt::Key_Space);
  QTest::keyClick(button, Qt::Key_Return);
  QTest::keyClick(button, Qt::Key_Enter);
  EXPECT_EQ(Captions(), before);
  EXPECT_EQ(Title(), kTitle);
  EXPECT_EQ(platform::Workers.Count(), 0U);
}

TEST_F(MainWindow, F5DealsAndStartsTheClock) {
  const auto before = Captions();
  HotKey(5);
  EXPECT_NE(Captions(), before);
  EXPECT_TRUE(IsPermutation(Captions()));
  EXPECT_EQ(Title(), kTitle);
  platform::fake::Advance(99ms);
  EXPECT_EQ(Title(), kTitle);
  platform::fake::Advance(1ms);
  EXPECT_EQ(Title(), kRunning + "00:00:00");
  platform::fake::Advance(6900ms);
  EXPECT_EQ(Title(), kRunning + "00:00:07");
  EXPECT_EQ(platform::Workers.Count(), 1U);
}

TEST_F(MainWindow, F6FreezesTheTitleAtTheLastWrite) {
  HotKey(5);
  platform::fake::Advance(1050ms);
  const std::string frozen = Title();
  EXPECT_EQ(frozen, kRunning + "00:00:01");
  const auto board = Captions();
  HotKey(6);
  platform::fake::Advance(5s);
  EXPECT_EQ(Title(), frozen);
  EXPECT_EQ(Captions(), board);
  EXPECT_EQ(platform::Workers.Count(), 0U);
}

TEST_F(MainWindow, F5ThenF6WithinTheFirstIntervalKeepsTheTitle) {
  HotKey(5);
  platform::fake::Advance(60ms);
  HotKey(6);
  platform::fake::Advance(2s);
  EXPECT_EQ(Title(), kTitle);
}

TEST_F(MainWindow, F5RestartsFromZeroFromAnyState) {
  HotKey(5);
  platform::fake::Advance(3050ms);
  EXPECT_EQ(Title(), kRunning + "00:00:03");
  const auto board = Captions();
  HotKey(5);  // while running
  EXPECT_EQ(Title(), kTitle);
  EXPECT_NE(Captions(), board);
  platform::fake::Advance(100ms);
  EXPECT_EQ(Title(), kRunning + "00:00:00");
  HotKey(6);
  HotKey(5);  // while stopped
  platform::fake::Advance(1000ms);
  EXPECT_EQ(Title(), kRunning + "00:00:01");
}

TEST_F(MainWindow, OtherMessagesChangeNothing) {
  const auto board = Captions();
  const std::uintptr_t ignored[] = {6, 7, 0, (std::uintptr_t{1} << 32U) | 5U,
                                    static_cast<std::uintptr_t>(-1)};
  for (const std::uintptr_t id : ignored) {
    HotKey(id);
    platform::TMessage other{0x0100, 5};  // not a hot key at all
    Form_Main->Dispatch(other);
    platform::fake::Advance(500ms);
    EXPECT_EQ(Title(), kTitle) << "WParam " << id;
    EXPECT_EQ(Captions(), board) << "WParam " << id;
    EXPECT_EQ(platform::Workers.Count(), 0U) << "WParam " << id;
  }
}

// How a key stands with the desktop, and whether the window's own key event for it acts.
struct WindowKeyCase {
  const char* name;
  platform::HotKeyHold hold;
  Qt::KeyboardModifiers modifiers;
  bool autoRepeat;
  bool deals;
};

void PrintTo(const WindowKeyCase& c, std::ostream* os) { *os << c.name; }

class WindowKeys : public MainWindow, public testing::WithParamInterface<WindowKeyCase> {
 protected:
  // F5 pressed on a button of the window, as the window system delivers it while the window has
  // the focus, and the messages it posts handled.
  void PressOnTheBoard(int key) {
    QKeyEvent press(QEvent::KeyPress, key, GetParam().modifiers, QString(), GetParam().autoRepeat);
    QApplication::sendEvent(Buttons()[3], &press);
    QCoreApplication::processEvents();
  }
};

// Where the desktop holds the key, its press reaches the form from the desktop, and the
// window's own event for the same press must not act a second time; anywhere else the window's
// key is the key (every hold is in the door's own table). A held key repeats only where the X
// server repeats it to its grabs: off X11 (here, Qt's offscreen platform) a desktop reports one
// press.
TEST_P(WindowKeys, ActWhereTheDesktopDoesNotHoldTheKey) {
  Window().show();
  for (const int id : {5, 6}) {
    platform::HotKeysOf(*Form_Main).SetHold(id, GetParam().hold);
  }
  const auto board = Captions();
  PressOnTheBoard(Qt::Key_F5);
  EXPECT_EQ(Captions() != board, GetParam().deals);
  EXPECT_EQ(platform::Workers.Count(), GetParam().deals ? 1U : 0U);
  // F6 stops what F5 started, on the same terms.
  HotKey(5);
  PressOnTheBoard(Qt::Key_F6);
  EXPECT_EQ(platform::Workers.Count(), GetParam().deals ? 0U : 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Holds, WindowKeys,
    testing::Values(
        WindowKeyCase{"Bound", platform::HotKeyHold::kHeld, Qt::NoModifier, false, false},
        WindowKeyCase{"Unavailable", platform::HotKeyHold::kUnavailable, Qt::NoModifier, false,
                      true},
        WindowKeyCase{"Repeated", platform::HotKeyHold::kUnavailable, Qt::NoModifier, true, false},
        // Ctrl+F5 is another key, which the form did not register.
        WindowKeyCase{"WithCtrl", platform::HotKeyHold::kUnavailable, Qt::ControlModifier, false,
                      false}),
    [](const testing::TestParamInfo<WindowKeyCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindow, AtMostOneJobWhateverThePresses) {
  std::mt19937 random(2026);
  bool running = false;
  for (int press = 0; press < 2000; ++press) {
    const std::uintptr_t key = std::uniform_int_distribution<int>(0, 2)(random) == 0 ? 6 : 5;
    HotKey(key);
    running = key == 5;
    platform::fake::Advance(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 250)(random)));
    ASSERT_EQ(platform::Workers.Count(), running ? 1U : 0U) << "press " << press;
    ASSERT_TRUE(IsPermutation(Captions()));
  }
}

// The key's name as QTest prints it ("Key_Down"); QTest hands over a string of its own to free.
std::string KeyName(Qt::Key key) {
  const std::unique_ptr<char[]> name(QTest::toString(key));
  return name.get();
}

}  // namespace

// An arrow key pressed on one button, and the button that has the focus afterwards, in board
// order (row by row, four a row).
struct ArrowCase {
  int from;
  Qt::Key key;
  int to;  // == from: the focus stays at an edge

  friend void PrintTo(const ArrowCase& c, std::ostream* os) {
    *os << "button " << c.from << " key " << KeyName(c.key) << " -> " << c.to;
  }
};

class ArrowKeys : public MainWindow, public testing::WithParamInterface<ArrowCase> {
 protected:
  // The window shown and active with the focus on button `index`.
  void FocusButton(int index) {
    Window().show();
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    Buttons()[static_cast<std::size_t>(index)]->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), Buttons()[static_cast<std::size_t>(index)]);
  }

  // The place in board order of the button with the focus; -1 for none.
  int Focused() const {
    const auto buttons = Buttons();
    const auto found = std::find(buttons.begin(), buttons.end(), QApplication::focusWidget());
    return found == buttons.end() ? -1 : static_cast<int>(found - buttons.begin());
  }
};

TEST_P(ArrowKeys, MoveTheFocusThroughTheGridAsDrawn) {
  const ArrowCase& c = GetParam();
  FocusButton(c.from);
  const auto before = Captions();
  QTest::keyClick(QApplication::focusWidget(), c.key);
  EXPECT_EQ(Focused(), c.to);
  EXPECT_EQ(Captions(), before);
  EXPECT_EQ(Title(), kTitle);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowKeys,
    testing::Values(ArrowCase{0, Qt::Key_Down, 4}, ArrowCase{0, Qt::Key_Right, 1},
                    ArrowCase{0, Qt::Key_Up, 0}, ArrowCase{0, Qt::Key_Left, 0},
                    ArrowCase{3, Qt::Key_Right, 3}, ArrowCase{3, Qt::Key_Down, 7},
                    ArrowCase{4, Qt::Key_Left, 4}, ArrowCase{5, Qt::Key_Up, 1},
                    ArrowCase{5, Qt::Key_Down, 9}, ArrowCase{5, Qt::Key_Left, 4},
                    ArrowCase{5, Qt::Key_Right, 6}, ArrowCase{12, Qt::Key_Down, 12},
                    ArrowCase{12, Qt::Key_Up, 8}, ArrowCase{15, Qt::Key_Right, 15},
                    ArrowCase{15, Qt::Key_Down, 15}, ArrowCase{15, Qt::Key_Left, 14}),
    [](const testing::TestParamInfo<ArrowCase>& info) {
      return "from" + std::to_string(info.param.from) + KeyName(info.param.key);
    });

using KeyboardFocus = ArrowKeys;

// F5 deals new numbers onto the same buttons: the focus stays on its cell and the arrow keys go
// on through the grid.
TEST_F(KeyboardFocus, ArrowKeysAfterADealKeepTheCellAndMoveOn) {
  FocusButton(5);
  const auto before = Captions();
  // Sixteen deals in a row all equal to the first board are as good as impossible.
  for (int deal = 0; deal < 16 && Captions() == before; ++deal) {
    HotKey(5);
  }
  ASSERT_NE(Captions(), before);
  EXPECT_EQ(Focused(), 5);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(Focused(), 9);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(Focused(), 10);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(Focused(), 6);
}

// Tab and Shift+Tab still go through the board in order and wrap.
TEST_F(KeyboardFocus, TabAndShiftTabGoInOrderAndWrap) {
  FocusButton(15);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(Focused(), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(Focused(), 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Focused(), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Focused(), 15);
}

// The user's locale, as the environment gives it; an empty value is unset.
struct DescriptionCase {
  const char* name;
  const char* language;    // LANGUAGE
  const char* lcAll;       // LC_ALL
  const char* lcMessages;  // LC_MESSAGES
  const char* lang;        // LANG
  const char* expected;

  friend void PrintTo(const DescriptionCase& c, std::ostream* os) { *os << c.name; }
};

class WindowDescription : public testing::TestWithParam<DescriptionCase> {
 protected:
  void SetUp() override {
    const DescriptionCase& c = GetParam();
    for (const auto& [name, value] :
         {std::pair{"LANGUAGE", c.language}, std::pair{"LC_ALL", c.lcAll},
          std::pair{"LC_MESSAGES", c.lcMessages}, std::pair{"LANG", c.lang}}) {
      if (const char* old = std::getenv(name); old != nullptr) {
        saved_.emplace_back(name, old);
      } else {
        saved_.emplace_back(name, std::nullopt);
      }
      if (*value != '\0') {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    }
  }

  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Runs the program's main window as the program does and ends the process with status 0 if a
// screen reader finds `expected` as the window's description once it is shown, else with 3.
[[noreturn]] void ExitWithDescriptionCheck(const std::string& expected) {
  platform::TApplication application;
  application.Initialize();
  application.CreateForm(Form_Main);
  QTimer::singleShot(0, [&expected] {
    QAccessibleInterface* window =
        QAccessible::queryAccessibleInterface(Form_Main->Native().widget.get());
    const std::string found =
        window != nullptr ? window->text(QAccessible::Description).toStdString() : "";
    std::fprintf(stderr, "the window's description: '%s'\n", found.c_str());
    QCoreApplication::exit(found == expected ? 0 : 3);
  });
  application.Run();
  std::exit(application.ExitCode());
}

// Qt reads the locale once a process: each case runs the program in a process of its own.
TEST_P(WindowDescription, SaysWhatTheHotKeysDoInTheUsersLanguage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithDescriptionCheck(GetParam().expected), testing::ExitedWithCode(0), "");
}

constexpr const char* kEnglish = "F5 deals a new board and starts the stopwatch; F6 stops it.";
constexpr const char* kChinese = "F5 刷新方格并开始计时，F6 停止计时。";

INSTANTIATE_TEST_SUITE_P(
    Locales, WindowDescription,
    testing::Values(
        DescriptionCase{"english", "", "", "", "en_US.UTF-8", kEnglish},
        DescriptionCase{"chinese", "", "", "", "zh_CN.UTF-8", kChinese},
        // Traditional Chinese has no catalogue yet: English, not simplified Chinese.
        DescriptionCase{"taiwanese_chinese", "", "", "", "zh_TW.UTF-8", kEnglish},
        DescriptionCase{"hong_kong_chinese", "", "", "", "zh_HK.UTF-8", kEnglish},
        DescriptionCase{"singapore_chinese", "", "", "", "zh_SG.UTF-8", kChinese},
        DescriptionCase{"c_locale", "", "C.UTF-8", "", "", kEnglish},
        DescriptionCase{"german", "", "", "", "de_DE.UTF-8", kEnglish},
        DescriptionCase{"lc_all_over_lang", "", "zh_CN.UTF-8", "", "en_US.UTF-8", kChinese},
        DescriptionCase{"english_messages_in_a_chinese_locale", "", "", "en_GB.UTF-8",
                        "zh_CN.UTF-8", kEnglish},
        DescriptionCase{"language_list_first", "zh_CN:en_US", "", "", "en_US.UTF-8", kChinese}),
    [](const testing::TestParamInfo<DescriptionCase>& info) { return info.param.name; });
