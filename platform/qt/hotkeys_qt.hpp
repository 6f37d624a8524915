#pragma once

#include <xcb/xcb.h>

#include <QtCore/qnamespace.h>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hotkey.hpp"
#include "hotkey_backend.hpp"

class QKeyEvent;

namespace platform {

// Qt's bit for each modifier flag, which KDE's shortcuts daemon uses too.
struct QtModifierKey {
  std::uint32_t Flag;
  Qt::KeyboardModifier Modifier;
};
inline constexpr std::array<QtModifierKey, 4> kQtModifierKeys{{
    {MOD_CONTROL, Qt::ControlModifier},
    {MOD_ALT, Qt::AltModifier},
    {MOD_SHIFT, Qt::ShiftModifier},
    {MOD_WIN, Qt::MetaModifier},
}};

// Tells the user in one line on stderr, after `why`, that the form's keys `ids` work in its
// window and how to have them anywhere, and in a desktop notification how to have them anywhere,
// for those who started the program from a menu.
void ReportWindowKeys(TForm& form, const std::vector<int>& ids, const std::string& why);

// Presses the form's hot key that `event` is, as its own key event while it has the focus; true
// if it is one of the form's keys.
bool PressWindowHotKey(TForm& form, const QKeyEvent& event);

// Presses the key of the form whose action has that name, as the desktop's key bindings ask;
// false if no key has it.
bool RunHotKeyAction(TForm& form, std::string_view action);

// Hot keys as passive key grabs on the X server behind the connection.
std::unique_ptr<HotKeyBackend> MakeX11HotKeys(TForm& form, xcb_connection_t* connection);

// What the hot keys fall back to when the desktop portal cannot give them, with the form's keys
// taken; `why` says what the portal lacked.
using HotKeyFallback = std::function<std::unique_ptr<HotKeyBackend>(const std::string& why)>;

// Hot keys as the desktop portal's global shortcuts. Registration is answered later, on the
// event loop, once the form's window is on the screen; while the portal offers no global
// shortcuts, the keys go to `fallback` instead, and they come back from it once it does.
std::unique_ptr<HotKeyBackend> MakePortalHotKeys(TForm& form, HotKeyFallback fallback);

}  // namespace platform
