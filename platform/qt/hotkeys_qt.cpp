#include "hotkeys_qt.hpp"

#include <QGuiApplication>
#include <QTimer>
#include <cstdlib>
#include <vector>

#include "form.hpp"
#include "form_impl.hpp"
#include "hotkeys.hpp"
#include "messages.hpp"
#include "report.hpp"
#include "x11.hpp"

namespace platform {
namespace {

// The platform has no way of taking global hot keys; every registration fails. `why` is said in
// one line, with where the keys work instead, once the form has registered them all.
class NoHotKeys final : public HotKeyBackend {
 public:
  NoHotKeys(TForm& form, const std::string& why) {
    report_.setSingleShot(true);
    QObject::connect(&report_, &QTimer::timeout, [&form, why] {
      std::vector<std::string> keys;
      for (const TForm::Impl::HotKeyAction& key : form.Native().hotKeyActions) {
        keys.push_back(HotKeyName(key.modifiers, key.virtualKey));
      }
      Report(why + "; " + WindowKeysLine(form, keys));
    });
    report_.start(0);
  }

  bool Register(int /*id*/, std::uint32_t /*modifiers*/, std::uint32_t /*virtualKey*/,
                const HotKeyPurpose& /*purpose*/) override {
    return false;
  }

 private:
  QTimer report_;
};

bool InWaylandSession() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return display != nullptr && *display != '\0';
}

// X11 grabs when Qt runs on xcb, else none. `noPortal` is why a Wayland session's portal could
// not be used, empty outside one.
std::unique_ptr<HotKeyBackend> GrabsOrNone(TForm& form, const std::string& noPortal) {
  if (xcb_connection_t* connection = QtXcbConnection(); connection != nullptr) {
    if (!noPortal.empty()) {
      // Under XWayland the X server sees a key only while one of its own windows has the focus.
      Report(noPortal +
             "; the hot keys reach this window only while an X11 window has the keyboard focus");
    }
    return MakeX11HotKeys(form, connection);
  }
  return std::make_unique<NoHotKeys>(form, "global hot keys are unavailable on the " +
                                               QGuiApplication::platformName().toStdString() +
                                               " platform" +
                                               (noPortal.empty() ? "" : ": " + noPortal));
}

// How the form's hot keys are taken, in this order: the desktop portal's global shortcuts in a
// Wayland session (whichever platform Qt runs on), X11 grabs on xcb, none. Anything but the
// first choice is said in one line, with the reason.
std::unique_ptr<HotKeyBackend> ChooseHotKeys(TForm& form) {
  if (InWaylandSession()) {
    return MakePortalHotKeys(
        form, [&form](const std::string& noPortal) { return GrabsOrNone(form, noPortal); });
  }
  return GrabsOrNone(form, {});
}

}  // namespace

bool RegisterHotKey(TForm& form, int id, std::uint32_t modifiers, std::uint32_t virtualKey,
                    const HotKeyPurpose& purpose) {
  TForm::Impl& impl = form.Native();
  impl.hotKeyActions.push_back({std::string(purpose.Action), id, modifiers, virtualKey});
  if (impl.hotKeys == nullptr) {
    impl.hotKeys = ChooseHotKeys(form);
  }
  return impl.hotKeys->Register(id, modifiers, virtualKey, purpose);
}

std::string WindowKeysLine(TForm& form, const std::vector<std::string>& keys) {
  std::vector<KeyCommand> commands;
  for (const std::string& name : keys) {
    KeyCommand command{name, {}};
    for (const TForm::Impl::HotKeyAction& key : form.Native().hotKeyActions) {
      if (HotKeyName(key.modifiers, key.virtualKey) == name && !key.name.empty() &&
          form.Native().desktopActions) {
        command.Command = "gapplication action " SIXTEEN_DESKTOP_FILE_NAME " " + key.name;
      }
    }
    commands.push_back(command);
  }
  return WindowKeysText(commands);
}

bool RunHotKeyAction(TForm& form, std::string_view action) {
  for (const TForm::Impl::HotKeyAction& key : form.Native().hotKeyActions) {
    if (key.name == action) {
      TMessage hotKey{WM_HOTKEY, static_cast<std::uintptr_t>(key.id),
                      static_cast<std::intptr_t>((key.virtualKey << 16U) | key.modifiers), 0};
      form.Dispatch(hotKey);
      return true;
    }
  }
  return false;
}

}  // namespace platform
