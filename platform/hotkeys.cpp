#include "hotkeys.hpp"

#include "hotkey.hpp"

namespace platform {

std::string HotKeyName(std::uint32_t modifiers, std::uint32_t virtualKey) {
  std::string name;
  for (const ModifierKey& modifier : kModifierKeys) {
    if ((modifiers & modifier.Flag) != 0) {
      name.append(modifier.Name).append("+");
    }
  }
  if (IsFunctionKey(virtualKey)) {
    return name + "F" + std::to_string(FunctionKeyNumber(virtualKey));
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
