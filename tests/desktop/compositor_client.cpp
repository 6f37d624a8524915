/*
 * Connects to a Wayland compositor and binds one global within the constructor: the registry
 * listener passes each announced global to OnGlobal, which fills bound_, and a single roundtrip
 * decides whether construction succeeds or throws. The destructor releases the registry and the
 * connection but not the bound proxy.
 */
#include "compositor_client.hpp"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

void OnGlobalRemove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

}  // namespace

void CompositorClient::OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                                const char* interface, std::uint32_t version) {
  auto* self = static_cast<CompositorClient*>(data);
  if (std::strcmp(interface, self->interface_.name) == 0 && version >= self->minVersion_ &&
      self->bound_ == nullptr) {
    // With a range of 2 to 4, a global of version 6 is bound at 4, one of version 3 at 3, and one
    // of version 1 is passed over.
    self->bound_ =
        wl_registry_bind(registry, name, &self->interface_, std::min(version, self->maxVersion_));
  }
}

CompositorClient::CompositorClient(const std::string& runtimeDir, const std::string& socket,
                                   const wl_interface& interface, std::uint32_t minVersion,
                                   std::uint32_t maxVersion)
    : interface_(interface), minVersion_(minVersion), maxVersion_(maxVersion) {
  const std::string path = runtimeDir + "/" + socket;
  display_ = wl_display_connect(path.c_str());
  if (display_ == nullptr) {
    throw std::runtime_error("cannot connect to the compositor at " + path);
  }
  // libwayland keeps the pointer to the listener, not a copy, so it has to outlive this
  // constructor.
  static const wl_registry_listener listener{&CompositorClient::OnGlobal, &OnGlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
  // The roundtrip returns after the globals already announced have been dispatched, so a bound_
  // still null here means no match.
  wl_display_roundtrip(display_);
  if (bound_ == nullptr) {
    // No destructor runs when a constructor throws, so both are released by hand.
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
    throw std::runtime_error("the compositor offers no " + std::string(interface.name) +
                             " of version " + std::to_string(minVersion) + " or later");
  }
}

CompositorClient::~CompositorClient() {
  wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}
