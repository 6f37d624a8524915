#include <string>

#include "form.hpp"
#include "hotkey_press.hpp"
#include "hotkeys.hpp"
#include "report.hpp"
// Last: it brings in <windows.h>; from here on VK_*, MOD_* and WM_* are Windows' own macros.
#include "form_impl.hpp"

namespace platform {

bool RegisterHotKey(TForm& form, int id, std::uint32_t modifiers, std::uint32_t virtualKey,
                    const HotKeyPurpose& /*purpose*/) {
  HotKeyRegistry& registry = HotKeysOf(form);
  registry.Add({id, modifiers, virtualKey});
  // Without MOD_NOREPEAT, a held key repeats the message.
  if (::RegisterHotKey(form.Native().window, id, modifiers, virtualKey) != FALSE) {
    registry.SetHold(id, HotKeyHold::kHeld);
    return true;
  }
  const DWORD error = GetLastError();
  const std::string key = HotKeyName(modifiers, virtualKey);
  if (error == ERROR_HOTKEY_ALREADY_REGISTERED) {
    Report(TakenHotKeysText({key}));
    NoticeTakenHotKey(form, id);
  } else {
    registry.SetHold(id, HotKeyHold::kUnavailable);
    Report("Windows refused to register " + key + " (error " + std::to_string(error) + ")");
  }
  return false;
}

}  // namespace platform
