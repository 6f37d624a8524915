#include "wayland_export.hpp"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstring>

#include "xdg-foreign-unstable-v2-client-protocol.h"

namespace platform {
namespace {

void OnGlobalRemove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

const wl_registry_listener kRegistryListener{&WaylandExport::OnGlobal, &OnGlobalRemove};
const zxdg_exported_v2_listener kExportedListener{&WaylandExport::OnHandle};

}  // namespace

WaylandExport::WaylandExport(QWindow& window) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) || native == nullptr ||
      !window.isVisible()) {
    return;
  }
  auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
  // Qt gives the surface its xdg_toplevel role as it shows the window; the compositor would end
  // the connection over a surface without it.
  auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &window));
  if (display == nullptr || surface == nullptr || wl_display_get_error(display) != 0) {
    return;
  }
  // Qt reads and dispatches the display's events on its own queues, on a thread of its own;
  // the events of these objects come on this queue, dispatched here alone. The registry is
  // made through a wrapper of the display on this queue, so that none of its events can reach
  // Qt's queue first.
  queue_.reset(wl_display_create_queue(display));
  const std::unique_ptr<wl_display, Destroy> displayOnQueue(
      static_cast<wl_display*>(wl_proxy_create_wrapper(display)));
  if (queue_ == nullptr || displayOnQueue == nullptr) {
    return;
  }
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(displayOnQueue.get()), queue_.get());
  const std::unique_ptr<wl_registry, Destroy> registry(
      wl_display_get_registry(displayOnQueue.get()));
  wl_registry_add_listener(registry.get(), &kRegistryListener, this);
  if (wl_display_roundtrip_queue(display, queue_.get()) < 0 || exporter_ == nullptr) {
    return;
  }
  exported_.reset(zxdg_exporter_v2_export_toplevel(exporter_.get(), surface));
  zxdg_exported_v2_add_listener(exported_.get(), &kExportedListener, this);
  // The compositor sends the handle at once, before it answers the roundtrip.
  wl_display_roundtrip_queue(display, queue_.get());
}

WaylandExport::~WaylandExport() = default;

void WaylandExport::OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                             const char* interface, std::uint32_t /*version*/) {
  auto* self = static_cast<WaylandExport*>(data);
  if (std::strcmp(interface, zxdg_exporter_v2_interface.name) == 0 && self->exporter_ == nullptr) {
    self->exporter_.reset(static_cast<zxdg_exporter_v2*>(
        wl_registry_bind(registry, name, &zxdg_exporter_v2_interface, 1)));
  }
}

void WaylandExport::OnHandle(void* data, zxdg_exported_v2* /*exported*/, const char* handle) {
  static_cast<WaylandExport*>(data)->handle_ = QString::fromUtf8(handle);
}

void WaylandExport::Destroy::operator()(wl_event_queue* queue) const {
  wl_event_queue_destroy(queue);
}

void WaylandExport::Destroy::operator()(wl_display* wrapper) const {
  wl_proxy_wrapper_destroy(wrapper);
}

void WaylandExport::Destroy::operator()(wl_registry* registry) const {
  wl_registry_destroy(registry);
}

void WaylandExport::Destroy::operator()(zxdg_exporter_v2* exporter) const {
  zxdg_exporter_v2_destroy(exporter);
}

void WaylandExport::Destroy::operator()(zxdg_exported_v2* exported) const {
  zxdg_exported_v2_destroy(exported);
}

}  // namespace platform
