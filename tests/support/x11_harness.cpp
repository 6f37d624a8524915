#include "x11_harness.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace x11test {
namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

// A 32-bit client message of the type about the window, its data still to fill in.
xcb_client_message_event_t ClientMessage(xcb_window_t window, xcb_atom_t type) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  return event;
}

std::string TempPath(const char* stem) {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir != nullptr ? dir : "/tmp") + "/" + stem + "-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    throw std::runtime_error("mkstemp failed");
  }
  close(fd);
  return pattern;
}

// Takes the events that come in on the connection until condition holds or timeout passes; true
// if it held. The condition is asked again after each batch of events: what it reads must change
// only with an event the connection has selected, or with the end of `process`.
bool WaitForEvents(xcb_connection_t* connection, Process& process,
                   const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    bool took = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      took = true;
      std::free(event);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (!process.Running() || left <= 0ms || xcb_connection_has_error(connection) != 0) {
      return false;
    }
    if (!took) {
      // A process that ends sends no event: looked at again at least every 100 ms.
      pollfd ready{xcb_get_file_descriptor(connection), POLLIN, 0};
      poll(&ready, 1, static_cast<int>(std::min(left, 100ms).count()) + 1);
    }
  }
  return true;
}

// Whether a window manager has put the window into a frame of its own and shown it.
bool Framed(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
  auto tree = Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
  auto attributes = Own(xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, window), nullptr));
  return tree && tree->parent != root && attributes &&
         attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The child of the root window that holds the window: its frame, or the window itself.
xcb_window_t TopLevel(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
  for (;;) {
    auto tree = Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree || tree->parent == root) {
      return window;
    }
    window = tree->parent;
  }
}

bool Exists(xcb_connection_t* connection, xcb_window_t window) {
  xcb_generic_error_t* error = nullptr;
  auto geometry =
      Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), &error));
  std::free(error);
  return geometry != nullptr;
}

}  // namespace

std::string MakePrivateDir(const std::string& stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  // mkdtemp makes it 0700.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  return pattern;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

Process::Process(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& environment)
    : stderrPath_(TempPath("stderr")) {
  std::map<std::string, std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const auto equals = text.find('=');
    if (equals != std::string::npos) {
      merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
  }
  for (const auto& [name, value] : environment) {
    if (value.empty()) {
      merged.erase(name);
    } else {
      merged[name] = value;
    }
  }
  std::vector<std::string> envText;
  for (const auto& [name, value] : merged) {
    envText.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  for (std::string& e : envText) {
    envp.push_back(e.data());
  }
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (std::string& a : args) {
    argp.push_back(a.data());
  }
  argp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, stderrPath_.c_str(), O_WRONLY | O_TRUNC, 0);
  const int error = posix_spawnp(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
  }
}

Process::~Process() {
  if (Running()) {
    Signal(SIGKILL);
    Wait(5s);
  }
  std::remove(stderrPath_.c_str());
}

bool Process::Running() {
  if (status_) {
    return false;
  }
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = status;
    return false;
  }
  return true;
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
  WaitUntil([this] { return !Running(); }, timeout);
  return status_;
}

void Process::Signal(int signal) const { kill(pid_, signal); }

std::string Process::Stderr() const {
  std::ifstream file(stderrPath_);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

Finished RunToEnd(const std::vector<std::string>& argv,
                  const std::map<std::string, std::string>& environment,
                  std::chrono::milliseconds timeout) {
  const std::string out = TempPath("sixteen-stdout");
  std::vector<std::string> shell{"/bin/sh", "-c", "out=$1; shift; exec \"$@\" >\"$out\"", "sh",
                                 out};
  shell.insert(shell.end(), argv.begin(), argv.end());
  Finished finished;
  {
    Process process(shell, environment);
    const std::optional<int> status = process.Wait(timeout);
    if (status && WIFEXITED(*status)) {
      finished.status = WEXITSTATUS(*status);
    }
    finished.stderrText = process.Stderr();
  }
  std::ifstream file(out);
  std::stringstream text;
  text << file.rdbuf();
  finished.stdoutText = text.str();
  std::remove(out.c_str());
  return finished;
}

long Process::ResidentKiB() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

ListeningSocket::ListeningSocket(std::string path) : path_(std::move(path)) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path_.size() >= sizeof(address.sun_path)) {
    throw std::runtime_error("socket path too long: " + path_);
  }
  path_.copy(address.sun_path, path_.size());
  // One a test that was killed left behind.
  unlink(path_.c_str());
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(fd_, 16) != 0) {
    throw std::runtime_error("cannot listen at " + path_ + ": " + std::strerror(errno));
  }
}

ListeningSocket::~ListeningSocket() {
  close(fd_);
  unlink(path_.c_str());
}

Xvfb::Xvfb(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const std::string fd = std::to_string(fds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                        screen.c_str(), "-nolisten",  "tcp",      "-noreset", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int error =
      posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (error != 0) {
    close(fds[0]);
    throw std::runtime_error(std::string("cannot start Xvfb: ") + std::strerror(error));
  }
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') {
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    Kill();
    throw std::runtime_error("Xvfb did not report a display");
  }
  display_ = ":" + number;
}

Xvfb::~Xvfb() { Kill(); }

void Xvfb::Kill() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

Client::Client(const std::string& display) {
  int screen = 0;
  connection_ = xcb_connect(display.c_str(), &screen);
  if (xcb_connection_has_error(connection_) != 0) {
    xcb_disconnect(connection_);
    throw std::runtime_error("cannot connect to " + display);
  }
  auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screen; ++i) {
    xcb_screen_next(&roots);
  }
  root_ = roots.data->root;
  symbols_ = xcb_key_symbols_alloc(connection_);
}

Client::~Client() {
  xcb_key_symbols_free(symbols_);
  xcb_disconnect(connection_);
}

xcb_atom_t Client::Atom(const char* name) {
  auto reply = Own(xcb_intern_atom_reply(
      connection_,
      xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::string Client::Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
  auto reply = Own(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, property, type, 0, 4096), nullptr));
  if (!reply) {
    return {};
  }
  const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return {data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

std::optional<xcb_window_t> Client::FindWindow(const std::string& instance) {
  const std::vector<xcb_window_t> found = FindWindows(instance);
  return found.empty() ? std::nullopt : std::optional<xcb_window_t>(found.front());
}

std::vector<xcb_window_t> Client::FindWindows(const std::string& instance) {
  std::vector<xcb_window_t> found;
  const auto children = [&](xcb_window_t parent) {
    std::vector<xcb_window_t> windows;
    auto tree =
        Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr));
    if (tree) {
      const xcb_window_t* first = xcb_query_tree_children(tree.get());
      windows.assign(first, first + xcb_query_tree_children_length(tree.get()));
    }
    return windows;
  };
  const auto matches = [&](xcb_window_t window) {
    const std::string wmClass = Property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    return wmClass.substr(0, wmClass.find('\0')) == instance && Viewable(window);
  };
  for (const xcb_window_t window : children(root_)) {
    if (matches(window)) {
      found.push_back(window);
      continue;
    }
    // A window manager's frame holds its client one level down.
    for (const xcb_window_t client : children(window)) {
      if (matches(client)) {
        found.push_back(client);
      }
    }
  }
  return found;
}

bool Client::Viewable(xcb_window_t window) {
  auto attributes = Own(xcb_get_window_attributes_reply(
      connection_, xcb_get_window_attributes(connection_, window), nullptr));
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<std::uint32_t> Client::Property32(xcb_window_t window, const char* name) {
  auto reply = Own(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, Atom(name), XCB_ATOM_ANY, 0, 1),
      nullptr));
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
    return std::nullopt;
  }
  return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

std::optional<xcb_window_t> Client::WaitForWindow(const std::string& instance,
                                                  std::chrono::milliseconds timeout) {
  std::optional<xcb_window_t> found;
  WaitUntil([&] { return (found = FindWindow(instance)).has_value(); }, timeout);
  return found;
}

std::string Client::Title(xcb_window_t window) {
  return Property(window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"));
}

std::string Client::StringProperty(xcb_window_t window, const char* name) {
  return Property(window, Atom(name), Atom("UTF8_STRING"));
}

Geometry Client::WindowGeometry(xcb_window_t window) {
  auto reply =
      Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
  if (!reply) {
    return {};
  }
  return {reply->x, reply->y, reply->width, reply->height};
}

Geometry Client::FrameGeometry(xcb_window_t window) {
  const Geometry client = WindowGeometry(window);
  auto origin = Own(xcb_translate_coordinates_reply(
      connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
  if (!origin) {
    return {};
  }
  std::array<std::uint32_t, 4> extents{};  // left, right, top, bottom
  const std::string data = Property(window, Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
  if (data.size() == sizeof(extents)) {
    std::memcpy(extents.data(), data.data(), sizeof(extents));
  }
  const auto [left, right, top, bottom] = extents;
  return {origin->dst_x - static_cast<int>(left), origin->dst_y - static_cast<int>(top),
          client.width + static_cast<int>(left + right),
          client.height + static_cast<int>(top + bottom)};
}

std::vector<int> Client::IconWidths(xcb_window_t window) {
  auto reply =
      Own(xcb_get_property_reply(connection_,
                                 xcb_get_property(connection_, 0, window, Atom("_NET_WM_ICON"),
                                                  XCB_ATOM_CARDINAL, 0, 1U << 20U),
                                 nullptr));
  std::vector<int> widths;
  if (!reply) {
    return widths;
  }
  const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  const std::size_t count =
      static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
  // Each image: width, height, then width x height pixels.
  for (std::size_t at = 0; at + 2 <= count;) {
    const std::size_t w = data[at];
    const std::size_t h = data[at + 1];
    widths.push_back(static_cast<int>(w));
    at += 2 + (w * h);
  }
  return widths;
}

std::vector<std::uint32_t> Client::Pixels(xcb_window_t window) {
  const Geometry g = WindowGeometry(window);
  auto image = Own(xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                    static_cast<std::uint16_t>(g.width), static_cast<std::uint16_t>(g.height), ~0U),
      nullptr));
  if (!image) {
    return {};
  }
  const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
  return {data, data + (xcb_get_image_data_length(image.get()) / 4)};
}

void Client::Screenshot(xcb_window_t window, const std::string& path) {
  const Geometry g = WindowGeometry(window);
  const std::vector<std::uint32_t> pixels = Pixels(window);
  const std::string ppm = path + ".ppm";
  {
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << g.width << " " << g.height << "\n255\n";
    for (const std::uint32_t p : pixels) {
      const char rgb[] = {static_cast<char>((p >> 16U) & 0xffU),
                          static_cast<char>((p >> 8U) & 0xffU), static_cast<char>(p & 0xffU)};
      out.write(rgb, 3);
    }
  }
  Process convert({"convert", ppm, path}, {});
  convert.Wait(30s);
  std::remove(ppm.c_str());
}

xcb_window_t Client::CreateFocusWindow() {
  focusWindow_ = xcb_generate_id(connection_);
  const std::uint32_t mask = XCB_CW_EVENT_MASK;
  const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, focusWindow_, root_, 0, 0, 200, 100, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, mask, &events);
  xcb_map_window(connection_, focusWindow_);
  xcb_flush(connection_);
  WaitUntil([&] {
    auto attributes = Own(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, focusWindow_), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  });
  xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, focusWindow_, XCB_CURRENT_TIME);
  Sync();
  return focusWindow_;
}

std::vector<xcb_keysym_t> Client::ReceivedKeys() {
  Sync();
  TakeEvents();
  return received_;
}

void Client::TakeEvents() {
  const xcb_atom_t ping = watchingRoot_ ? Atom("_NET_WM_PING") : xcb_atom_t{XCB_ATOM_NONE};
  while (auto* event = xcb_poll_for_event(connection_)) {
    const auto type = event->response_type & 0x7fU;
    if (type == XCB_KEY_PRESS) {
      const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
      received_.push_back(xcb_key_symbols_get_keysym(symbols_, press->detail, 0));
    } else if (type == XCB_CLIENT_MESSAGE) {
      const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
      // A ping comes back to the root window with our serial in the timestamp's place.
      if (ping != XCB_ATOM_NONE && message->window == root_ && message->data.data32[0] == ping) {
        pingsAnswered_ = std::max(pingsAnswered_, message->data.data32[1]);
      }
    }
    std::free(event);
  }
}

void Client::SendClientMessage(xcb_window_t window, xcb_atom_t protocol, std::uint32_t serial) {
  xcb_client_message_event_t event = ClientMessage(window, Atom("WM_PROTOCOLS"));
  event.data.data32[0] = protocol;
  event.data.data32[1] = serial;
  event.data.data32[2] = window;
  xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection_);
}

void Client::RequestClose(xcb_window_t window) {
  SendClientMessage(window, Atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME);
  Sync();
}

void Client::Iconify(xcb_window_t window) {
  constexpr std::uint32_t kIconicState = 3;
  xcb_client_message_event_t event = ClientMessage(window, Atom("WM_CHANGE_STATE"));
  event.data.data32[0] = kIconicState;
  xcb_send_event(connection_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection_);
}

void Client::Unmap(xcb_window_t window) {
  xcb_unmap_window(connection_, window);
  xcb_flush(connection_);
}

void Client::Resize(xcb_window_t window, int width, int height) {
  const std::array<std::uint32_t, 2> size{static_cast<std::uint32_t>(width),
                                          static_cast<std::uint32_t>(height)};
  xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       size.data());
  xcb_flush(connection_);
}

bool Client::Ping(xcb_window_t window, std::chrono::milliseconds timeout) {
  if (!watchingRoot_) {
    // The answer is sent to the root window for the clients that listen to its structure.
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    watchingRoot_ = true;
  }
  // Qt answers a ping as it reads it, in the same turn of its event loop as the events before it;
  // a hot key those events pressed reaches the window's handler in the next turn. The second
  // ping is read only after the first is answered, and Qt runs what was posted to its loop before
  // it reads further events.
  for (int round = 0; round < 2; ++round) {
    const std::uint32_t serial = ++pingsSent_;
    SendClientMessage(window, Atom("_NET_WM_PING"), serial);
    if (!WaitUntil(
            [&] {
              TakeEvents();
              return pingsAnswered_ >= serial;
            },
            timeout)) {
      return false;
    }
  }
  return true;
}

xcb_keycode_t Client::Keycode(xcb_keysym_t keysym) {
  auto codes = Own(xcb_key_symbols_get_keycode(symbols_, keysym));
  if (!codes || *codes == XCB_NO_SYMBOL) {
    throw std::runtime_error("no keycode for keysym " + std::to_string(keysym));
  }
  return codes.get()[0];
}

void Client::FakeKey(std::uint8_t type, xcb_keycode_t keycode) {
  xcb_test_fake_input(connection_, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void Client::KeyDown(xcb_keysym_t keysym) {
  FakeKey(XCB_KEY_PRESS, Keycode(keysym));
  Sync();
}

void Client::SendKeyDown(xcb_keysym_t keysym) {
  FakeKey(XCB_KEY_PRESS, Keycode(keysym));
  xcb_flush(connection_);
}

void Client::KeyUp(xcb_keysym_t keysym) {
  FakeKey(XCB_KEY_RELEASE, Keycode(keysym));
  Sync();
}

void Client::Tap(xcb_keysym_t keysym, const std::vector<xcb_keysym_t>& held) {
  for (const xcb_keysym_t modifier : held) {
    FakeKey(XCB_KEY_PRESS, Keycode(modifier));
  }
  FakeKey(XCB_KEY_PRESS, Keycode(keysym));
  FakeKey(XCB_KEY_RELEASE, Keycode(keysym));
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    FakeKey(XCB_KEY_RELEASE, Keycode(*it));
  }
  Sync();
}

void Client::SetLock(xcb_keysym_t lockKeysym, bool on) {
  const xcb_keycode_t code = Keycode(lockKeysym);
  std::uint16_t bit = 0;
  auto map = Own(
      xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
  const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
  for (int m = 0; m < 8; ++m) {
    for (int k = 0; k < map->keycodes_per_modifier; ++k) {
      if (codes[(m * map->keycodes_per_modifier) + k] == code) {
        bit = static_cast<std::uint16_t>(1U << static_cast<unsigned>(m));
      }
    }
  }
  auto pointer =
      Own(xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
  if (bit != 0 && pointer && ((pointer->mask & bit) != 0) != on) {
    Tap(lockKeysym);
  }
}

void Client::SwapKeys(xcb_keysym_t a, xcb_keysym_t b) {
  const xcb_keycode_t keyA = Keycode(a);
  const xcb_keycode_t keyB = Keycode(b);
  auto map = Own(xcb_get_keyboard_mapping_reply(
      connection_, xcb_get_keyboard_mapping(connection_, keyA, 1), nullptr));
  if (!map) {
    throw std::runtime_error("cannot read the keyboard map");
  }
  const std::uint8_t perKeycode = map->keysyms_per_keycode;
  for (const auto& [keycode, keysym] : {std::pair{keyA, b}, std::pair{keyB, a}}) {
    std::vector<xcb_keysym_t> keysyms(perKeycode, XCB_NO_SYMBOL);
    keysyms[0] = keysym;
    xcb_change_keyboard_mapping(connection_, 1, keycode, perKeycode, keysyms.data());
  }
  Sync();
  xcb_key_symbols_free(symbols_);
  symbols_ = xcb_key_symbols_alloc(connection_);
}

bool Client::GrabKey(xcb_keysym_t keysym) {
  const auto cookie = xcb_grab_key_checked(connection_, 1, root_, 0, Keycode(keysym),
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  auto error = Own(xcb_request_check(connection_, cookie));
  return !error;
}

void Client::Sync() {
  auto reply =
      Own(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

WindowManager::WindowManager(const std::string& display, const std::string& home,
                             std::chrono::milliseconds timeout) {
  Client probeClient(display);
  xcb_connection_t* connection = probeClient.Connection();
  const xcb_window_t root = probeClient.Root();
  // What the waits below look for comes with an event: those of the probe (reparented, mapped)
  // and of the root's children (the frame shown, then destroyed).
  const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootEvents);
  const xcb_window_t probe = xcb_generate_id(connection);
  const std::uint32_t probeEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 64, 64, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root_visual,
                    XCB_CW_EVENT_MASK, &probeEvents);
  // Mapped before openbox starts, so that openbox takes it over with the windows it finds at
  // start-up. A window mapped while openbox starts, even after it has set
  // _NET_SUPPORTING_WM_CHECK, can stay unmapped for good: openbox never frames it.
  xcb_map_window(connection, probe);
  probeClient.Sync();

  process_ = std::make_unique<Process>(std::vector<std::string>{"openbox", "--sm-disable"},
                                       std::map<std::string, std::string>{{"DISPLAY", display},
                                                                          {"XDG_CONFIG_HOME", home},
                                                                          {"XDG_CACHE_HOME", home},
                                                                          {"XDG_DATA_HOME", home}});
  const auto fail = [&](const std::string& what) {
    std::string err = process_->Stderr();
    std::replace(err.begin(), err.end(), '\n', ' ');
    return std::runtime_error(
        "openbox " + what + " within " +
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()) + " s" +
        (process_->Running() ? "" : " and ended") + "; stderr: " + err);
  };
  if (!WaitForEvents(
          connection, *process_, [&] { return Framed(connection, root, probe); }, timeout)) {
    throw fail("did not frame a window mapped before it started");
  }
  // Framed at start-up, before openbox handles events: its frame going with the window shows
  // that it does.
  const xcb_window_t frame = TopLevel(connection, root, probe);
  xcb_destroy_window(connection, probe);
  xcb_flush(connection);
  if (!WaitForEvents(
          connection, *process_, [&] { return !Exists(connection, frame); }, timeout)) {
    throw fail("kept the frame of a window that went");
  }
}

}  // namespace x11test
