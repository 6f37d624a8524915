#include "hotkey_sentences.hpp"

namespace platform {

std::string HotKeyNames(const std::vector<std::string>& keys, Language language) {
  return language.List(keys);
}

std::string ClausesText(const std::string& first, const std::string& second, Language language) {
  return language.Say(Sentence::kTwoClauses, {first, second});
}

std::string HotKeyDescription(const std::string& key, const HotKeyPurpose& purpose,
                              Language language) {
  if (purpose.Description) {
    return language.Say(*purpose.Description);
  }
  return language.Say(Sentence::kHotKeyOfSixteen, {key});
}

std::string UnregistrableKeyText(const HotKey& key, Language language) {
  return language.Say(Sentence::kUnregistrableKey, {HotKeyName(key)});
}

std::string TakenHotKeysText(const std::vector<std::string>& keys, Language language) {
  return language.SayOf(keys.size(), Sentence::kTakenHotKeys, {HotKeyNames(keys, language)});
}

std::string HeldBySilentSixteenText(const std::vector<std::string>& keys, Language language) {
  return language.SayOf(keys.size(), Sentence::kHeldBySilentSixteen, {HotKeyNames(keys, language)});
}

std::string MissingKeyText(const std::string& key, Language language) {
  return language.Say(Sentence::kMissingKey, {key});
}

std::string RefusedGrabText(const std::string& key, int error, Language language) {
  return language.Say(Sentence::kRefusedGrab, {key, std::to_string(error)});
}

std::string RefusedRegistrationText(const std::string& key, unsigned long error,
                                    Language language) {
  return language.Say(Sentence::kRefusedRegistration, {key, std::to_string(error)});
}

std::string XWaylandKeysText(const std::string& noPortal, Language language) {
  return language.Say(Sentence::kXWaylandKeys, {noPortal});
}

std::string NoGlobalKeysText(const std::string& platform, const std::string& noPortal,
                             Language language) {
  if (noPortal.empty()) {
    return language.Say(Sentence::kNoGlobalKeys, {platform});
  }
  return language.Say(Sentence::kNoGlobalKeysBecause, {platform, noPortal});
}

std::string NoSessionBusText(Language language) { return language.Say(Sentence::kNoSessionBus); }

std::string NoPortalText(Language language) { return language.Say(Sentence::kNoPortal); }

std::string NoGlobalShortcutsText(Language language) {
  return language.Say(Sentence::kNoGlobalShortcuts);
}

std::string UnknownApplicationIdText(const std::string& id, const std::string& answer,
                                     Language language) {
  return language.Say(Sentence::kUnknownApplicationId, {id, answer});
}

std::string UnregisteredApplicationIdText(const std::string& answer, Language language) {
  return language.Say(Sentence::kUnregisteredApplicationId, {answer});
}

std::string RefusedPortalCallText(const std::string& method, const std::string& error,
                                  Language language) {
  return language.Say(Sentence::kRefusedPortalCall, {method, error});
}

std::string NoPortalSessionText(bool declined, Language language) {
  return language.Say(declined ? Sentence::kDeclinedPortalSession : Sentence::kNoPortalSession);
}

std::string UnlistedHotKeysText(Language language) {
  return language.Say(Sentence::kUnlistedHotKeys);
}

std::string ClosedPortalSessionText(Language language) {
  return language.Say(Sentence::kClosedPortalSession);
}

std::string PortalGoneText(Language language) { return language.Say(Sentence::kPortalGone); }

std::string HotKeysOffText(const std::string& why, Language language) {
  return language.Say(Sentence::kHotKeysOff, {why});
}

std::string PortalUpText(Language language) { return language.Say(Sentence::kPortalUp); }

std::string MovedHotKeyText(const std::string& key, const std::string& trigger, Language language) {
  return language.Say(Sentence::kMovedHotKey, {key, trigger});
}

std::string TakenShortcutsText(const std::vector<std::string>& keys, Language language) {
  return language.SayOf(keys.size(), Sentence::kTakenShortcuts, {HotKeyNames(keys, language)});
}

std::string DeclinedHotKeysText(const std::vector<std::string>& keys, Language language) {
  return language.SayOf(keys.size(), Sentence::kDeclinedHotKeys, {HotKeyNames(keys, language)});
}

std::string UnsetHotKeysText(const std::vector<std::string>& keys, Language language) {
  return language.SayOf(keys.size(), Sentence::kUnsetHotKeys, {HotKeyNames(keys, language)});
}

std::string RefusedHotKeysText(const std::vector<std::string>& keys, Language language) {
  return language.SayOf(keys.size(), Sentence::kRefusedHotKeys, {HotKeyNames(keys, language)});
}

std::string WithdrawnHotKeysText(const std::vector<std::string>& keys, Language language) {
  return language.SayOf(keys.size(), Sentence::kWithdrawnHotKeys, {HotKeyNames(keys, language)});
}

std::string WindowKeysText(const std::vector<KeyCommand>& keys, Language language) {
  std::vector<std::string> names;
  std::vector<std::string> commands;
  for (const KeyCommand& key : keys) {
    names.push_back(key.Key);
    if (!key.Command.empty()) {
      commands.push_back(language.Say(Sentence::kKeyCommand, {key.Key, key.Command}));
    }
  }
  if (commands.empty()) {
    return language.SayOf(keys.size(), Sentence::kWindowKeys, {HotKeyNames(names, language)});
  }
  return language.SayOf(
      keys.size(), Sentence::kWindowKeysAndCommands,
      {HotKeyNames(names, language), HotKeyNames(commands, language), SIXTEEN_KEYS_COMMAND});
}

std::string WindowKeysNoticeText(const std::vector<KeyCommand>& keys, Language language) {
  std::vector<std::string> names;
  bool bindable = false;
  for (const KeyCommand& key : keys) {
    names.push_back(key.Key);
    bindable = bindable || !key.Command.empty();
  }
  if (!bindable) {
    return {};
  }
  return language.SayOf(keys.size(), Sentence::kWindowKeysNotice,
                        {HotKeyNames(names, language), SIXTEEN_KEYS_COMMAND});
}

}  // namespace platform
