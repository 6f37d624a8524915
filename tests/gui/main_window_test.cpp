#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fake_time.hpp"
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
    platform::TMessage other{0x0100, 5, 0, 0};  // not a hot key at all
    Form_Main->Dispatch(other);
    platform::fake::Advance(500ms);
    EXPECT_EQ(Title(), kTitle) << "WParam " << id;
    EXPECT_EQ(Captions(), board) << "WParam " << id;
    EXPECT_EQ(platform::Workers.Count(), 0U) << "WParam " << id;
  }
}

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

}  // namespace
