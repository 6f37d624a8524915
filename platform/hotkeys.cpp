#include "hotkeys.hpp"

#include "hotkey_backend.hpp"
#include "hotkey_press.hpp"
#include "hotkey_sentences.hpp"
#include "report.hpp"

namespace platform {

bool RegisterHotKey(TForm& form, int id, std::uint32_t modifiers, std::uint32_t virtualKey,
                    const HotKeyPurpose& purpose) {
  const HotKey key{id, modifiers, virtualKey};
  if (!IsFunctionKey(virtualKey)) {
    Report(UnregistrableKeyText(key));
    return false;
  }
  // A backend takes the keys the form's record has when it is made: made first, it is asked for
  // this one once.
  HotKeyBackend& backend = HotKeyBackendOf(form);
  HotKeysOf(form).Add(key, purpose);
  return backend.Register(key);
}

}  // namespace platform
