#pragma once

#include <cstdint>
#include <string>

struct wl_display;
struct wl_interface;
struct wl_registry;

// A connection of the test's own to a desktop's compositor, with the first global of one
// interface bound on it. The owner destroys the bound object before this ends the connection.
class CompositorClient {
 public:
  // Connects to the compositor on `socket` in `runtimeDir` and binds `interface` at the highest
  // version up to `maxVersion`; throws when it offers no such global of `minVersion` or later.
  CompositorClient(const std::string& runtimeDir, const std::string& socket,
                   const wl_interface& interface, std::uint32_t minVersion,
                   std::uint32_t maxVersion);
  CompositorClient(const CompositorClient&) = delete;
  CompositorClient& operator=(const CompositorClient&) = delete;
  ~CompositorClient();

  wl_display* Display() const { return display_; }
  // The bound global, as the proxy of its interface.
  template <typename Proxy>
  Proxy* Bound() const {
    return static_cast<Proxy*>(bound_);
  }

  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);

 private:
  const wl_interface& interface_;
  std::uint32_t minVersion_;
  std::uint32_t maxVersion_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  void* bound_ = nullptr;
};
