#include "wayland_export.hpp"

#include <dlfcn.h>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

namespace platform {

// libwayland-client as Qt's Wayland plugin loaded it, and the part of the xdg-foreign protocol
// (unstable v2) that exports a window. The program does not link the library: an X11 session
// never uses it, and each library a program links is searched for every symbol bound at its
// start. So the few calls made here are looked up in the loaded library, and the requests are
// made as the protocol's generated code makes them.
struct WaylandExport::Client {
  // The protocol's opcodes and its interface name (xdg-foreign-unstable-v2.xml).
  static constexpr std::uint32_t kDestroy = 0;
  static constexpr std::uint32_t kExportToplevel = 1;
  static constexpr const char* kExporterName = "zxdg_exporter_v2";

  // Empty (`library` null) unless Qt has the library loaded and it has every call.
  Client() : library(dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD)) {
    if (library == nullptr) {
      return;
    }
    bool found = true;
    const auto bind = [&](auto& entry, const char* name) {
      entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
      found = found && entry != nullptr;
    };
    bind(displayGetError, "wl_display_get_error");
    bind(displayCreateQueue, "wl_display_create_queue");
    bind(displayRoundtripQueue, "wl_display_roundtrip_queue");
    bind(displayDispatchPending, "wl_display_dispatch_pending");
    bind(eventQueueDestroy, "wl_event_queue_destroy");
    bind(proxyCreateWrapper, "wl_proxy_create_wrapper");
    bind(proxyWrapperDestroy, "wl_proxy_wrapper_destroy");
    bind(proxySetQueue, "wl_proxy_set_queue");
    bind(proxyMarshalFlags, "wl_proxy_marshal_flags");
    bind(proxyAddListener, "wl_proxy_add_listener");
    bind(proxyGetVersion, "wl_proxy_get_version");
    bind(proxyDestroy, "wl_proxy_destroy");
    registryInterface = static_cast<const wl_interface*>(dlsym(library, "wl_registry_interface"));
    exportTypes[kSurfaceType] =
        static_cast<const wl_interface*>(dlsym(library, "wl_surface_interface"));
    if (!found || registryInterface == nullptr || exportTypes[kSurfaceType] == nullptr) {
      dlclose(std::exchange(library, nullptr));
    }
  }

  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  ~Client() {
    if (library != nullptr) {
      dlclose(library);
    }
  }

  wl_proxy* GetRegistry(wl_display* display) const {
    auto* proxy = reinterpret_cast<wl_proxy*>(display);
    return proxyMarshalFlags(proxy, WL_DISPLAY_GET_REGISTRY, registryInterface,
                             proxyGetVersion(proxy), 0, nullptr);
  }

  wl_proxy* BindExporter(wl_proxy* registry, std::uint32_t name) const {
    return proxyMarshalFlags(registry, WL_REGISTRY_BIND, &exporter, 1, 0, name, exporter.name, 1,
                             nullptr);
  }

  wl_proxy* ExportToplevel(wl_proxy* exporterProxy, wl_surface* surface) const {
    return proxyMarshalFlags(exporterProxy, kExportToplevel, &exported,
                             proxyGetVersion(exporterProxy), 0, nullptr, surface);
  }

  // The exporter and the exported window end by their destroy requests.
  void DestroyByRequest(wl_proxy* proxy) const {
    proxyMarshalFlags(proxy, kDestroy, nullptr, proxyGetVersion(proxy), WL_MARSHAL_FLAG_DESTROY);
  }

  void* library;
  decltype(&wl_display_get_error) displayGetError = nullptr;
  decltype(&wl_display_create_queue) displayCreateQueue = nullptr;
  decltype(&wl_display_roundtrip_queue) displayRoundtripQueue = nullptr;
  decltype(&wl_display_dispatch_pending) displayDispatchPending = nullptr;
  decltype(&wl_event_queue_destroy) eventQueueDestroy = nullptr;
  decltype(&wl_proxy_create_wrapper) proxyCreateWrapper = nullptr;
  decltype(&wl_proxy_wrapper_destroy) proxyWrapperDestroy = nullptr;
  decltype(&wl_proxy_set_queue) proxySetQueue = nullptr;
  decltype(&wl_proxy_marshal_flags) proxyMarshalFlags = nullptr;
  decltype(&wl_proxy_add_listener) proxyAddListener = nullptr;
  decltype(&wl_proxy_get_version) proxyGetVersion = nullptr;
  decltype(&wl_proxy_destroy) proxyDestroy = nullptr;
  const wl_interface* registryInterface = nullptr;

  // The two interfaces, as the protocol describes them: each message's argument types in turn,
  // the new exported window's and the surface's for export_toplevel. The surface's is
  // libwayland's, found when it is loaded.
  static constexpr std::size_t kSurfaceType = 2;
  std::array<const wl_interface*, 3> exportTypes{nullptr, &exported, nullptr};
  std::array<wl_message, 2> exporterRequests{
      wl_message{"destroy", "", exportTypes.data()},
      wl_message{"export_toplevel", "no", exportTypes.data() + 1}};
  std::array<wl_message, 1> exportedRequests{wl_message{"destroy", "", exportTypes.data()}};
  std::array<wl_message, 1> exportedEvents{wl_message{"handle", "s", exportTypes.data()}};
  wl_interface exporter{kExporterName, 1, 2, exporterRequests.data(), 0, nullptr};
  wl_interface exported{"zxdg_exported_v2",      1, 1,
                        exportedRequests.data(), 1, exportedEvents.data()};
};

namespace {

bool QtOnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void OnGlobalRemove(void* /*data*/, wl_proxy* /*registry*/, std::uint32_t /*name*/) {}

// The listeners' layouts: the registry's global and global_remove events, the exported
// window's handle event.
using GlobalListener = void (*)(void*, wl_proxy*, std::uint32_t, const char*, std::uint32_t);
using GlobalRemoveListener = void (*)(void*, wl_proxy*, std::uint32_t);
using HandleListener = void (*)(void*, wl_proxy*, const char*);
struct RegistryListener {
  GlobalListener global;
  GlobalRemoveListener globalRemove;
};
const RegistryListener kRegistryListener{&WaylandExport::OnGlobal, &OnGlobalRemove};
const HandleListener kExportedListener{&WaylandExport::OnHandle};

// The listener in the form libwayland takes it: an array of functions.
template <typename Listener>
void (**Implementation(const Listener& listener))(void) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): libwayland only reads through it.
  return reinterpret_cast<void (**)(void)>(const_cast<Listener*>(&listener));
}

}  // namespace

WaylandExport::WaylandExport(QWindow& window) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!QtOnWayland() || native == nullptr || !window.isVisible()) {
    return;
  }
  client_ = std::make_unique<Client>();
  auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
  // Qt gives the surface its xdg_toplevel role as it shows the window; the compositor would end
  // the connection over a surface without it.
  auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &window));
  if (client_->library == nullptr || display == nullptr || surface == nullptr ||
      client_->displayGetError(display) != 0) {
    return;
  }
  // Qt reads and dispatches the display's events on its own queues, on a thread of its own;
  // the events of these objects come on this queue, dispatched here alone. The registry is
  // made through a wrapper of the display on this queue, so that none of its events can reach
  // Qt's queue first.
  queue_ = client_->displayCreateQueue(display);
  auto* displayOnQueue = static_cast<wl_display*>(client_->proxyCreateWrapper(display));
  if (queue_ == nullptr || displayOnQueue == nullptr) {
    if (displayOnQueue != nullptr) {
      client_->proxyWrapperDestroy(displayOnQueue);
    }
    return;
  }
  client_->proxySetQueue(reinterpret_cast<wl_proxy*>(displayOnQueue), queue_);
  wl_proxy* registry = client_->GetRegistry(displayOnQueue);
  client_->proxyWrapperDestroy(displayOnQueue);
  if (registry == nullptr) {
    return;
  }
  client_->proxyAddListener(registry, Implementation(kRegistryListener), this);
  const bool answered = client_->displayRoundtripQueue(display, queue_) >= 0;
  client_->proxyDestroy(registry);
  if (!answered || exporter_ == nullptr) {
    return;
  }
  exported_ = client_->ExportToplevel(exporter_, surface);
  if (exported_ == nullptr) {
    return;
  }
  client_->proxyAddListener(exported_, Implementation(kExportedListener), this);
  // The compositor sends the handle at once, before it answers the roundtrip.
  client_->displayRoundtripQueue(display, queue_);
}

WaylandExport::~WaylandExport() {
  if (exported_ != nullptr) {
    client_->DestroyByRequest(exported_);
  }
  if (exporter_ != nullptr) {
    client_->DestroyByRequest(exporter_);
  }
  // The queue last, once no object is on it.
  if (queue_ != nullptr) {
    client_->eventQueueDestroy(queue_);
  }
}

void WaylandExport::OnGlobal(void* data, wl_proxy* registry, std::uint32_t name,
                             const char* interface, std::uint32_t /*version*/) {
  auto* self = static_cast<WaylandExport*>(data);
  if (std::strcmp(interface, Client::kExporterName) == 0 && self->exporter_ == nullptr) {
    self->exporter_ = self->client_->BindExporter(registry, name);
  }
}

void WaylandExport::OnHandle(void* data, wl_proxy* /*exported*/, const char* handle) {
  static_cast<WaylandExport*>(data)->handle_ = QString::fromUtf8(handle);
}

void ReadInputSentSoFar() {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!QtOnWayland() || native == nullptr) {
    return;
  }
  const WaylandExport::Client client;
  auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
  if (client.library == nullptr || display == nullptr || client.displayGetError(display) != 0) {
    return;
  }
  // The compositor answers the round trip after every event it sent before; those of Qt's
  // objects are then read into Qt's queue, and dispatched here as Qt itself dispatches them.
  if (wl_event_queue* queue = client.displayCreateQueue(display); queue != nullptr) {
    client.displayRoundtripQueue(display, queue);
    client.eventQueueDestroy(queue);
  }
  client.displayDispatchPending(display);
}

bool QtWaylandTeardownRaces() {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
  return QtOnWayland();
#else
  return false;
#endif
}

QString PortalWindowName::Of(QWidget& window) {
  if (!window.testAttribute(Qt::WA_WState_Created)) {
    return {};
  }
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    return QStringLiteral("x11:") + QString::number(window.winId(), 16);
  }
  if (window.windowHandle() == nullptr) {
    return {};
  }
  export_ = std::make_unique<WaylandExport>(*window.windowHandle());
  const QString& handle = export_->Handle();
  return handle.isEmpty() ? QString() : QStringLiteral("wayland:") + handle;
}

}  // namespace platform
