#include "first_frame.hpp"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace platform {
namespace {

// Watches the window for the exposure that shows it first: Qt paints a widget's window and
// flushes it to the window system while it handles that event, so what was asked for goes
// ahead on the next turn of the loop, after the frame has gone out (on Wayland, the commit is
// sent to the compositor as the loop turns).
class FirstFrameWatch final : public QObject {
 public:
  FirstFrameWatch(QWindow& window, QObject& context, std::function<void()> then)
      : QObject(&context), window_(window), then_(std::move(then)) {
    window_.installEventFilter(this);
  }

  // A window shown and exposed already has drawn its frame.
  void GoOnIfExposed() {
    if (window_.isExposed()) {
      GoOn();
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Expose && window_.isExposed()) {
      GoOn();
    }
    return false;
  }

 private:
  void GoOn() {
    window_.removeEventFilter(this);
    QTimer::singleShot(0, this, [this] {
      then_();
      deleteLater();
    });
  }

  QWindow& window_;
  std::function<void()> then_;
};

}  // namespace

// The watch is a child of `context`, deleted once it has run or with the context; the analyzer
// does not follow Qt's parents.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
void AfterFirstFrame(QWidget& window, QObject& context, std::function<void()> then) {
  QWindow* handle = window.windowHandle();
  if (handle == nullptr) {
    QTimer::singleShot(0, &context, std::move(then));
    return;
  }
  (new FirstFrameWatch(*handle, context, std::move(then)))->GoOnIfExposed();
}
// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)

}  // namespace platform
