#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "language.hpp"

namespace platform {

class TForm;

// Virtual-key codes of the keys the program can register.
inline constexpr std::uint32_t VK_F1 = 0x70;
inline constexpr std::uint32_t VK_F5 = 0x74;
inline constexpr std::uint32_t VK_F6 = 0x75;
inline constexpr std::uint32_t VK_F24 = 0x87;

// Modifier flags of a hot key; 0 is the key alone.
inline constexpr std::uint32_t MOD_ALT = 0x1;
inline constexpr std::uint32_t MOD_CONTROL = 0x2;
inline constexpr std::uint32_t MOD_SHIFT = 0x4;
inline constexpr std::uint32_t MOD_WIN = 0x8;

// What a hot key does, as the desktop shows it next to the key where it lists the program's keys
// (the portal's shortcut dialogs and settings), in the user's language. Windows lists none.
// Action is the name by which the desktop's own key bindings run what the key does, where a
// desktop offers the program no global keys (`gapplication action ID deal` on Linux); empty for
// none.
struct HotKeyPurpose {
  std::string_view English;
  std::string_view Chinese;
  std::string_view Action;
};

// Takes the key system-wide: each press, and each auto-repeat where the window system repeats
// a held key, reaches form.Dispatch as WM_HOTKEY with WParam = id, whichever program has the
// focus. On failure the key stays with whoever holds it, one line on stderr says so, and the
// result is false. Where the desktop answers later (its portal, in a Wayland session), the
// result is true and a refusal comes as that line once the desktop has answered.
bool RegisterHotKey(TForm& form, int id, std::uint32_t modifiers, std::uint32_t virtualKey,
                    const HotKeyPurpose& purpose = {});

// The key as people write it, e.g. "Ctrl+F5".
std::string HotKeyName(std::uint32_t modifiers, std::uint32_t virtualKey);

// The keys named one after another as a sentence does: "F5", "F5 and F6", "F5, F6 and F7".
std::string HotKeyNames(const std::vector<std::string>& keys);

// What the user is told of keys, named by HotKeyName, that other programs hold.
std::string TakenHotKeysText(const std::vector<std::string>& keys);
// What the user is told of a key that the Sixteen already running holds, one that did not answer
// this one's start, which then runs beside it.
std::string HeldBySilentSixteenText(const std::string& key);

// What the desktop shows next to the key in `language`: the purpose, or else the key's name.
std::string HotKeyDescription(const std::string& key, const HotKeyPurpose& purpose,
                              Language language);

// What the user is told of the keys the desktop was asked for and did not give.
// Of keys the desktop put on another trigger, described by the desktop.
std::string MovedHotKeyText(const std::string& key, const std::string& trigger);
// Of keys another shortcut of the desktop's has.
std::string TakenShortcutsText(const std::vector<std::string>& keys);
// Of keys the user declined in the desktop's dialog.
std::string DeclinedHotKeysText(const std::vector<std::string>& keys);
// Of keys the desktop keeps for Sixteen with no key on them, as after the user declined them.
std::string UnsetHotKeysText(const std::vector<std::string>& keys);
// Of keys the desktop did not allow, with no word of why.
std::string RefusedHotKeysText(const std::vector<std::string>& keys);
// Of keys the desktop took back after giving them.
std::string WithdrawnHotKeysText(const std::vector<std::string>& keys);

// A key as the user is told to bind it in the desktop's own keyboard settings: its name by
// HotKeyName and the command that does what it does (empty where the desktop's settings cannot
// reach the program).
struct KeyCommand {
  std::string Key;
  std::string Command;
};

// What the user is told where the desktop holds none of the keys for the program: they work in
// its window, and anywhere once the desktop's keyboard settings run their commands.
std::string WindowKeysText(const std::vector<KeyCommand>& keys);

}  // namespace platform
