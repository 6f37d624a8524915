#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Helpers for tests that drive real programs on a display of their own.
namespace x11test {

using namespace std::chrono_literals;

// Makes a new directory, open to this user alone as a session's runtime directory must be, in
// the temporary directory, named after `stem`; the caller removes it.
std::string MakePrivateDir(const std::string& stem);

// Calls condition until it holds or timeout passes; true if it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);

// A child process, killed and reaped on destruction if still running.
class Process {
 public:
  // Starts argv[0] with the environment changed by `environment` (an empty value unsets);
  // its stderr goes to a file that Stderr() reads.
  Process(const std::vector<std::string>& argv,
          const std::map<std::string, std::string>& environment);
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  pid_t Pid() const { return pid_; }
  bool Running();
  // Waits for the exit; the raw wait status, or nullopt on timeout.
  std::optional<int> Wait(std::chrono::milliseconds timeout = 10s);
  void Signal(int signal) const;
  std::string Stderr() const;
  // Resident memory in KiB, from /proc.
  long ResidentKiB() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string stderrPath_;
};

// A Unix socket listening at a path and never answering, as a stand-in for a server that a
// program only looks for there; closed and removed on destruction.
class ListeningSocket {
 public:
  explicit ListeningSocket(std::string path);
  ListeningSocket(const ListeningSocket&) = delete;
  ListeningSocket& operator=(const ListeningSocket&) = delete;
  ~ListeningSocket();

 private:
  std::string path_;
  int fd_ = -1;
};

// How a program run to its end ended, and what it wrote.
struct Finished {
  int status = -1;  // its exit status; -1 where it did not end of itself in time (it is killed)
  std::string stderrText;
  std::string stdoutText;
};

// Runs argv (as Process does) until it ends, its standard output kept as well.
Finished RunToEnd(const std::vector<std::string>& argv,
                  const std::map<std::string, std::string>& environment,
                  std::chrono::milliseconds timeout = 60s);

// An Xvfb server on a display number it picked itself; ended on destruction.
class Xvfb {
 public:
  explicit Xvfb(int width = 1600, int height = 1000);
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  ~Xvfb();

  const std::string& Display() const { return display_; }
  pid_t Pid() const { return pid_; }
  // Ends the server now, as if it crashed.
  void Kill();

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Geometry {
  int x;
  int y;
  int width;
  int height;
};

// A client connection of the test's own to the display.
class Client {
 public:
  explicit Client(const std::string& display);
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client();

  xcb_connection_t* Connection() const { return connection_; }
  xcb_window_t Root() const { return root_; }

  // A mapped top-level window whose WM_CLASS instance is `instance`.
  std::optional<xcb_window_t> FindWindow(const std::string& instance);
  // All of them, a window manager's clients in its frames included.
  std::vector<xcb_window_t> FindWindows(const std::string& instance);
  // Whether the window and all its ancestors are mapped.
  bool Viewable(xcb_window_t window);
  // The first 32-bit value of the window's property of that name, whatever its type.
  std::optional<std::uint32_t> Property32(xcb_window_t window, const char* name);
  // Waits for such a window to be mapped.
  std::optional<xcb_window_t> WaitForWindow(const std::string& instance,
                                            std::chrono::milliseconds timeout = 20s);
  std::string Title(xcb_window_t window);
  // The window's UTF8_STRING property of that name; empty if it has none.
  std::string StringProperty(xcb_window_t window, const char* name);
  Geometry WindowGeometry(xcb_window_t window);
  // The window with its window manager's frame (_NET_FRAME_EXTENTS), on the root window; the
  // window alone where no window manager framed it.
  Geometry FrameGeometry(xcb_window_t window);
  // Widths of the images in the window's _NET_WM_ICON, in the order given.
  std::vector<int> IconWidths(xcb_window_t window);
  // The window's pixels as 32-bit values, row by row.
  std::vector<std::uint32_t> Pixels(xcb_window_t window);
  // Writes a PNG of the window (or the root) to path.
  void Screenshot(xcb_window_t window, const std::string& path);

  // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
  void RequestClose(xcb_window_t window);
  // Asks the window manager to iconify the window (WM_CHANGE_STATE); returns without waiting.
  void Iconify(xcb_window_t window);
  // Unmaps the window, as a window manager iconifying it would; returns without waiting.
  void Unmap(xcb_window_t window);
  // Resizes a top-level window, as a window manager would; returns without waiting.
  void Resize(xcb_window_t window, int width, int height);
  // Sends the window a _NET_WM_PING and waits for its answer, twice: true once the program has
  // handled every event the server sent it before the ping, and what those events posted to its
  // event loop.
  bool Ping(xcb_window_t window, std::chrono::milliseconds timeout = 10s);

  // A window of the test's own, mapped and holding the keyboard focus, that records key presses.
  xcb_window_t CreateFocusWindow();
  // Keysyms of the key presses delivered to the focus window so far.
  std::vector<xcb_keysym_t> ReceivedKeys();

  // Presses and releases a key through XTEST, holding the given modifier keysyms down.
  void Tap(xcb_keysym_t keysym, const std::vector<xcb_keysym_t>& held = {});
  void KeyDown(xcb_keysym_t keysym);
  void KeyUp(xcb_keysym_t keysym);
  // Sends a key press through XTEST and returns once it is written, without a round trip.
  void SendKeyDown(xcb_keysym_t keysym);
  // Turns a lock (CapsLock, NumLock) on or off by tapping its key when needed.
  void SetLock(xcb_keysym_t lockKeysym, bool on);
  // Swaps the keys that produce two keysyms in the server's keyboard map, as
  // xmodmap -e 'keycode A = b' -e 'keycode B = a' does.
  void SwapKeys(xcb_keysym_t a, xcb_keysym_t b);
  // Grabs a key without modifiers on the root window, as another program would.
  bool GrabKey(xcb_keysym_t keysym);
  void Sync();
  // The atom of that name, made if the server has none yet.
  xcb_atom_t Atom(const char* name);

 private:
  xcb_keycode_t Keycode(xcb_keysym_t keysym);
  std::string Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
  void FakeKey(std::uint8_t type, xcb_keycode_t keycode);
  void SendClientMessage(xcb_window_t window, xcb_atom_t protocol, std::uint32_t serial);
  // Takes the events waiting on the connection: records key presses and answered pings.
  void TakeEvents();

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_key_symbols_t* symbols_ = nullptr;
  xcb_window_t focusWindow_ = 0;
  std::vector<xcb_keysym_t> received_;
  bool watchingRoot_ = false;
  std::uint32_t pingsSent_ = 0;
  std::uint32_t pingsAnswered_ = 0;
};

// openbox on the display, its settings, cache and data in `home` and its configuration the
// packaged default; ended on destruction. Constructed, it has framed and shown a window of the
// harness's own, mapped before it started, and let go of that frame when the window went: it
// handles new windows from then on.
class WindowManager {
 public:
  // Throws, in one line, when openbox does not get that far within `timeout`.
  WindowManager(const std::string& display, const std::string& home,
                std::chrono::milliseconds timeout = 20s);

  std::string Stderr() const { return process_->Stderr(); }

 private:
  std::unique_ptr<Process> process_;
};

// Keysyms used by the tests.
inline constexpr xcb_keysym_t kTab = 0xff09;
inline constexpr xcb_keysym_t kLeft = 0xff51;
inline constexpr xcb_keysym_t kUp = 0xff52;
inline constexpr xcb_keysym_t kRight = 0xff53;
inline constexpr xcb_keysym_t kDown = 0xff54;
inline constexpr xcb_keysym_t kReturn = 0xff0d;
inline constexpr xcb_keysym_t kSpace = 0x20;
inline constexpr xcb_keysym_t kF1 = 0xffbe;
inline constexpr xcb_keysym_t kF4 = 0xffc1;
inline constexpr xcb_keysym_t kF5 = 0xffc2;
inline constexpr xcb_keysym_t kF6 = 0xffc3;
inline constexpr xcb_keysym_t kF7 = 0xffc4;
inline constexpr xcb_keysym_t kF12 = 0xffc9;
inline constexpr xcb_keysym_t kShiftL = 0xffe1;
inline constexpr xcb_keysym_t kControlL = 0xffe3;
inline constexpr xcb_keysym_t kNumLock = 0xff7f;
inline constexpr xcb_keysym_t kCapsLock = 0xffe5;

}  // namespace x11test
