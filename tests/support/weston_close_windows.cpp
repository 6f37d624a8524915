// A weston module for the tests: on SIGUSR1 the compositor asks every client's top-level window
// to close, as a desktop's close button does (xdg_toplevel.close).
#include <csignal>

extern "C" {
#include <libweston/libweston.h>
// libweston 14 has the desktop surfaces in itself; 10 has them in a library of their own.
#if __has_include(<libweston/desktop.h>)
#include <libweston/desktop.h>
#else
#include <libweston-desktop/libweston-desktop.h>
#endif
}

namespace {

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

}  // namespace

extern "C" WL_EXPORT int wet_module_init(weston_compositor* compositor, int* /*argc*/,
                                         char* /*argv*/[]) {
  wl_event_loop* loop = wl_display_get_event_loop(compositor->wl_display);
  return wl_event_loop_add_signal(loop, SIGUSR1, CloseEveryWindow, compositor) != nullptr ? 0 : -1;
}
