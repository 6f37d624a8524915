#include "hotkeys_qt.hpp"

#include <QGuiApplication>
#include <QKeyEvent>
#include <cstdlib>
#include <string>
#include <vector>

#include "form.hpp"
#include "form_impl.hpp"
#include "hotkey.hpp"
#include "hotkey_press.hpp"
#include "hotkeys.hpp"
#include "report.hpp"
#include "x11.hpp"

namespace platform {
namespace {

// The platform has no way of taking global hot keys; every registration fails.
class NoHotKeys final : public HotKeyBackend {
 public:
  explicit NoHotKeys(TForm& form) : form_(form) {}

  bool Register(const HotKey& key, const HotKeyPurpose& /*purpose*/) override {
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

// X11 grabs when Qt runs on xcb, else none, with `keys` taken. `noPortal` is why a Wayland
// session's portal could not be used, empty outside one.
std::unique_ptr<HotKeyBackend> GrabsOrNone(TForm& form, const std::string& noPortal,
                                           const std::vector<HotKey>& keys) {
  std::unique_ptr<HotKeyBackend> backend;
  std::string line;
  if (xcb_connection_t* connection = QtXcbConnection(); connection != nullptr) {
    backend = MakeX11HotKeys(form, connection);
    if (!noPortal.empty() && OnXWayland()) {
      // Under XWayland the X server sees a key only while one of its own windows has the focus;
      // another X server (WAYLAND_DISPLAY naming no compositor) sees them all.
      line = noPortal +
             "; the hot keys reach this window only while an X11 window has the keyboard focus";
    }
  } else {
    backend = std::make_unique<NoHotKeys>(form);
    const std::string why = "global hot keys are unavailable on the " +
                            QGuiApplication::platformName().toStdString() + " platform" +
                            (noPortal.empty() ? "" : ": " + noPortal);
    // Said with where the keys work instead, once the form has registered them all.
    PostToForm(form, [&form, why] {
      std::vector<std::string> names;
      for (const HotKeyRecord& record : HotKeysOf(form).Records()) {
        names.push_back(HotKeyName(record.Key.Modifiers, record.Key.VirtualKey));
      }
      Report(why + "; " + WindowKeysLine(form, names));
    });
  }
  for (const HotKey& key : keys) {
    backend->Register(key, {});
  }
  // Said once the keys are taken: a key pressed after the line reaches the form.
  if (!line.empty()) {
    Report(line);
  }
  return backend;
}

// How the form's hot keys are taken, in this order: the desktop portal's global shortcuts in a
// Wayland session (whichever platform Qt runs on), X11 grabs on xcb, none. Anything but the
// first choice is said in one line, with the reason.
std::unique_ptr<HotKeyBackend> ChooseHotKeys(TForm& form) {
  if (InWaylandSession()) {
    return MakePortalHotKeys(form,
                             [&form](const std::string& noPortal, const std::vector<HotKey>& keys) {
                               return GrabsOrNone(form, noPortal, keys);
                             });
  }
  return GrabsOrNone(form, {}, {});
}

}  // namespace

bool RegisterHotKey(TForm& form, int id, std::uint32_t modifiers, std::uint32_t virtualKey,
                    const HotKeyPurpose& purpose) {
  const HotKey key{id, modifiers, virtualKey};
  HotKeysOf(form).Add(key);
  if (!IsFunctionKey(virtualKey)) {
    HotKeysOf(form).SetHold(id, HotKeyHold::kUnavailable);
    Report("cannot register a hot key for virtual key " + std::to_string(virtualKey));
    return false;
  }
  TForm::Impl& impl = form.Native();
  if (!purpose.Action.empty()) {
    impl.hotKeyActions.emplace_back(id, purpose.Action);
  }
  if (impl.hotKeys == nullptr) {
    impl.hotKeys = ChooseHotKeys(form);
  }
  return impl.hotKeys->Register(key, purpose);
}

std::string WindowKeysLine(TForm& form, const std::vector<std::string>& keys) {
  std::vector<KeyCommand> commands;
  for (const std::string& name : keys) {
    KeyCommand command{name, {}};
    for (const auto& [id, action] : form.Native().hotKeyActions) {
      const HotKeyRecord* record = HotKeysOf(form).Find(id);
      if (form.Native().desktopActions && record != nullptr &&
          HotKeyName(record->Key.Modifiers, record->Key.VirtualKey) == name) {
        command.Command = "gapplication action " SIXTEEN_DESKTOP_FILE_NAME " " + action;
      }
    }
    commands.push_back(command);
  }
  return WindowKeysText(commands);
}

bool PressWindowHotKey(TForm& form, const QKeyEvent& event) {
  const int key = event.key();
  if (key < Qt::Key_F1 || key > Qt::Key_F24) {
    return false;
  }
  std::uint32_t modifiers = 0;
  for (const ModifierKey& modifier : kModifierKeys) {
    if ((static_cast<std::uint32_t>(event.modifiers()) & modifier.QtModifier) != 0) {
      modifiers |= modifier.Flag;
    }
  }
  const HotKeyRecord* record =
      HotKeysOf(form).Find(modifiers, VK_F1 + static_cast<std::uint32_t>(key - Qt::Key_F1));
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
  for (const auto& [id, name] : form.Native().hotKeyActions) {
    if (name == action) {
      // The desktop delivers the press as it would a key it holds.
      PressHotKey(form, id, HotKeySource::kSystem);
      return true;
    }
  }
  return false;
}

}  // namespace platform
