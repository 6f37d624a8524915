// A weston module for the tests and benchmarks: it acts on the compositor as a user would.
// - SIGUSR1: the compositor asks every client's top-level window to close, as a desktop's close
//   button does (xdg_toplevel.close).
// - SIGUSR2: F5 is pressed and released on a keyboard of the module's own, which has the focus
//   of every window the shell activates (the headless backend has no keyboard of its own).
// - With SIXTEEN_WESTON_F5_ON_FOCUS=1 in the compositor's environment, F5 is also tapped as soon
//   as a window first gets the keyboard focus: the earliest a key can reach a new window.
#include <linux/input-event-codes.h>
#include <time.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" {
#include <libweston/libweston.h>
// libweston 14 has the desktop surfaces in itself; 10 has them in a library of their own.
#if __has_include(<libweston/desktop.h>)
#include <libweston/desktop.h>
#else
#include <libweston-desktop/libweston-desktop.h>
#endif

#include <libweston/version.h>

// libweston's input for backends, exported by every libweston from 10 on but declared only in
// its private headers. From 16 on a key press comes as one event, whose type is public.
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* compositor,
                      const char* name);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void weston_seat_release(struct weston_seat* seat);
#if WESTON_VERSION_MAJOR >= 16
void notify_key(const struct weston_key_event* event);
#else
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update);
#endif
}

namespace {

struct TestModule {
  weston_compositor* compositor = nullptr;
  weston_seat seat{};
  wl_listener focus{};
  wl_listener destroy{};
  bool tapOnFocus = false;
  bool tapped = false;
};

int CloseEveryWindow(int /*signal*/, void* data) {
  auto* compositor = static_cast<weston_compositor*>(data);
  weston_layer* layer = nullptr;
  wl_list_for_each(layer, &compositor->layer_list, link) {
    weston_view* view = nullptr;
    wl_list_for_each(view, &layer->view_list.link, layer_link.link) {
      if (weston_surface_is_desktop_surface(view->surface)) {
        weston_desktop_surface_close(weston_surface_get_desktop_surface(view->surface));
      }
    }
  }
  return 0;
}

void Key(TestModule& module, wl_keyboard_key_state state) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
#if WESTON_VERSION_MAJOR >= 16
  weston_key_event event{};
  event.base.ts = now;
  event.base.seat = &module.seat;
  event.key = KEY_F5;
  event.key_state = state;
  event.key_update_state = STATE_UPDATE_AUTOMATIC;
  notify_key(&event);
#else
  notify_key(&module.seat, &now, KEY_F5, state, STATE_UPDATE_AUTOMATIC);
#endif
}

void TapF5(TestModule& module) {
  Key(module, WL_KEYBOARD_KEY_STATE_PRESSED);
  Key(module, WL_KEYBOARD_KEY_STATE_RELEASED);
}

int TapF5OnSignal(int /*signal*/, void* data) {
  TapF5(*static_cast<TestModule*>(data));
  return 0;
}

// After the shell's own work on the focus change: the window has been told it has the focus.
void TapF5Now(void* data) { TapF5(*static_cast<TestModule*>(data)); }

void OnFocus(wl_listener* listener, void* data) {
  TestModule* module = wl_container_of(listener, module, focus);
  const auto* keyboard = static_cast<weston_keyboard*>(data);
  if (!module->tapOnFocus || module->tapped || keyboard->focus == nullptr ||
      !weston_surface_is_desktop_surface(keyboard->focus)) {
    return;
  }
  module->tapped = true;
  wl_event_loop_add_idle(wl_display_get_event_loop(module->compositor->wl_display), TapF5Now,
                         module);
}

void OnDestroy(wl_listener* listener, void* /*data*/) {
  TestModule* module = wl_container_of(listener, module, destroy);
  wl_list_remove(&module->focus.link);
  wl_list_remove(&module->destroy.link);
  weston_seat_release(&module->seat);
  delete module;  // NOLINT(cppcoreguidelines-owning-memory): owned by the compositor until here
}

}  // namespace

extern "C" WL_EXPORT int wet_module_init(weston_compositor* compositor, int* /*argc*/,
                                         char* /*argv*/[]) {
  wl_event_loop* loop = wl_display_get_event_loop(compositor->wl_display);
  if (wl_event_loop_add_signal(loop, SIGUSR1, CloseEveryWindow, compositor) == nullptr) {
    return -1;
  }
  auto* module = new TestModule;  // NOLINT(cppcoreguidelines-owning-memory): freed in OnDestroy
  module->compositor = compositor;
  const char* onFocus = std::getenv("SIXTEEN_WESTON_F5_ON_FOCUS");
  module->tapOnFocus = onFocus != nullptr && std::string_view(onFocus) == "1";
  weston_seat_init(&module->seat, compositor, "sixteen-test");
  if (weston_seat_init_keyboard(&module->seat, nullptr) != 0) {
    return -1;
  }
  module->focus.notify = OnFocus;
  wl_signal_add(&module->seat.keyboard_state->focus_signal, &module->focus);
  module->destroy.notify = OnDestroy;
  wl_signal_add(&compositor->destroy_signal, &module->destroy);
  return wl_event_loop_add_signal(loop, SIGUSR2, TapF5OnSignal, module) != nullptr ? 0 : -1;
}
