#include "hotkey_press.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "form.hpp"
#include "hotkeys.hpp"
#include "messages.hpp"
#include "notice.hpp"

namespace platform {

void PressHotKey(TForm& form, int id, HotKeySource source) {
  const HotKeyRegistry& registry = HotKeysOf(form);
  if (!registry.Acts(id, source)) {
    return;
  }
  const HotKey& key = registry.Find(id)->Key;
  const TMessage message{WM_HOTKEY, static_cast<std::uintptr_t>(key.Id),
                         static_cast<std::intptr_t>((key.VirtualKey << 16U) | key.Modifiers), 0};
  PostToForm(form, [&form, message] {
    TMessage hotKey = message;
    form.Dispatch(hotKey);
  });
}

void NoticeTakenHotKey(TForm& form, int id) {
  if (!HotKeysOf(form).MarkTaken(id)) {
    return;
  }
  // Run by the message loop: F6 is registered right after F5, and once the window shows, one
  // notice names both.
  PostToForm(form, [&form] {
    const std::vector<std::string> taken = HotKeysOf(form).TakenNames();
    if (!taken.empty()) {
      Notice(TakenHotKeysText(taken));
    }
  });
}

}  // namespace platform
