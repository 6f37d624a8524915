#pragma once

#include <functional>
#include <memory>

#include "hotkey.hpp"
#include "hotkey_offer.hpp"

namespace platform {

class TForm;

// One way of taking a form's global hot keys: the platform's own, or one of its choice. It keeps
// the form's record of how its keys stand (HotKeysOf) up to date, and hands every press to
// PressHotKey.
class HotKeyBackend {
 public:
  HotKeyBackend() = default;
  HotKeyBackend(const HotKeyBackend&) = delete;
  HotKeyBackend& operator=(const HotKeyBackend&) = delete;
  virtual ~HotKeyBackend() = default;

  // Takes the key, a function key the form's record has, as RegisterHotKey promises.
  virtual bool Register(const HotKey& key) = 0;
  // The form's window has just been shown; what waited for it can go ahead.
  virtual void WindowShown() {}
  // Asks the desktop to offer the keys it does not hold for the form again, as the user asked
  // (sixteen-keys); `answer` gets what came of it, once. A backend that takes no keys from the
  // desktop's portal has nothing to ask.
  virtual void OfferKeys(std::function<void(HotKeyOffer)> answer) {
    const auto reply = std::move(answer);
    reply(HotKeyOffer::kNoPortal);
  }
};

// The backend that takes the form's keys on this platform, those its record has already among
// them; each platform defines it.
std::unique_ptr<HotKeyBackend> MakeHotKeyBackend(TForm& form);

}  // namespace platform
