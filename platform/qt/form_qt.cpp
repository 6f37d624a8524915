#include <xcb/xcb.h>

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QWindow>
#include <utility>

#include "form.hpp"
#include "form_impl.hpp"
#include "placement.hpp"
#include "report.hpp"
#include "x11.hpp"

namespace platform {
namespace {

ScreenRect ToScreenRect(const QRect& rect) {
  return {rect.left(), rect.top(), rect.width(), rect.height()};
}

}  // namespace

FormWidget::FormWidget(std::function<void()> onResize) : onResize_(std::move(onResize)) {
  fitTimer_.setSingleShot(true);
  fitTimer_.setInterval(0);
  QObject::connect(&fitTimer_, &QTimer::timeout, this, [this] { FitFrameIntoWorkArea(); });
}

void FormWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  onResize_();
}

void FormWidget::KeepInWorkArea() {
  keepInWorkArea_ = true;
  xcb_connection_t* connection = QtXcbConnection();
  frameExtentsAtom_ = connection != nullptr ? InternAtom(connection, "_NET_FRAME_EXTENTS")
                                            : xcb_atom_t{XCB_ATOM_NONE};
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
  const ScreenRect fitted =
      FitIntoWorkArea(ToScreenRect(frame), ToScreenRect(screen->availableGeometry()));
  if (fitted == ToScreenRect(frame)) {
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
      static_cast<const xcb_property_notify_event_t*>(message)->atom == frameExtentsAtom_ &&
      frameExtentsAtom_ != 0) {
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
    Report("the window was destroyed by another program");
    QCoreApplication::exit(1);
  }
  return false;
}

QFont ToQFont(const TFont& font) {
  QFont result;
  result.setFamilies({QString::fromStdString(font.Name())});
  result.setStyleHint(QFont::SansSerif);
  result.setPointSize(font.Size());
  result.setBold((font.Style() & fsBold) != 0);
  return result;
}

QColor ToQColor(TColor color) {
  const QPalette palette = QApplication::palette();
  switch (color) {
    case TColor::clBtnFace:
      return palette.color(QPalette::Button);
    case TColor::clWindowText:
      return palette.color(QPalette::WindowText);
  }
  return palette.color(QPalette::WindowText);
}

TForm::TForm() : impl_(std::make_unique<Impl>()) {
  impl_->widget = std::make_unique<FormWidget>([this] { Resize(); });
  font_.OnChange = [this] { impl_->widget->setFont(ToQFont(font_)); };
}

TForm::~TForm() {
  // The buttons' widgets are children of this window: release them first.
  DestroyComponents();
  impl_->hotKeys.reset();
}

std::string TForm::Caption() const { return impl_->widget->windowTitle().toStdString(); }

void TForm::SetCaption(std::string_view caption) {
  impl_->widget->setWindowTitle(
      QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

int TForm::ClientWidth() const { return impl_->widget->width(); }

int TForm::ClientHeight() const { return impl_->widget->height(); }

void TForm::Dispatch(TMessage& /*message*/) {}

void TForm::Resize() {
  if (OnResize) {
    OnResize(*this);
  }
}

void TForm::ApplyDescription(const FormDescription& description) {
  // Qt lays windows out in device-independent pixels of 96 per inch and scales them to the
  // screen itself.
  const auto scale = [&](int designed) { return designed * 96 / description.PixelsPerInch; };
  QWidget& widget = *impl_->widget;
  widget.setObjectName(QString::fromStdString(description.Name));
  // Only the colours the desktop's palette lacks become the window's own: once it has a palette
  // of its own, every button gets a copy with a key of its own, and the style then draws and
  // caches each button's bevel apart instead of once for all of them.
  QPalette palette = widget.palette();
  bool ownColours = false;
  for (const auto& [role, color] :
       {std::pair{QPalette::Window, ToQColor(description.Color)},
        std::pair{QPalette::WindowText, ToQColor(description.FontColor)},
        std::pair{QPalette::ButtonText, ToQColor(description.FontColor)}}) {
    if (palette.color(role) != color) {
      palette.setColor(role, color);
      ownColours = true;
    }
  }
  if (ownColours) {
    widget.setPalette(palette);
  }
  widget.setAutoFillBackground(true);
  ApplyFontDescription(description, font_);
  SetCaption(description.Caption);
  widget.resize(scale(description.ClientWidth), scale(description.ClientHeight));
  if (description.Position == TPosition::poDesigned) {
    widget.move(scale(description.Left), scale(description.Top));
    impl_->widget->KeepInWorkArea();
  }
}

void TForm::Show() { impl_->widget->show(); }

}  // namespace platform
