/*
 * Imports a window by its exported handle and takes the absence of a `destroyed` event as the sign
 * that the handle is alive.
 */
#include "foreign_windows.hpp"

#include <wayland-client.h>

#include "xdg-foreign-unstable-v2-client-protocol.h"

namespace {

void OnDestroyed(void* data, zxdg_imported_v2* /*imported*/) { *static_cast<bool*>(data) = true; }

}  // namespace

ForeignWindows::ForeignWindows(const std::string& runtimeDir, const std::string& socket)
    : client_(runtimeDir, socket, zxdg_importer_v2_interface, 1, 1),
      importer_(client_.Bound<zxdg_importer_v2>()) {}

ForeignWindows::~ForeignWindows() { zxdg_importer_v2_destroy(importer_); }

bool ForeignWindows::Names(const std::string& handle) {
  static const zxdg_imported_v2_listener listener{&OnDestroyed};
  bool destroyed = false;
  zxdg_imported_v2* imported = zxdg_importer_v2_import_toplevel(importer_, handle.c_str());
  // The listener writes to a local of this call, so the import is destroyed before returning.
  zxdg_imported_v2_add_listener(imported, &listener, &destroyed);
  // The compositor answers an import of a handle it does not know with `destroyed` at once.
  const bool answered = wl_display_roundtrip(client_.Display()) >= 0;
  zxdg_imported_v2_destroy(imported);
  // A failed round trip counts as no: the untouched flag alone would pass for a live window.
  return answered && !destroyed;
}
