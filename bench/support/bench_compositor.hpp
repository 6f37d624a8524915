#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compositor_reports.hpp"
#include "session_bus.hpp"
#include "x11_harness.hpp"

namespace bench {

class VirtualKeyboard;

enum class CompositorKind : std::uint8_t { kWeston, kSway };

// A headless Wayland compositor of the benchmark's own, reporting its clients' frames
// (bench/compositor/frame_reports.cpp), with a session bus and a way to press F5 in the
// focused window: weston through the tests' module, sway through a virtual keyboard.
class BenchCompositor {
 public:
  explicit BenchCompositor(CompositorKind kind);
  BenchCompositor(const BenchCompositor&) = delete;
  BenchCompositor& operator=(const BenchCompositor&) = delete;
  ~BenchCompositor();

  const char* Name() const { return kind_ == CompositorKind::kWeston ? "weston" : "sway"; }
  // What the compositor says of itself, for the report.
  std::string Version() const;
  // Starts argv as a native client in a Wayland session of this compositor: no X display,
  // the session bus, XDG_SESSION_TYPE=wayland, the locale fixed.
  std::unique_ptr<x11test::Process> Launch(const std::vector<std::string>& argv) const;
  CompositorReports& Reports() { return *reports_; }
  // Presses and releases F5 on the compositor's keyboard, which the focused window gets.
  void TapF5();

 private:
  std::map<std::string, std::string> ClientEnvironment() const;

  CompositorKind kind_;
  std::string compositorDir_;  // its XDG_RUNTIME_DIR, of the user it runs as
  std::string clientsDir_;     // the clients' XDG_RUNTIME_DIR
  std::unique_ptr<CompositorReports> reports_;
  std::unique_ptr<x11test::Process> process_;
  std::string socket_;  // the path of its socket
  x11test::SessionBus bus_;
  std::unique_ptr<VirtualKeyboard> keyboard_;
};

}  // namespace bench
