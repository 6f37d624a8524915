#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class QWindow;
struct wl_event_queue;
struct wl_proxy;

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
  static void OnGlobal(void* data, wl_proxy* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void OnHandle(void* data, wl_proxy* exported, const char* handle);

  // The calls into libwayland-client and the exporter's protocol; defined with them.
  struct Client;

 private:
  // Outlives the objects below, which it destroys.
  std::unique_ptr<Client> client_;
  wl_event_queue* queue_ = nullptr;
  wl_proxy* exporter_ = nullptr;
  wl_proxy* exported_ = nullptr;
  QString handle_;
};

}  // namespace platform
