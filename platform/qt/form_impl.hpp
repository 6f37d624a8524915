#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>
#include <functional>
#include <memory>

#include "form.hpp"

namespace platform {

// The top-level widget behind a TForm.
class FormWidget final : public QWidget {
 public:
  explicit FormWidget(std::function<void()> onResize);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::function<void()> onResize_;
};

struct TForm::Impl {
  std::unique_ptr<FormWidget> widget;
  // The form's global hot keys; released with the form.
  std::unique_ptr<QAbstractNativeEventFilter> hotKeys;
  bool hotKeysUnavailableReported = false;
};

// A Qt font for a TFont.
QFont ToQFont(const TFont& font);
// The palette colour a TColor stands for.
QColor ToQColor(TColor color);

}  // namespace platform
