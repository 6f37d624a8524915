#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>
#include <string_view>

// The floors of F5 -> a new board on the screen: plain Qt 6 windows of 1059 x 744 with the
// program's title that grab F5 and F6 on the root window as the program does (on Wayland, where
// there is no grab, they take them as keys of the window). F5 deals the 16 numbers anew and
// writes the base title; every 100 ms the running title follows until F6.
//   sixteen_qt_floor texts      16 QPushButtons of 60 pt bold numbers; F5 sets their texts
//   sixteen_qt_floor pictures   each numbered button is drawn once at start into a picture;
//                               F5 only puts the 16 pictures on the window
namespace {

constexpr xcb_keysym_t kKeysymF5 = 0xffc2;
constexpr xcb_keysym_t kKeysymF6 = 0xffc3;
constexpr int kWidth = 1059;
constexpr int kHeight = 744;

// The board's cells: a quarter of the window each, as the program lays them out.
QRect Cell(int i) {
  const int w = kWidth / 4;
  const int h = kHeight / 4;
  return {(i % 4) * kWidth / 4, (i / 4) * kHeight / 4, w, h};
}

QFont NumberFont() { return {QStringLiteral("Tahoma"), 60, QFont::Bold}; }

// The window of pictures: one picture of each numbered button, made before it is shown.
class PictureBoard final : public QWidget {
 public:
  explicit PictureBoard(const std::array<int, 16>& numbers) : numbers_(numbers) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPushButton button;
    button.setFont(NumberFont());
    button.resize(Cell(0).size());
    const qreal ratio = devicePixelRatioF();
    for (int n = 1; n <= 16; ++n) {
      button.setText(QString::number(n));
      QPixmap picture(Cell(0).size() * ratio);
      picture.setDevicePixelRatio(ratio);
      picture.fill(palette().color(QPalette::Button));
      button.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
      pictures_.at(n - 1) = picture;
    }
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    for (int i = 0; i < 16; ++i) {
      painter.drawPixmap(Cell(i).topLeft(), pictures_.at(numbers_.at(i) - 1));
    }
  }

 private:
  const std::array<int, 16>& numbers_;
  std::array<QPixmap, 16> pictures_;
};

class Floor final : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit Floor(bool pictures) : title_(QStringLiteral("F5刷新F6停止计时")) {
    std::iota(numbers_.begin(), numbers_.end(), 1);
    std::shuffle(numbers_.begin(), numbers_.end(), random_);
    if (pictures) {
      window_ = std::make_unique<PictureBoard>(numbers_);
    } else {
      window_ = std::make_unique<QWidget>();
      for (int i = 0; i < 16; ++i) {
        auto* button = new QPushButton(window_.get());  // owned by the window
        button->setFont(NumberFont());
        button->setGeometry(Cell(i));
        buttons_.at(i) = button;
      }
      SetTexts();
    }
    window_->setWindowTitle(title_);
    window_->setGeometry(380, 62, kWidth, kHeight);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    connection_ = x11 != nullptr ? x11->connection() : nullptr;
    if (connection_ != nullptr) {
      xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
      f5_ = Grab(symbols, kKeysymF5);
      f6_ = Grab(symbols, kKeysymF6);
      xcb_key_symbols_free(symbols);
      qApp->installNativeEventFilter(this);
    } else {
      qApp->installEventFilter(this);
    }
    window_->show();
  }

  // The keys of the window, where there are no grabs.
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) {
      return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() == Qt::Key_F5) {
      Deal();
      return true;
    }
    if (key->key() == Qt::Key_F6) {
      timer_.stop();
      return true;
    }
    return false;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override {
    if (type != "xcb_generic_event_t") {
      return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7fU) != XCB_KEY_PRESS) {
      return false;
    }
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    if (press->detail == f5_) {
      Deal();
      return true;
    }
    if (press->detail == f6_) {
      timer_.stop();
      return true;
    }
    return false;
  }

 private:
  xcb_keycode_t Grab(xcb_key_symbols_t* symbols, xcb_keysym_t keysym) const {
    const std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(
        xcb_key_symbols_get_keycode(symbols, keysym), &std::free);
    const xcb_keycode_t code = codes ? codes.get()[0] : 0;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    xcb_grab_key(connection_, 1, root, 0, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_flush(connection_);
    return code;
  }

  void Deal() {
    std::shuffle(numbers_.begin(), numbers_.end(), random_);
    if (buttons_[0] != nullptr) {
      SetTexts();
    } else {
      window_->update();
    }
    elapsed_.start();
    timer_.start(100);
    window_->setWindowTitle(title_);
  }

  void SetTexts() {
    for (int i = 0; i < 16; ++i) {
      buttons_.at(i)->setText(QString::number(numbers_.at(i)));
    }
  }

  void Tick() {
    const qint64 seconds = elapsed_.elapsed() / 1000;
    window_->setWindowTitle(title_ + QStringLiteral("     耗时：%1:%2:%3")
                                         .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                                         .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                         .arg(seconds % 60, 2, 10, QLatin1Char('0')));
  }

  const QString title_;
  std::array<int, 16> numbers_{};
  std::mt19937 random_{std::random_device{}()};
  std::unique_ptr<QWidget> window_;
  std::array<QPushButton*, 16> buttons_{};
  QTimer timer_;
  QElapsedTimer elapsed_;
  xcb_connection_t* connection_ = nullptr;
  xcb_keycode_t f5_ = 0;
  xcb_keycode_t f6_ = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const bool pictures = argc > 1 && std::string_view(argv[1]) == "pictures";
  Floor floor(pictures);
  return QApplication::exec();
}
