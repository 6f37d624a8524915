#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "board_pixels.hpp"
#include "layout.hpp"
#include "main_window_fixture.hpp"

namespace {

using guitest::MainWindow;

// A window of plain push buttons with the same texts, fonts and places as the board's, on a
// window in the button face: the board as Qt draws it for any program.
std::unique_ptr<QWidget> PlainBoard(const QWidget& form) {
  auto plain = std::make_unique<QWidget>();
  plain->setBackgroundRole(QPalette::Button);
  plain->setAutoFillBackground(true);
  plain->resize(form.size());
  for (const QPushButton* button : form.findChildren<QPushButton*>()) {
    auto* copy = new QPushButton(button->text(), plain.get());  // owned by plain
    copy->setFont(button->font());
    copy->setGeometry(button->geometry());
  }
  plain->show();
  return plain;
}

// The window as it is drawn on its screen, in device pixels.
QImage Rendered(QWidget& widget) { return widget.grab().toImage(); }

// The device pixel ratio the offscreen platform's configuration file gives the screen (CTest
// runs these tests once for each file); 1 without one.
qreal ConfiguredRatio() {
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  const qsizetype at = platform.indexOf(QStringLiteral("configfile="));
  if (at < 0) {
    return 1.0;
  }
  QFile file(platform.mid(at + 11).section(QLatin1Char(':'), 0, 0));
  if (!file.open(QIODevice::ReadOnly)) {
    return 0.0;
  }
  const QJsonObject screen = QJsonDocument::fromJson(file.readAll())["screens"][0].toObject();
  return screen["dpr"].toDouble(1.0);
}

struct Difference {
  int largest = 0;  // the largest difference of a colour channel
  int pixels = 0;   // pixels that differ at all
};

Difference Compare(const QImage& a, const QImage& b) {
  Difference difference;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      const int largest = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
      difference.largest = std::max(difference.largest, largest);
      difference.pixels += largest > 0 ? 1 : 0;
    }
  }
  return difference;
}

struct LookCase {
  const char* name;
  int points;  // the buttons' font size
  int width;   // the window's
  int height;

  friend void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }
};

class BoardLooks : public MainWindow, public testing::WithParamInterface<LookCase> {};

TEST_P(BoardLooks, AsPlainPushButtonsDo) {
  const LookCase& c = GetParam();
  ASSERT_EQ(Window().devicePixelRatioF(), ConfiguredRatio());
  Window().resize(c.width, c.height);
  Window().show();
  for (QPushButton* button : Buttons()) {
    QFont font = button->font();
    font.setPointSize(c.points);
    button->setFont(font);
  }
  QCoreApplication::processEvents();
  // Twice: the second time from the pictures drawn the first.
  for (int pass = 0; pass < 2; ++pass) {
    const std::unique_ptr<QWidget> plain = PlainBoard(Window());
    const QImage ours = Rendered(Window());
    const QImage theirs = Rendered(*plain);
    ASSERT_EQ(ours.size(), theirs.size());
    const Difference difference = Compare(ours, theirs);
    EXPECT_LE(difference.largest, 1) << "pass " << pass;
    if (difference.largest > 1) {
      ours.save(QString("/tmp/ours-%1.png").arg(c.name));
      theirs.save(QString("/tmp/theirs-%1.png").arg(c.name));
    }
    RecordProperty("differing_pixels", difference.pixels);
    RecordProperty("largest_difference", difference.largest);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BoardLooks,
    testing::Values(LookCase{"designed", 60, 1059, 744}, LookCase{"font_40", 40, 1059, 744},
                    LookCase{"odd_size", 60, 1001, 703}, LookCase{"large", 60, 1600, 1100}),
    [](const testing::TestParamInfo<LookCase>& info) { return info.param.name; });

// The first frame has the numbers drawn straight onto the buttons; once it is out, they are
// pictures, which the next board is drawn from. Both look as plain push buttons do.
TEST_F(MainWindow, FirstFrameAndTheNextBoardLookAsPlainPushButtonsDo) {
  const platform::CaptionPictures& captions = Form_Main->Native().captions;
  std::optional<bool> firstDrawnDirectly;
  std::optional<Difference> first;
  std::optional<Difference> next;
  // The loop's first turn: the window is shown, and its first frame not drawn yet.
  QTimer::singleShot(0, [&] {
    firstDrawnDirectly = captions.DrawnDirectly();
    const std::unique_ptr<QWidget> plain = PlainBoard(Window());
    first = Compare(Rendered(Window()), Rendered(*plain));
  });
  QTimer afterFirstFrame;
  QObject::connect(&afterFirstFrame, &QTimer::timeout, [&] {
    if (captions.DrawnDirectly()) {
      return;
    }
    HotKey(5);
    const std::unique_ptr<QWidget> plain = PlainBoard(Window());
    next = Compare(Rendered(Window()), Rendered(*plain));
    QCoreApplication::quit();
  });
  afterFirstFrame.start(10);
  QTimer::singleShot(10000, [] { QCoreApplication::quit(); });
  application.Run();
  ASSERT_TRUE(first.has_value() && next.has_value());
  EXPECT_TRUE(*firstDrawnDirectly);
  EXPECT_LE(first->largest, 1);
  EXPECT_LE(next->largest, 1);
}

// The numbers are pictures on the screen; screen readers still read each button as its number.
TEST_F(MainWindow, ScreenReadersReadEachButtonAsItsNumber) {
  Window().show();
  QCoreApplication::processEvents();
  HotKey(5);
  for (QPushButton* button : Buttons()) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), button->text());
    EXPECT_FALSE(button->text().isEmpty());
  }
}

struct SchemeCase {
  const char* name;
  QRgb button;
  QRgb buttonText;
  QRgb window;
  QRgb windowText;

  friend void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.name; }
};

// The 16 buttons of a window as drawn, read in device pixels.
std::vector<pixeltest::ButtonReading> ReadBoard(QWidget& window) {
  const QImage image = Rendered(window).convertToFormat(QImage::Format_RGB32);
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    pixels.insert(pixels.end(), row, row + image.width());
  }
  const qreal ratio = image.devicePixelRatio();
  const auto scaled = [&](int v) { return static_cast<int>(std::lround(v * ratio)); };
  std::vector<pixeltest::ButtonReading> readings;
  for (const platform::Rect& cell : board::Layout(window.width(), window.height())) {
    readings.push_back(pixeltest::ReadButton(
        pixels, image.width(),
        {scaled(cell.Left), scaled(cell.Top), scaled(cell.Width), scaled(cell.Height)}));
  }
  return readings;
}

class SchemeChange : public MainWindow, public testing::WithParamInterface<SchemeCase> {
 protected:
  void TearDown() override {
    QApplication::setPalette(before_);
    MainWindow::TearDown();
  }

 private:
  QPalette before_ = QApplication::palette();
};

// A desktop's change of colour scheme reaches a running program as a new application palette.
TEST_P(SchemeChange, BoardTakesTheNewButtonColoursWhileItRuns) {
  const SchemeCase& c = GetParam();
  Window().show();
  QCoreApplication::processEvents();
  QPalette scheme(QColor::fromRgb(c.button), QColor::fromRgb(c.window));
  scheme.setColor(QPalette::ButtonText, QColor::fromRgb(c.buttonText));
  scheme.setColor(QPalette::WindowText, QColor::fromRgb(c.windowText));
  QApplication::setPalette(scheme);
  QCoreApplication::processEvents();
  const std::unique_ptr<QWidget> plain = PlainBoard(Window());
  const auto ours = ReadBoard(Window());
  const auto theirs = ReadBoard(*plain);
  for (std::size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(ours[i].ink, c.buttonText & 0xffffffU) << "button " << i;
    EXPECT_EQ(ours[i].face, theirs[i].face) << "button " << i;
    EXPECT_GE(ours[i].contrast, theirs[i].contrast * 0.95) << "button " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, SchemeChange,
    testing::Values(SchemeCase{"Breeze", 0xfcfcfc, 0x232629, 0xeff0f1, 0x232629},
                    SchemeCase{"BreezeDark", 0x31363b, 0xfcfcfc, 0x2a2e32, 0xfcfcfc},
                    SchemeCase{"HighContrastYellowOnBlack", 0x000000, 0xffff00, 0x000000, 0xffffff},
                    SchemeCase{"ButtonTextApartFromWindowText", 0xfcfcfc, 0x232629, 0x2a2e32,
                               0xf0f0f0}),
    [](const testing::TestParamInfo<SchemeCase>& info) { return info.param.name; });

}  // namespace
