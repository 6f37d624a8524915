#include "fake_keyboard.hpp"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "fake-input-client-protocol.h"

namespace {

// The protocol's version with keyboard_key, and the one with a destructor.
constexpr std::uint32_t kKeyboardVersion = 4;
constexpr std::uint32_t kDestroyVersion = 5;
constexpr std::uint32_t kPressed = 1;
constexpr std::uint32_t kReleased = 0;

void OnGlobalRemove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

}  // namespace

void FakeKeyboard::OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                            const char* interface, std::uint32_t version) {
  auto* self = static_cast<FakeKeyboard*>(data);
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 &&
      version >= kKeyboardVersion && self->input_ == nullptr) {
    self->input_ = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(
        registry, name, &org_kde_kwin_fake_input_interface, std::min(version, kDestroyVersion)));
  }
}

FakeKeyboard::FakeKeyboard(const std::string& runtimeDir, const std::string& socket) {
  const std::string path = runtimeDir + "/" + socket;
  display_ = wl_display_connect(path.c_str());
  if (display_ == nullptr) {
    throw std::runtime_error("cannot connect to the compositor at " + path);
  }
  static const wl_registry_listener listener{&FakeKeyboard::OnGlobal, &OnGlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
  wl_display_roundtrip(display_);
  if (input_ == nullptr) {
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
    throw std::runtime_error("the compositor offers no org_kde_kwin_fake_input with keys");
  }
  org_kde_kwin_fake_input_authenticate(input_, "sixteen tests", "pressing the hot keys");
  wl_display_roundtrip(display_);
}

FakeKeyboard::~FakeKeyboard() {
  auto* proxy = reinterpret_cast<wl_proxy*>(input_);
  if (wl_proxy_get_version(proxy) >= kDestroyVersion) {
    org_kde_kwin_fake_input_destroy(input_);
  } else {
    wl_proxy_destroy(proxy);
  }
  wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

void FakeKeyboard::Tap(std::uint32_t keyCode) {
  org_kde_kwin_fake_input_keyboard_key(input_, keyCode, kPressed);
  org_kde_kwin_fake_input_keyboard_key(input_, keyCode, kReleased);
  wl_display_roundtrip(display_);
}
