#include <xcb/xcb.h>

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "caption_button.hpp"
#include "first_frame.hpp"
#include "form.hpp"
#include "form_impl.hpp"
#include "hotkey_backend.hpp"
#include "hotkey_press.hpp"
#include "hotkeys_qt.hpp"
#include "language.hpp"
#include "placement.hpp"
#include "report.hpp"
#include "wayland_export.hpp"
#include "x11.hpp"

namespace platform {
namespace {

Rect ToRect(const QRect& rect) { return {rect.left(), rect.top(), rect.width(), rect.height()}; }

std::optional<ArrowDirection> ArrowKey(int key) {
  switch (key) {
    case Qt::Key_Left:
      return ArrowDirection::Left;
    case Qt::Key_Right:
      return ArrowDirection::Right;
    case Qt::Key_Up:
      return ArrowDirection::Up;
    case Qt::Key_Down:
      return ArrowDirection::Down;
    default:
      return std::nullopt;
  }
}

}  // namespace

FormWidget::FormWidget(std::function<void()> onResize, std::function<bool(const QKeyEvent&)> onKey)
    : onResize_(std::move(onResize)), onKey_(std::move(onKey)) {
  fitTimer_.setSingleShot(true);
  fitTimer_.setInterval(0);
  QObject::connect(&fitTimer_, &QTimer::timeout, this, [this] { FitFrameIntoWorkArea(); });
}

void FormWidget::closeEvent(QCloseEvent* event) {
  if (QtWaylandTeardownRaces()) {
    // The window stays until the program ends, which ends the event loop as closing the last
    // window would.
    event->ignore();
    QCoreApplication::quit();
    return;
  }
  QWidget::closeEvent(event);
}

void FormWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  onResize_();
}

void FormWidget::KeepInWorkArea() {
  keepInWorkArea_ = true;
  xcb_connection_t* connection = QtXcbConnection();
  // Needed once the window is framed, long after the answer is in.
  frameExtentsAtom_ = PendingAtom(connection, "_NET_FRAME_EXTENTS");
  FitFrameIntoWorkArea();
}

void FormWidget::FitFrameIntoWorkArea() {
  // Before the window exists, and with no window manager, the frame is the window itself.
  const QWindow* window = windowHandle();
  const QMargins margins = window != nullptr ? window->frameMargins() : QMargins();
  const QRect frame = geometry().marginsAdded(margins);
  const QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
  if (screen == nullptr) {
    screen = QGuiApplication::primaryScreen();
  }
  if (screen == nullptr) {
    return;
  }
  // On X11 Qt takes the available geometry from the window manager's _NET_WORKAREA.
  const Rect fitted = FitIntoWorkArea(ToRect(frame), ToRect(screen->availableGeometry()));
  if (fitted == ToRect(frame)) {
    return;
  }
  setGeometry(fitted.Left + margins.left(), fitted.Top + margins.top(),
              fitted.Width - margins.left() - margins.right(),
              fitted.Height - margins.top() - margins.bottom());
}

bool FormWidget::nativeEvent(const QByteArray& eventType, void* message, qintptr* /*result*/) {
  if (eventType != "xcb_generic_event_t") {
    return false;
  }
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const auto type = event->response_type & 0x7fU;
  if (type == XCB_PROPERTY_NOTIFY && keepInWorkArea_ &&
      static_cast<const xcb_property_notify_event_t*>(message)->atom == frameExtentsAtom_.Get()) {
    // The window manager has framed the window. Qt reads the new extents after this filter:
    // fit once it has.
    keepInWorkArea_ = false;
    fitTimer_.start();
    return false;
  }
  if (type != XCB_DESTROY_NOTIFY) {
    return false;
  }
  // Qt never destroys a window it still shows: another program did (xdotool windowclose, a
  // window manager's kill). The program has nothing left to show and ends; the hot keys go with
  // its connection.
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  if (destroyed->window == internalWinId()) {
    Report(Say(Sentence::kWindowDestroyed));
    QCoreApplication::exit(1);
  }
  return false;
}

void FormWidget::childEvent(QChildEvent* event) {
  if (event->added() && event->child()->isWidgetType()) {
    event->child()->installEventFilter(this);
  }
  QWidget::childEvent(event);
}

// Qt's buttons take the arrow keys for the next and previous control in the order of Tab.
void FormWidget::keyPressEvent(QKeyEvent* event) {
  if (!onKey_(*event)) {
    QWidget::keyPressEvent(event);
  }
}

bool FormWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = dynamic_cast<const QKeyEvent*>(event);
    if (key != nullptr && onKey_(*key)) {
      return true;
    }
    const auto* control = qobject_cast<const QWidget*>(watched);
    const auto direction = key != nullptr ? ArrowKey(key->key()) : std::nullopt;
    if (control != nullptr && direction) {
      MoveFocus(*control, *direction);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FormWidget::MoveFocus(const QWidget& from, ArrowDirection direction) {
  std::vector<QWidget*> controls;
  std::vector<Rect> rects;
  std::optional<std::size_t> origin;
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus) != 0) {
      if (child == &from) {
        origin = controls.size();
      }
      controls.push_back(child);
      rects.push_back(ToRect(child->geometry()));
    }
  }
  if (!origin) {
    return;
  }
  if (const auto target = ArrowFocusTarget(rects, *origin, direction)) {
    const bool back = direction == ArrowDirection::Left || direction == ArrowDirection::Up;
    controls[*target]->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
  }
}

QFont ToQFont(const TFont& font) {
  QFont result;
  result.setFamilies({QString::fromStdString(font.Name())});
  result.setStyleHint(QFont::SansSerif);
  result.setPointSize(font.Size());
  result.setBold((font.Style() & fsBold) != 0);
  return result;
}

QPalette::ColorRole ToColorRole(TColor color) {
  switch (color) {
    case TColor::clBtnFace:
      return QPalette::Button;
    case TColor::clWindowText:
      return QPalette::WindowText;
  }
  return QPalette::WindowText;
}

// Queued on the window: Qt owns the call until it has run, and drops it if the window goes
// first. The analyzer does not follow Qt's queue and takes the call for a leak.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
void PostToForm(TForm& form, std::function<void()> task) {
  QMetaObject::invokeMethod(form.Native().widget.get(), std::move(task), Qt::QueuedConnection);
}
// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)

TForm::TForm() : impl_(std::make_unique<Impl>()) {
  impl_->widget = std::make_unique<FormWidget>(
      [this] { Resize(); }, [this](const QKeyEvent& key) { return PressWindowHotKey(*this, key); });
  font_.OnChange = [this] { impl_->widget->setFont(ToQFont(font_)); };
}

TForm::~TForm() {
  // The buttons' widgets are children of this window: release them first.
  DestroyComponents();
  hotKeyBackend_.reset();
}

std::string TForm::Caption() const { return impl_->widget->windowTitle().toStdString(); }

void TForm::SetCaption(std::string_view caption) {
  impl_->widget->setWindowTitle(
      QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

int TForm::ClientWidth() const { return impl_->widget->width(); }

int TForm::ClientHeight() const { return impl_->widget->height(); }

void TForm::ApplyDescription(const FormDescription& description) {
  // Qt lays windows out in device-independent pixels of 96 per inch and scales them to the
  // screen itself.
  const auto scale = [&](int designed) { return designed * 96 / description.PixelsPerInch; };
  QWidget& widget = *impl_->widget;
  widget.setObjectName(QString::fromStdString(description.Name));
  // By role, not by value: the window follows the desktop's colour scheme, high contrast
  // included, when it changes. Its buttons are push buttons, drawn in the desktop's button face
  // and button text whatever the form's font colour.
  widget.setBackgroundRole(ToColorRole(description.Color));
  widget.setForegroundRole(ToColorRole(description.FontColor));
  widget.setAutoFillBackground(true);
  ApplyFontDescription(description, font_);
  SetCaption(description.Caption);
  widget.resize(scale(description.ClientWidth), scale(description.ClientHeight));
  if (description.Position == TPosition::poDesigned) {
    widget.move(scale(description.Left), scale(description.Top));
    impl_->widget->KeepInWorkArea();
  }
}

void TForm::Show() {
  // The captions go straight onto the buttons in the first frame; their pictures, which later
  // boards are drawn from, are made once it is out.
  impl_->captions.SetDrawnDirectly(true);
  impl_->widget->show();
  AfterFirstFrame(*impl_->widget, *impl_->widget, [this] {
    impl_->captions.SetDrawnDirectly(false);
    for (QPushButton* button : impl_->widget->findChildren<QPushButton*>()) {
      if (auto* caption = dynamic_cast<CaptionButton*>(button); caption != nullptr) {
        caption->MakePicture();
      }
    }
  });
  Shown();
}

}  // namespace platform
