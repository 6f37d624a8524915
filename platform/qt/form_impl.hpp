#pragma once

#include <QPalette>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arrow_focus.hpp"
#include "caption_pictures.hpp"
#include "form.hpp"
#include "hotkeys_qt.hpp"

namespace platform {

// The top-level widget behind a TForm.
class FormWidget final : public QWidget {
 public:
  explicit FormWidget(std::function<void()> onResize);

  // Keeps all of the window's frame in the work area of its screen, now and once more when the
  // window manager has told the frame's size.
  void KeepInWorkArea();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
  // Watches the keys pressed on the controls placed on the window.
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitFrameIntoWorkArea();
  // Moves the focus from `from` to the control the arrow key points to, as the window is drawn.
  void MoveFocus(const QWidget& from, ArrowDirection direction);

  std::function<void()> onResize_;
  bool keepInWorkArea_ = false;
  // Fits the frame once Qt has read the window manager's frame extents.
  QTimer fitTimer_;
  std::uint32_t frameExtentsAtom_ = 0;
};

struct TForm::Impl {
  std::unique_ptr<FormWidget> widget;
  // The captions of its buttons, drawn once and shared by them.
  CaptionPictures captions;
  // The form's global hot keys; released with the form.
  std::unique_ptr<HotKeyBackend> hotKeys;
  // The keys registered, each with the name of its action for the desktop's key bindings to run
  // (empty if it has none).
  struct HotKeyAction {
    std::string name;
    int id;
    std::uint32_t modifiers;
    std::uint32_t virtualKey;
  };
  std::vector<HotKeyAction> hotKeyActions;
  // Whether the desktop's key bindings reach those actions: the program answers to its
  // application id on the session bus.
  bool desktopActions = false;
  // The hot keys other programs held when this form registered them, and the timer that tells
  // the user of them once the event loop runs.
  std::vector<std::string> takenHotKeys;
  std::unique_ptr<QTimer> takenHotKeysNotice;
};

// Notes a hot key of the form that another program holds; the user is told of all such keys
// in one notice once the form is on the screen.
void NoticeTakenHotKey(TForm::Impl& form, const std::string& key);

// A Qt font for a TFont.
QFont ToQFont(const TFont& font);
// The palette role a TColor stands for, so that the colour follows the desktop's scheme.
QPalette::ColorRole ToColorRole(TColor color);

}  // namespace platform
