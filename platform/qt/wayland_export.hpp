#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class QWidget;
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

// Has Qt read every event the compositor has sent so far, and take in its input; nothing where
// Qt is not on Wayland.
void ReadInputSentSoFar();

// Whether Qt's Wayland client must neither destroy the window nor end: Qt 6.4's does either
// while its own threads still dispatch the compositor's events, unguarded, and so now and then
// frees a frame callback twice (an abort) or waits for an event thread that never ends.
bool QtWaylandTeardownRaces();

// Names a window to the desktop portal, for the dialogs it shows for the program: "x11:" and its
// id on X11, "wayland:" and a handle the compositor exports it under on Wayland.
class PortalWindowName final {
 public:
  // The window's name; empty where it cannot be named. A handle lives until the next name is
  // asked for, or this goes: the desktop may keep its dialog up as long as the user likes.
  QString Of(QWidget& window);

 private:
  std::unique_ptr<WaylandExport> export_;
};

}  // namespace platform
