#pragma once

#include <cstdint>
#include <string>

#include "compositor_client.hpp"

struct org_kde_kwin_fake_input;

// Key presses sent to KWin through its fake input protocol, as a keyboard would send them: they
// take KWin's own path, its global shortcuts included. KWin offers the protocol to every client
// when KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.
class FakeKeyboard {
 public:
  // Connects to the compositor on `socket` in `runtimeDir`; throws when it offers no fake input.
  FakeKeyboard(const std::string& runtimeDir, const std::string& socket);
  FakeKeyboard(const FakeKeyboard&) = delete;
  FakeKeyboard& operator=(const FakeKeyboard&) = delete;
  ~FakeKeyboard();

  // Presses and releases the key with that Linux key code (KEY_F5 is 63), and returns once the
  // compositor has both.
  void Tap(std::uint32_t keyCode);

 private:
  CompositorClient client_;
  org_kde_kwin_fake_input* input_ = nullptr;
};

// Linux key codes (linux/input-event-codes.h).
inline constexpr std::uint32_t kKeyEscape = 1;
inline constexpr std::uint32_t kKeyF5 = 63;
inline constexpr std::uint32_t kKeyF6 = 64;
