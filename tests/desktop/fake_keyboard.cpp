/*
 * Binds KWin's fake input global and turns a key code into a press and a release on it. The
 * constructor and Tap both end in a round trip, so the compositor has handled the requests before
 * the caller goes on.
 */
#include "fake_keyboard.hpp"

#include <wayland-client.h>

#include "fake-input-client-protocol.h"

namespace {

// The protocol's version with keyboard_key, and the one with a destructor.
constexpr std::uint32_t kKeyboardVersion = 4;
constexpr std::uint32_t kDestroyVersion = 5;
constexpr std::uint32_t kPressed = 1;
constexpr std::uint32_t kReleased = 0;

}  // namespace

FakeKeyboard::FakeKeyboard(const std::string& runtimeDir, const std::string& socket)
    : client_(runtimeDir, socket, org_kde_kwin_fake_input_interface, kKeyboardVersion,
              kDestroyVersion),
      input_(client_.Bound<org_kde_kwin_fake_input>()) {
  org_kde_kwin_fake_input_authenticate(input_, "sixteen tests", "pressing the hot keys");
  wl_display_roundtrip(client_.Display());
}

FakeKeyboard::~FakeKeyboard() {
  auto* proxy = reinterpret_cast<wl_proxy*>(input_);
  // The destroy request exists from version 5 on; sending it on a version 4 object would be a
  // protocol error, so there only the client's proxy is freed.
  if (wl_proxy_get_version(proxy) >= kDestroyVersion) {
    org_kde_kwin_fake_input_destroy(input_);
  } else {
    wl_proxy_destroy(proxy);
  }
}

void FakeKeyboard::Tap(std::uint32_t keyCode) {
  org_kde_kwin_fake_input_keyboard_key(input_, keyCode, kPressed);
  org_kde_kwin_fake_input_keyboard_key(input_, keyCode, kReleased);
  wl_display_roundtrip(client_.Display());
}
