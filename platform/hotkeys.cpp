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

std::string HotKeyNames(const std::vector<std::string>& keys) {
  std::string names;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) {
      names += i + 1 == keys.size() ? " and " : ", ";
    }
    names += keys[i];
  }
  return names;
}

std::string TakenHotKeysText(const std::vector<std::string>& keys) {
  if (keys.size() == 1) {
    return keys.front() + " is already taken by another program; it will not reach this window";
  }
  return HotKeyNames(keys) +
         " are already taken by other programs; they will not reach this window";
}

std::string WindowKeysText(const std::vector<KeyCommand>& keys) {
  std::vector<std::string> names;
  std::vector<std::string> bindings;
  for (const KeyCommand& key : keys) {
    names.push_back(key.Key);
    if (!key.Command.empty()) {
      bindings.push_back(key.Key + " to \"" + key.Command + "\"");
    }
  }
  const bool one = keys.size() == 1;
  std::string text = HotKeyNames(names) + (one ? " works" : " work") + " in Sixteen's window";
  if (!bindings.empty()) {
    text += std::string("; to have ") + (one ? "it" : "them") + " anywhere, bind " +
            HotKeyNames(bindings) + " in the desktop's keyboard settings";
  }
  return text;
}

}  // namespace platform
