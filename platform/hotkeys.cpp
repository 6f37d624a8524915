#include "hotkeys.hpp"

namespace platform {

std::string HotKeyName(std::uint32_t modifiers, std::uint32_t virtualKey) {
  std::string name;
  if ((modifiers & MOD_CONTROL) != 0) {
    name += "Ctrl+";
  }
  if ((modifiers & MOD_ALT) != 0) {
    name += "Alt+";
  }
  if ((modifiers & MOD_SHIFT) != 0) {
    name += "Shift+";
  }
  if ((modifiers & MOD_WIN) != 0) {
    name += "Super+";
  }
  if (virtualKey >= VK_F1 && virtualKey <= VK_F24) {
    return name + "F" + std::to_string(virtualKey - VK_F1 + 1);
  }
  return name + "virtual key " + std::to_string(virtualKey);
}

}  // namespace platform
