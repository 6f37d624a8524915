#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sentence.hpp"

namespace platform {

// Virtual-key codes of the keys the program can register, as Windows numbers them.
inline constexpr std::uint32_t VK_F1 = 0x70;
inline constexpr std::uint32_t VK_F5 = 0x74;
inline constexpr std::uint32_t VK_F6 = 0x75;
inline constexpr std::uint32_t VK_F24 = 0x87;

// Modifier flags of a hot key, as Windows numbers them; 0 is the key alone.
inline constexpr std::uint32_t MOD_ALT = 0x1;
inline constexpr std::uint32_t MOD_CONTROL = 0x2;
inline constexpr std::uint32_t MOD_SHIFT = 0x4;
inline constexpr std::uint32_t MOD_WIN = 0x8;

// One hot key as the program registers it.
struct HotKey {
  int Id = 0;
  std::uint32_t Modifiers = 0;
  std::uint32_t VirtualKey = 0;
};

// What a hot key does: the sentence the desktop shows next to the key where it lists the
// program's keys (the portal's shortcut dialogs and settings), said in the user's language;
// Windows lists none. Action is the name by which the desktop's own key bindings run what the
// key does, where a desktop offers the program no global keys (`gapplication action ID deal` on
// Linux); empty for none.
struct HotKeyPurpose {
  std::optional<Sentence> Description;
  std::string Action;
};

// A modifier flag and how people write it: "Ctrl", as in "Ctrl+F5".
struct ModifierKey {
  std::uint32_t Flag;
  std::string_view Name;
};

// Every modifier, in the order a key's name writes them. Backends that spell modifiers their own
// way keep tables in this order.
inline constexpr std::array<ModifierKey, 4> kModifierKeys{{
    {MOD_CONTROL, "Ctrl"},
    {MOD_ALT, "Alt"},
    {MOD_SHIFT, "Shift"},
    {MOD_WIN, "Super"},
}};

// Whether the program can register the key: F1 to F24.
constexpr bool IsFunctionKey(std::uint32_t virtualKey) {
  return virtualKey >= VK_F1 && virtualKey <= VK_F24;
}

// How far a function key is from F1: 0 for F1, 4 for F5. Every window system numbers F1 to F24
// in one run, so a backend's code for the key is its code for F1 plus this.
constexpr std::uint32_t FunctionKeyOffset(std::uint32_t virtualKey) { return virtualKey - VK_F1; }

// The virtual key `offset` keys after F1; the inverse of FunctionKeyOffset.
constexpr std::uint32_t FunctionKeyAt(std::uint32_t offset) { return VK_F1 + offset; }

// The key as people write it, e.g. "Ctrl+F5".
std::string HotKeyName(const HotKey& key);

}  // namespace platform
