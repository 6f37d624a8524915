#include "virtual_keyboard.hpp"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace bench {
namespace {

struct Globals {
  wl_seat* seat = nullptr;
  zwp_virtual_keyboard_manager_v1* manager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t /*version*/) {
  auto* globals = static_cast<Globals*>(data);
  if (std::string_view(interface) == wl_seat_interface.name && globals->seat == nullptr) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::string_view(interface) == zwp_virtual_keyboard_manager_v1_interface.name) {
    globals->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  }
}

void OnGlobalRemoved(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemoved};

std::uint32_t NowMs() {
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

}  // namespace

VirtualKeyboard::VirtualKeyboard(const std::string& socket)
    : display_(wl_display_connect(socket.c_str())) {
  if (display_ == nullptr) {
    throw std::runtime_error("cannot connect to the compositor at " + socket);
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display_);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  wl_display_roundtrip(display_);
  wl_registry_destroy(registry);
  seat_ = globals.seat;
  manager_ = globals.manager;
  if (seat_ == nullptr || manager_ == nullptr) {
    throw std::runtime_error("the compositor has no seat or no virtual keyboards");
  }
  keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager_, seat_);
  SendKeymap();
  wl_display_roundtrip(display_);
}

VirtualKeyboard::~VirtualKeyboard() {
  zwp_virtual_keyboard_v1_destroy(keyboard_);
  zwp_virtual_keyboard_manager_v1_destroy(manager_);
  wl_seat_destroy(seat_);
  wl_display_disconnect(display_);
}

void VirtualKeyboard::SendKeymap() {
  const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
      xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref);
  const xkb_rule_names names{nullptr, nullptr, "us", nullptr, nullptr};
  const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
      context ? xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS)
              : nullptr,
      &xkb_keymap_unref);
  if (!keymap) {
    throw std::runtime_error("cannot make a US keymap");
  }
  const std::unique_ptr<char, decltype(&std::free)> text(
      xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1), &std::free);
  const std::size_t size = std::strlen(text.get()) + 1;
  const int fd = memfd_create("sixteen-bench-keymap", MFD_CLOEXEC);
  if (fd < 0 || write(fd, text.get(), size) != static_cast<ssize_t>(size)) {
    throw std::runtime_error("cannot write the keymap");
  }
  zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                 static_cast<std::uint32_t>(size));
  wl_display_flush(display_);
  close(fd);
}

void VirtualKeyboard::Tap(std::uint32_t key) {
  zwp_virtual_keyboard_v1_key(keyboard_, NowMs(), key, WL_KEYBOARD_KEY_STATE_PRESSED);
  zwp_virtual_keyboard_v1_key(keyboard_, NowMs(), key, WL_KEYBOARD_KEY_STATE_RELEASED);
  wl_display_flush(display_);
}

}  // namespace bench
