#include "hotkeys_qt.hpp"

#include <QGuiApplication>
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
    if (!noPortal.empty()) {
      // Under XWayland the X server sees a key only while one of its own windows has the focus.
      line = noPortal +
             "; the hot keys reach this window only while an X11 window has the keyboard focus";
    }
  } else {
    backend = std::make_unique<NoHotKeys>(form);
    line = "global hot keys are unavailable on the " +
           QGuiApplication::platformName().toStdString() + " platform" +
           (noPortal.empty() ? "" : ": " + noPortal);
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
  if (impl.hotKeys == nullptr) {
    impl.hotKeys = ChooseHotKeys(form);
  }
  return impl.hotKeys->Register(key, purpose);
}

}  // namespace platform
