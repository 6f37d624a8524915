#include <memory>
#include <string>

#include "form.hpp"
#include "form_impl.hpp"
#include "hotkey_backend.hpp"
#include "hotkey_press.hpp"
#include "hotkey_sentences.hpp"
#include "report.hpp"

namespace platform {
namespace {

// Hot keys as Windows registers them for the form's window; they go away with it.
class Win32HotKeys final : public HotKeyBackend {
 public:
  explicit Win32HotKeys(TForm& form) : form_(form) {}

  bool Register(const HotKey& key) override {
    // Without MOD_NOREPEAT, a held key repeats the message.
    if (::RegisterHotKey(form_.Native().window, key.Id, key.Modifiers, key.VirtualKey) != FALSE) {
      HotKeysOf(form_).SetHold(key.Id, HotKeyHold::kHeld);
      return true;
    }
    const DWORD error = GetLastError();
    const std::string name = HotKeyName(key);
    if (error == ERROR_HOTKEY_ALREADY_REGISTERED) {
      ReportTakenHotKeys(form_, {key.Id}, TakenHotKeysLine(form_, {name}));
    } else {
      HotKeysOf(form_).SetHold(key.Id, HotKeyHold::kUnavailable);
      Report(RefusedRegistrationText(name, error));
    }
    return false;
  }

 private:
  TForm& form_;
};

}  // namespace

std::unique_ptr<HotKeyBackend> MakeHotKeyBackend(TForm& form) {
  return std::make_unique<Win32HotKeys>(form);
}

}  // namespace platform
