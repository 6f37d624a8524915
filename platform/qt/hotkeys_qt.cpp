#include "hotkeys_qt.hpp"

#include <QGuiApplication>
#include <QKeyEvent>
#include <cstdlib>
#include <string>
#include <vector>

#include "form.hpp"
#include "form_impl.hpp"
#include "hotkey_press.hpp"
#include "hotkey_sentences.hpp"
#include "notice.hpp"
#include "report.hpp"
#include "x11.hpp"

namespace platform {
namespace {

// The platform has no way of taking global hot keys; every registration fails.
class NoHotKeys final : public HotKeyBackend {
 public:
  explicit NoHotKeys(TForm& form) : form_(form) {}

  bool Register(const HotKey& key) override {
    HotKeysOf(form_).SetHold(key.Id, HotKeyHold::kUnavailable);
    return false;
  }

 private:
  TForm& form_;
};

bool InWaylandSession() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return display != nullptr && *display != '\0';
}

// X11 grabs when Qt runs on xcb, else none, with the form's keys taken. `noPortal` is why a
// Wayland session's portal could not be used, empty outside one.
std::unique_ptr<HotKeyBackend> GrabsOrNone(TForm& form, const std::string& noPortal) {
  std::unique_ptr<HotKeyBackend> backend;
  std::string line;
  if (xcb_connection_t* connection = QtXcbConnection(); connection != nullptr) {
    backend = MakeX11HotKeys(form, connection);
    if (!noPortal.empty() && OnXWayland()) {
      // Under XWayland the X server sees a key only while one of its own windows has the focus;
      // another X server (WAYLAND_DISPLAY naming no compositor) sees them all.
      line = XWaylandKeysText(noPortal);
    }
  } else {
    backend = std::make_unique<NoHotKeys>(form);
    const std::string why =
        NoGlobalKeysText(QGuiApplication::platformName().toStdString(), noPortal);
    // Said with where the keys work instead, once the form has registered them all.
    PostToForm(form, [&form, why] {
      std::vector<int> ids;
      for (const HotKeyRecord& record : HotKeysOf(form).Records()) {
        ids.push_back(record.Key.Id);
      }
      ReportWindowKeys(form, ids, why);
    });
  }
  for (const HotKeyRecord& record : HotKeysOf(form).Records()) {
    backend->Register(record.Key);
  }
  // Said once the keys are taken: a key pressed after the line reaches the form.
  if (!line.empty()) {
    Report(line);
  }
  return backend;
}

std::vector<KeyCommand> WindowKeyCommands(TForm& form, const std::vector<int>& ids) {
  std::vector<KeyCommand> commands;
  for (const int id : ids) {
    const HotKeyRecord* record = HotKeysOf(form).Find(id);
    if (record == nullptr) {
      continue;
    }
    KeyCommand command{HotKeyName(record->Key), {}};
    if (form.Native().desktopActions && !record->Purpose.Action.empty()) {
      command.Command =
          "gapplication action " SIXTEEN_DESKTOP_FILE_NAME " " + record->Purpose.Action;
    }
    commands.push_back(command);
  }
  return commands;
}

}  // namespace

// How the form's hot keys are taken, in this order: the desktop portal's global shortcuts in a
// Wayland session (whichever platform Qt runs on), X11 grabs on xcb, none. Anything but the
// first choice is said in one line, with the reason.
std::unique_ptr<HotKeyBackend> MakeHotKeyBackend(TForm& form) {
  if (InWaylandSession()) {
    return MakePortalHotKeys(
        form, [&form](const std::string& noPortal) { return GrabsOrNone(form, noPortal); });
  }
  return GrabsOrNone(form, {});
}

void ReportWindowKeys(TForm& form, const std::vector<int>& ids, const std::string& why) {
  const std::vector<KeyCommand> commands = WindowKeyCommands(form, ids);
  Report(ClausesText(why, WindowKeysText(commands)));
  if (const std::string notice = WindowKeysNoticeText(commands); !notice.empty()) {
    Notice(notice);
  }
}

bool PressWindowHotKey(TForm& form, const QKeyEvent& event) {
  const int offset = event.key() - Qt::Key_F1;
  const std::uint32_t virtualKey = FunctionKeyAt(static_cast<std::uint32_t>(offset));
  if (offset < 0 || !IsFunctionKey(virtualKey)) {
    return false;
  }
  std::uint32_t modifiers = 0;
  for (const QtModifierKey& modifier : kQtModifierKeys) {
    if (event.modifiers().testFlag(modifier.Modifier)) {
      modifiers |= modifier.Flag;
    }
  }
  const HotKeyRecord* record = HotKeysOf(form).Find(modifiers, virtualKey);
  if (record == nullptr) {
    return false;
  }
  // A held key does as it does through the desktop's own path: the X server repeats it to its
  // grabs, a Wayland desktop's bindings and portal report one press.
  if (!event.isAutoRepeat() || QtXcbConnection() != nullptr) {
    PressHotKey(form, record->Key.Id, HotKeySource::kWindow);
  }
  return true;
}

bool RunHotKeyAction(TForm& form, std::string_view action) {
  const HotKeyRecord* record = HotKeysOf(form).FindAction(action);
  if (record == nullptr) {
    return false;
  }
  // The desktop delivers the press as it would a key it holds.
  PressHotKey(form, record->Key.Id, HotKeySource::kSystem);
  return true;
}

}  // namespace platform
