#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "x11_harness.hpp"

// Helpers for tests that run programs as native clients of a Wayland compositor of their own.
namespace wltest {

using namespace std::chrono_literals;

// What the compositor saw of one client's top-level window, from its protocol log.
struct Toplevel {
  std::string title;
  std::string appId;
  // The window geometry the client last set; 0 x 0 until it set one.
  int width = 0;
  int height = 0;
  // The client attached a buffer to the window's surface: it has shown a frame.
  bool drawn = false;
};

// A headless weston on a socket of its own in a private XDG_RUNTIME_DIR (mode 0700), logging
// the requests of its clients; ended and its directory removed on destruction.
class Weston {
 public:
  // `environment`, the compositor's on top (e.g. SIXTEEN_WESTON_F5_ON_FOCUS, which the tests'
  // module reads).
  explicit Weston(const std::map<std::string, std::string>& environment = {});
  Weston(const Weston&) = delete;
  Weston& operator=(const Weston&) = delete;
  ~Weston();

  const std::string& Socket() const { return socket_; }
  const std::string& RuntimeDir() const { return runtimeDir_; }
  // Ends the compositor now, as if it crashed.
  void Kill();
  // Asks every client's window to close, as a desktop's close button does.
  void CloseWindows() const;

  // The top-level window of the client that gave it `appId`, as logged so far.
  std::optional<Toplevel> FindToplevel(const std::string& appId);
  // How many clients gave a top-level window `appId`, as logged so far. Clients are told apart
  // by their address in the log, which a client that connects after another left may reuse.
  std::size_t CountToplevels(const std::string& appId);
  // Waits until that window has its first frame.
  std::optional<Toplevel> WaitForToplevel(const std::string& appId,
                                          std::chrono::milliseconds timeout = 20s);

 private:
  // Reads what the log gained since the last call.
  void ReadLog();

  std::string runtimeDir_;
  std::string socket_;
  std::string log_;
  std::unique_ptr<x11test::Process> process_;
  std::size_t logRead_ = 0;
  std::string partialLine_;
  // By the client's address in the log.
  std::map<std::string, Toplevel> clients_;
};

}  // namespace wltest
