#include "hotkey.hpp"

namespace platform {

std::string HotKeyName(const HotKey& key) {
  std::string name;
  for (const ModifierKey& modifier : kModifierKeys) {
    if ((key.Modifiers & modifier.Flag) != 0) {
      name.append(modifier.Name).append("+");
    }
  }
  if (IsFunctionKey(key.VirtualKey)) {
    return name + "F" + std::to_string(FunctionKeyOffset(key.VirtualKey) + 1);
  }
  return name + "virtual key " + std::to_string(key.VirtualKey);
}

}  // namespace platform
