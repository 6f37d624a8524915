#pragma once

#include <cstdint>
#include <string>

struct wl_display;
struct wl_registry;
struct zxdg_importer_v2;

// Another program's view of the windows a compositor exports through xdg-foreign: what the
// desktop's dialog does with the handle it is given.
class ForeignWindows {
 public:
  // Connects to the compositor on `socket` in `runtimeDir`; throws when it offers no importer.
  ForeignWindows(const std::string& runtimeDir, const std::string& socket);
  ForeignWindows(const ForeignWindows&) = delete;
  ForeignWindows& operator=(const ForeignWindows&) = delete;
  ~ForeignWindows();

  // Whether the handle names a window the compositor still has: it imports the window and gets
  // no word that the handle is dead.
  bool Names(const std::string& handle);

  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);

 private:
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  zxdg_importer_v2* importer_ = nullptr;
};
