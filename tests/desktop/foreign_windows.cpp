#include "foreign_windows.hpp"

#include <wayland-client.h>

#include <cstring>
#include <stdexcept>

#include "xdg-foreign-unstable-v2-client-protocol.h"

namespace {

void OnGlobalRemove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

void OnDestroyed(void* data, zxdg_imported_v2* /*imported*/) { *static_cast<bool*>(data) = true; }

}  // namespace

void ForeignWindows::OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                              const char* interface, std::uint32_t /*version*/) {
  auto* self = static_cast<ForeignWindows*>(data);
  if (std::strcmp(interface, zxdg_importer_v2_interface.name) == 0 && self->importer_ == nullptr) {
    self->importer_ = static_cast<zxdg_importer_v2*>(
        wl_registry_bind(registry, name, &zxdg_importer_v2_interface, 1));
  }
}

ForeignWindows::ForeignWindows(const std::string& runtimeDir, const std::string& socket) {
  const std::string path = runtimeDir + "/" + socket;
  display_ = wl_display_connect(path.c_str());
  if (display_ == nullptr) {
    throw std::runtime_error("cannot connect to the compositor at " + path);
  }
  static const wl_registry_listener listener{&ForeignWindows::OnGlobal, &OnGlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
  wl_display_roundtrip(display_);
  if (importer_ == nullptr) {
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
    throw std::runtime_error("the compositor offers no zxdg_importer_v2");
  }
}

ForeignWindows::~ForeignWindows() {
  zxdg_importer_v2_destroy(importer_);
  wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

bool ForeignWindows::Names(const std::string& handle) {
  static const zxdg_imported_v2_listener listener{&OnDestroyed};
  bool destroyed = false;
  zxdg_imported_v2* imported = zxdg_importer_v2_import_toplevel(importer_, handle.c_str());
  zxdg_imported_v2_add_listener(imported, &listener, &destroyed);
  // The compositor answers an import of a handle it does not know with `destroyed` at once.
  const bool answered = wl_display_roundtrip(display_) >= 0;
  zxdg_imported_v2_destroy(imported);
  return answered && !destroyed;
}
