#pragma once

#include <cstdint>
#include <string>

struct wl_display;
struct wl_registry;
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

  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);

 private:
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  org_kde_kwin_fake_input* input_ = nullptr;
};

// Linux key codes (linux/input-event-codes.h).
inline constexpr std::uint32_t kKeyEscape = 1;
inline constexpr std::uint32_t kKeyF5 = 63;
inline constexpr std::uint32_t kKeyF6 = 64;
