#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class QWindow;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct zxdg_exported_v2;
struct zxdg_exporter_v2;

namespace platform {

// A shown native Wayland window exported through the compositor's xdg-foreign exporter: the
// handle lets another program (the desktop's dialog for the hot keys) stand its window on ours.
// The handle names the window as long as this object lives, which must end before Qt's
// connection to the compositor does.
class WaylandExport final {
 public:
  // Exports the window, asking the compositor on an event queue of its own. The handle stays
  // empty where Qt is not on Wayland, the window is not shown, or the compositor has no exporter
  // or gives no handle.
  explicit WaylandExport(QWindow& window);
  WaylandExport(const WaylandExport&) = delete;
  WaylandExport& operator=(const WaylandExport&) = delete;
  ~WaylandExport();

  // The compositor's handle of the window; empty if there is none.
  const QString& Handle() const { return handle_; }

  // libwayland's listeners.
  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void OnHandle(void* data, zxdg_exported_v2* exported, const char* handle);

 private:
  // Each object by its own destructor request.
  struct Destroy {
    void operator()(wl_event_queue* queue) const;
    // A wrapper of the display made by wl_proxy_create_wrapper, not the display itself.
    void operator()(wl_display* wrapper) const;
    void operator()(wl_registry* registry) const;
    void operator()(zxdg_exporter_v2* exporter) const;
    void operator()(zxdg_exported_v2* exported) const;
  };

  // Destroyed in reverse order: the queue last, once no object is on it.
  std::unique_ptr<wl_event_queue, Destroy> queue_;
  std::unique_ptr<zxdg_exporter_v2, Destroy> exporter_;
  std::unique_ptr<zxdg_exported_v2, Destroy> exported_;
  QString handle_;
};

}  // namespace platform
