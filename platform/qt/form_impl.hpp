#pragma once

#include <QKeyEvent>
#include <QPalette>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "arrow_focus.hpp"
#include "caption_pictures.hpp"
#include "form.hpp"
#include "x11.hpp"

namespace platform {

// The top-level widget behind a TForm.
class FormWidget final : public QWidget {
 public:
  // `onKey` is offered every key pressed on the window or its controls first; true if it took it.
  FormWidget(std::function<void()> onResize, std::function<bool(const QKeyEvent&)> onKey);

  // Keeps all of the window's frame in the work area of its screen, now and once more when the
  // window manager has told the frame's size.
  void KeepInWorkArea();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
  // Watches the keys pressed on the controls placed on the window.
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitFrameIntoWorkArea();
  // Moves the focus from `from` to the control the arrow key points to, as the window is drawn.
  void MoveFocus(const QWidget& from, ArrowDirection direction);

  std::function<void()> onResize_;
  std::function<bool(const QKeyEvent&)> onKey_;
  bool keepInWorkArea_ = false;
  // Fits the frame once Qt has read the window manager's frame extents.
  QTimer fitTimer_;
  PendingAtom frameExtentsAtom_;
};

struct TForm::Impl {
  std::unique_ptr<FormWidget> widget;
  // The captions of its buttons, drawn once and shared by them.
  CaptionPictures captions;
  // Whether the desktop's key bindings reach the actions of its hot keys: the program answers to
  // its application id on the session bus.
  bool desktopActions = false;
};

// A Qt font for a TFont.
QFont ToQFont(const TFont& font);
// The palette role a TColor stands for, so that the colour follows the desktop's scheme.
QPalette::ColorRole ToColorRole(TColor color);

}  // namespace platform
