#pragma once

#include <string>

#include "compositor_client.hpp"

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

 private:
  CompositorClient client_;
  zxdg_importer_v2* importer_ = nullptr;
};
