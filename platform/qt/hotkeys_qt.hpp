#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hotkey.hpp"
#include "hotkeys.hpp"

class QKeyEvent;

namespace platform {

// One way of taking a form's global hot keys. Each keeps the form's record of how its keys
// stand (HotKeysOf) up to date, and hands every press to PressHotKey.
class HotKeyBackend {
 public:
  HotKeyBackend() = default;
  HotKeyBackend(const HotKeyBackend&) = delete;
  HotKeyBackend& operator=(const HotKeyBackend&) = delete;
  virtual ~HotKeyBackend() = default;

  // Takes the key, a function key the form's record has, as RegisterHotKey promises.
  virtual bool Register(const HotKey& key, const HotKeyPurpose& purpose) = 0;
  // The form's window has just been shown; what waited for it can go ahead.
  virtual void WindowShown() {}
};

// What the user is told of the form's keys of those names (by HotKeyName) where the desktop does
// not hold them: they work in the window, and how the desktop's key bindings can run them.
std::string WindowKeysLine(TForm& form, const std::vector<std::string>& keys);

// Presses the form's hot key that `event` is, as its own key event while it has the focus; true
// if it is one of the form's keys.
bool PressWindowHotKey(TForm& form, const QKeyEvent& event);

// Presses the key of the form whose action has that name, as the desktop's key bindings ask;
// false if no key has it.
bool RunHotKeyAction(TForm& form, std::string_view action);

// Hot keys as passive key grabs on the X server behind the connection.
std::unique_ptr<HotKeyBackend> MakeX11HotKeys(TForm& form, xcb_connection_t* connection);

// What the hot keys fall back to when the desktop portal cannot give them, with `keys` taken;
// `why` says what the portal lacked.
using HotKeyFallback = std::function<std::unique_ptr<HotKeyBackend>(
    const std::string& why, const std::vector<HotKey>& keys)>;

// Hot keys as the desktop portal's global shortcuts. Registration is answered later, on the
// event loop, once the form's window is on the screen; while the portal offers no global
// shortcuts, the keys go to `fallback` instead, and they come back from it once it does.
std::unique_ptr<HotKeyBackend> MakePortalHotKeys(TForm& form, HotKeyFallback fallback);

}  // namespace platform
