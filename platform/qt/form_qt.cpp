#include <xcb/xcb.h>

#include <QApplication>
#include <QPalette>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "form.hpp"
#include "form_impl.hpp"

namespace platform {

FormWidget::FormWidget(std::function<void()> onResize) : onResize_(std::move(onResize)) {}

void FormWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  onResize_();
}

bool FormWidget::nativeEvent(const QByteArray& eventType, void* message, qintptr* /*result*/) {
  if (eventType != "xcb_generic_event_t") {
    return false;
  }
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7fU) != XCB_DESTROY_NOTIFY) {
    return false;
  }
  // Qt never destroys a window it still shows: another program did (xdotool windowclose, a
  // window manager's kill). The program has nothing left to show and ends; the hot keys go with
  // its connection.
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  if (destroyed->window == internalWinId()) {
    std::fprintf(stderr, "%s: the window was destroyed by another program\n",
                 program_invocation_short_name);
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
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, ToQColor(description.Color));
  palette.setColor(QPalette::WindowText, ToQColor(description.FontColor));
  palette.setColor(QPalette::ButtonText, ToQColor(description.FontColor));
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
  ApplyFontDescription(description, font_);
  SetCaption(description.Caption);
  widget.resize(scale(description.ClientWidth), scale(description.ClientHeight));
  if (description.Position == TPosition::poDesigned) {
    widget.move(scale(description.Left), scale(description.Top));
  }
}

void TForm::Show() { impl_->widget->show(); }

}  // namespace platform
