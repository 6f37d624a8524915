#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hotkey_registry.hpp"
#include "messages.hpp"

namespace platform {

class HotKeyBackend;
class TForm;

// The message a press of the key `id` from `source` brings the form: WM_HOTKEY with WParam = id,
// or nothing where the press is not to act. Every press a source reports acts, its auto-repeats
// included, as Windows delivers them; but a key held system-wide reaches the form from the window
// system even while the form has the focus, so the form's own key event for it would be a second
// action for one press, once the key has settled (HotKeyRecord::Settling). A key never registered
// does nothing.
std::optional<TMessage> HotKeyMessage(const HotKeyRegistry& registry, int id, HotKeySource source);

// The one way a hot-key press reaches a form, whatever its source: posts HotKeyMessage to the
// form's message loop, if there is one.
void PressHotKey(TForm& form, int id, HotKeySource source);

// What the user is told of keys of the form, named by HotKeyName, that are found taken: held by
// other programs, or by the Sixteen that does not answer, beside which this one runs.
std::string TakenHotKeysLine(TForm& form, const std::vector<std::string>& keys);

// Tells the user in `line` on stderr that other programs hold the keys `ids` of the form, and
// once the form's message loop runs, in one notice that names every key of the form so held.
void ReportTakenHotKeys(TForm& form, const std::vector<int>& ids, const std::string& line);

// The record of the form's hot keys.
HotKeyRegistry& HotKeysOf(TForm& form);
// The backend that takes the form's hot keys, made on first use.
HotKeyBackend& HotKeyBackendOf(TForm& form);

// Runs `task` on the form's message loop, after the messages already waiting there; dropped if
// the form goes first. Each backend keeps the queue with the form's window.
void PostToForm(TForm& form, std::function<void()> task);

}  // namespace platform
