#include "hotkey_sentences.hpp"

namespace platform {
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

std::string HotKeyDescription(const std::string& key, const HotKeyPurpose& purpose,
                              Language language) {
  const bool chinese = language == Language::Chinese;
  const std::string& text = chinese ? purpose.Chinese : purpose.English;
  if (!text.empty()) {
    return text;
  }
  return chinese ? "十六宫格的 " + key + " 热键" : "Sixteen's " + key + " hot key";
}

std::string UnregistrableKeyText(const HotKey& key) {
  return "cannot register a hot key for " + HotKeyName(key);
}

std::string TakenHotKeysText(const std::vector<std::string>& keys) {
  if (keys.size() == 1) {
    return keys.front() + " is already taken by another program; it will not reach this window";
  }
  return HotKeyNames(keys) +
         " are already taken by other programs; they will not reach this window";
}

std::string MissingKeyText(const std::string& key) { return key + " is not on this keyboard"; }

std::string RefusedGrabText(const std::string& key, int error) {
  return "the X server refused to grab " + key + " (X error " + std::to_string(error) + ")";
}

std::string RefusedRegistrationText(const std::string& key, unsigned long error) {
  return "Windows refused to register " + key + " (error " + std::to_string(error) + ")";
}

std::string XWaylandKeysText(const std::string& noPortal) {
  return noPortal +
         "; the hot keys reach this window only while an X11 window has the keyboard focus";
}

std::string NoGlobalKeysText(const std::string& platform, const std::string& noPortal) {
  return "global hot keys are unavailable on the " + platform + " platform" +
         (noPortal.empty() ? "" : ": " + noPortal);
}

std::string NoSessionBusText() { return "there is no D-Bus session bus"; }

std::string NoPortalText() { return "there is no desktop portal"; }

std::string NoGlobalShortcutsText() { return "the desktop portal offers no global shortcuts"; }

std::string UnknownApplicationIdText(const std::string& id, const std::string& answer) {
  return "the desktop portal does not know the application id " + id + " (" + answer +
         "); it gives global keys only to installed programs: install the package, or start the "
         "build with ./dev run";
}

std::string UnregisteredApplicationIdText(const std::string& answer) {
  return "the desktop portal did not register the application id: " + answer;
}

std::string RefusedPortalCallText(const std::string& method, const std::string& error) {
  return "the desktop portal refused " + method + ": " + error;
}

std::string NoPortalSessionText(bool declined) {
  return std::string("the desktop portal made no session for the hot keys") +
         (declined ? ": the user declined" : "");
}

std::string UnlistedHotKeysText() {
  return "the desktop portal did not list the hot keys it holds";
}

std::string ClosedPortalSessionText() { return "the desktop portal closed the hot keys' session"; }

std::string PortalGoneText() { return "the desktop portal went away"; }

std::string HotKeysOffText(const std::string& why) {
  return why + "; the hot keys are off until it is back";
}

std::string PortalUpText() { return "the desktop portal is up now; the hot keys go through it"; }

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
    text += std::string("; to have ") + (one ? "it" : "them") +
            " anywhere, run " SIXTEEN_KEYS_COMMAND ", or bind " + HotKeyNames(bindings) +
            " in the desktop's keyboard settings";
  }
  return text;
}

std::string WindowKeysNoticeText(const std::vector<KeyCommand>& keys) {
  std::vector<std::string> names;
  bool bindable = false;
  for (const KeyCommand& key : keys) {
    names.push_back(key.Key);
    bindable = bindable || !key.Command.empty();
  }
  if (!bindable) {
    return {};
  }
  const bool one = keys.size() == 1;
  return HotKeyNames(names) + (one ? " works" : " work") + " only in Sixteen's window. To have " +
         (one ? "it" : "them") + " anywhere, run " SIXTEEN_KEYS_COMMAND " in a terminal.";
}

}  // namespace platform
