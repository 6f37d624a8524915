#pragma once

#include <cstdint>
#include <string>

struct wl_display;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace bench {

// A keyboard of the benchmark's own on a wlroots compositor's seat (the virtual keyboard
// protocol), with a US layout: its keys go to the window that has the seat's focus.
class VirtualKeyboard {
 public:
  // Connects to the compositor at the socket `socket` (a path).
  explicit VirtualKeyboard(const std::string& socket);
  VirtualKeyboard(const VirtualKeyboard&) = delete;
  VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;
  ~VirtualKeyboard();

  // Presses and releases the key of that evdev code; sent at once.
  void Tap(std::uint32_t key);

 private:
  void SendKeymap();

  wl_display* display_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwp_virtual_keyboard_manager_v1* manager_ = nullptr;
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
};

}  // namespace bench
