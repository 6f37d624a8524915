#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "hotkeys.hpp"

namespace platform {

// One hot key as the program registers it.
struct HotKey {
  int Id = 0;
  std::uint32_t Modifiers = 0;
  std::uint32_t VirtualKey = 0;
};

// A modifier flag as people, the desktop portal's triggers, the X server and Qt write it.
struct ModifierKey {
  std::uint32_t Flag;
  std::string_view Name;     // "Ctrl", as in "Ctrl+F5"
  std::string_view Trigger;  // "CTRL", as in the portal's "CTRL+F5"
  std::uint16_t X11Mask;     // the X protocol's modifier bit
  std::uint32_t QtModifier;  // Qt's modifier bit, which KDE's shortcuts daemon uses too
};

// Every modifier, in the order a key's name writes them.
inline constexpr std::array<ModifierKey, 4> kModifierKeys{{
    {MOD_CONTROL, "Ctrl", "CTRL", 0x04, 0x04000000},
    {MOD_ALT, "Alt", "ALT", 0x08, 0x08000000},
    {MOD_SHIFT, "Shift", "SHIFT", 0x01, 0x02000000},
    {MOD_WIN, "Super", "LOGO", 0x40, 0x10000000},
}};

// Whether the program can register the key: F1 to F24.
constexpr bool IsFunctionKey(std::uint32_t virtualKey) {
  return virtualKey >= VK_F1 && virtualKey <= VK_F24;
}

// The number of a function key: 5 for F5.
constexpr int FunctionKeyNumber(std::uint32_t virtualKey) {
  return static_cast<int>(virtualKey - VK_F1) + 1;
}

}  // namespace platform
