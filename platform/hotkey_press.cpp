#include "hotkey_press.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "form.hpp"
#include "hotkey_backend.hpp"
#include "hotkey_sentences.hpp"
#include "notice.hpp"
#include "report.hpp"

namespace platform {

std::optional<TMessage> HotKeyMessage(const HotKeyRegistry& registry, int id, HotKeySource source) {
  const HotKeyRecord* record = registry.Find(id);
  if (record == nullptr ||
      (source == HotKeySource::kWindow && record->Hold == HotKeyHold::kHeld && !record->Settling)) {
    return std::nullopt;
  }
  return TMessage{WM_HOTKEY, static_cast<std::uintptr_t>(record->Key.Id)};
}

void PressHotKey(TForm& form, int id, HotKeySource source) {
  if (const std::optional<TMessage> message = HotKeyMessage(HotKeysOf(form), id, source)) {
    PostToForm(form, [&form, hotKey = *message]() mutable { form.Dispatch(hotKey); });
  }
}

HotKeyRegistry& HotKeysOf(TForm& form) { return form.hotKeys_; }

HotKeyBackend& HotKeyBackendOf(TForm& form) {
  if (form.hotKeyBackend_ == nullptr) {
    form.hotKeyBackend_ = MakeHotKeyBackend(form);
  }
  return *form.hotKeyBackend_;
}

std::string TakenHotKeysLine(TForm& form, const std::vector<std::string>& keys) {
  return HotKeysOf(form).BesideSilentSixteen() ? HeldBySilentSixteenText(keys)
                                               : TakenHotKeysText(keys);
}

void ReportTakenHotKeys(TForm& form, const std::vector<int>& ids, const std::string& line) {
  Report(line);
  // The notice is given for the first key the form finds taken, and names all there are by then.
  bool notice = false;
  for (const int id : ids) {
    notice = HotKeysOf(form).MarkTaken(id) || notice;
  }
  if (!notice) {
    return;
  }
  // Run by the message loop: F6 is registered right after F5, and once the window shows, one
  // notice names both.
  PostToForm(form, [&form] {
    const std::vector<std::string> taken = HotKeysOf(form).TakenNames();
    if (!taken.empty()) {
      Notice(TakenHotKeysLine(form, taken));
    }
  });
}

}  // namespace platform
