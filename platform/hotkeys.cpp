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

std::string HeldBySilentSixteenText(const std::string& key) {
  return key +
         " is held by the Sixteen that runs already and does not answer; it will not reach "
         "this window";
}

std::string HotKeyDescription(const std::string& key, const HotKeyPurpose& purpose,
                              Language language) {
  const bool chinese = language == Language::Chinese;
  const std::string_view text = chinese ? purpose.Chinese : purpose.English;
  if (!text.empty()) {
    return std::string(text);
  }
  return chinese ? "十六宫格的 " + key + " 热键" : "Sixteen's " + key + " hot key";
}

namespace {

std::string ItThem(const std::vector<std::string>& keys) {
  return keys.size() == 1 ? "it" : "them";
}

std::string WasWere(const std::vector<std::string>& keys) {
  return keys.size() == 1 ? " was" : " were";
}

std::string HasHave(const std::vector<std::string>& keys) {
  return keys.size() == 1 ? " has" : " have";
}

}  // namespace

std::string MovedHotKeyText(const std::string& key, const std::string& trigger) {
  return key + " is on " + trigger +
         " on this desktop; the desktop's keyboard shortcut settings can change it";
}

std::string TakenShortcutsText(const std::vector<std::string>& keys) {
  return TakenHotKeysText(keys) + "; the desktop's keyboard shortcut settings can give " +
         ItThem(keys) + " to Sixteen";
}

std::string DeclinedHotKeysText(const std::vector<std::string>& keys) {
  return HotKeyNames(keys) + WasWere(keys) +
         " declined; the desktop's keyboard shortcut settings can set " + ItThem(keys);
}

std::string UnsetHotKeysText(const std::vector<std::string>& keys) {
  return HotKeyNames(keys) + HasHave(keys) +
         " no key on this desktop (declined before); its keyboard shortcut settings can set " +
         ItThem(keys);
}

std::string RefusedHotKeysText(const std::vector<std::string>& keys) {
  return HotKeyNames(keys) + WasWere(keys) + " not allowed by the desktop; Sixteen asks for " +
         ItThem(keys) + " again when it next starts";
}

std::string WithdrawnHotKeysText(const std::vector<std::string>& keys) {
  return "the desktop took " + HotKeyNames(keys) +
         " from Sixteen; its keyboard shortcut settings can give " + ItThem(keys) + " back";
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
