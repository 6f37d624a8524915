#pragma once

#include <functional>

#include "hotkey_registry.hpp"

namespace platform {

class TForm;

// The one way a hot-key press reaches a form, whatever its source: posts it to the form's
// message loop as WM_HOTKEY with WParam = id (and LParam the key, as Windows gives it), if the
// form's record of its keys says that a press of `id` from `source` acts.
void PressHotKey(TForm& form, int id, HotKeySource source);

// Notes that another program holds the key `id` of the form; the user is told of all such keys
// in one notice once the form's message loop runs.
void NoticeTakenHotKey(TForm& form, int id);

// Each backend keeps these with the form's window.
// The record of the form's hot keys.
HotKeyRegistry& HotKeysOf(TForm& form);
// Runs `task` on the form's message loop, after the messages already waiting there; dropped if
// the form goes first.
void PostToForm(TForm& form, std::function<void()> task);

}  // namespace platform
