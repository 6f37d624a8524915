#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "application.hpp"
#include "form_impl.hpp"
#include "layout.hpp"
#include "qworker.hpp"
#include "umain.hpp"

namespace guitest {

inline const std::string kTitle = "F5刷新F6停止计时";
inline const std::string kRunning = "F5刷新F6停止计时     耗时：";

// The program's main window, created as the program creates it, on the offscreen platform.
class MainWindow : public testing::Test {
 protected:
  void SetUp() override {
    // The window answers to its id on no session bus: the machine's own is not the tests'.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
    application.Initialize();
    application.CreateForm(Form_Main);
  }
  void TearDown() override { platform::Workers.Clear(true); }

  QWidget& Window() const { return *Form_Main->Native().widget; }

  // The buttons in board order, read from where they are on the window.
  std::vector<QPushButton*> Buttons() const {
    auto buttons = Window().findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [](const QPushButton* a, const QPushButton* b) {
      return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    return {buttons.begin(), buttons.end()};
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const QPushButton* button : Buttons()) {
      captions.push_back(button->text().toStdString());
    }
    return captions;
  }

  static bool IsPermutation(std::vector<std::string> captions) {
    std::vector<std::string> expected;
    for (int n = 1; n <= 16; ++n) {
      expected.push_back(std::to_string(n));
    }
    std::sort(captions.begin(), captions.end());
    std::sort(expected.begin(), expected.end());
    return captions == expected;
  }

  void ExpectLaidOut(int width, int height) const {
    const auto cells = board::Layout(width, height);
    const auto buttons = Window().findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 16);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const QRect g = buttons[static_cast<qsizetype>(i)]->geometry();
      EXPECT_EQ(g, QRect(cells[i].Left, cells[i].Top, cells[i].Width, cells[i].Height))
          << "button " << i;
    }
  }

  static void HotKey(std::uintptr_t id) {
    platform::TMessage message{platform::WM_HOTKEY, id};
    Form_Main->Dispatch(message);
  }

  static std::string Title() { return Form_Main->Caption(); }

  platform::TApplication application;
};

}  // namespace guitest
