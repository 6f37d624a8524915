#include "x11.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace platform {
namespace {

// The time a startup notification id names: launchers end it in "_TIME" and the X server time
// of the click or key press that started the program.
std::uint32_t StartupTime(std::string_view startupId) {
  const std::size_t at = startupId.rfind("_TIME");
  if (at == std::string_view::npos) {
    return XCB_CURRENT_TIME;
  }
  std::uint32_t time = 0;
  for (const char digit : startupId.substr(at + 5)) {
    if (digit < '0' || digit > '9') {
      return XCB_CURRENT_TIME;
    }
    time = time * 10 + static_cast<std::uint32_t>(digit - '0');
  }
  return time;
}

// Ends the launcher's busy feedback for the startup id, as the startup notification protocol
// has it: "remove: ID=..." sent to the root window in 20-byte pieces.
void EndStartupFeedback(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                        std::string_view startupId) {
  std::string text = "remove: ID=\"";
  for (const char c : startupId) {
    if (c == '"' || c == '\\' || c == ' ') {
      text += '\\';
    }
    text += c;
  }
  text += '"';
  text += '\0';
  const xcb_atom_t begin = InternAtom(connection, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = InternAtom(connection, "_NET_STARTUP_INFO");
  constexpr std::size_t kPiece = 20;
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    xcb_client_message_event_t piece{};
    piece.response_type = XCB_CLIENT_MESSAGE;
    piece.format = 8;
    piece.window = window;
    piece.type = at == 0 ? begin : more;
    text.copy(reinterpret_cast<char*>(piece.data.data8), kPiece, at);
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char*>(&piece));
  }
}

}  // namespace

void BringWindowForward(xcb_connection_t* connection, xcb_window_t window,
                        std::string_view startupId) {
  const xcb_window_t root = ScreenRoot(connection, DefaultScreenNumber());
  if (!startupId.empty()) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                        InternAtom(connection, "_NET_STARTUP_ID"),
                        InternAtom(connection, "UTF8_STRING"), 8,
                        static_cast<std::uint32_t>(startupId.size()), startupId.data());
  }
  // Asked as a pager would (source 2): the user's start is as direct a request as a click on the
  // window's taskbar entry, and window managers that prevent focus stealing honour it.
  xcb_client_message_event_t activate{};
  activate.response_type = XCB_CLIENT_MESSAGE;
  activate.format = 32;
  activate.window = window;
  activate.type = InternAtom(connection, "_NET_ACTIVE_WINDOW");
  activate.data.data32[0] = 2;
  activate.data.data32[1] = StartupTime(startupId);
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&activate));
  // Without a window manager nobody answers that: map and raise the window directly.
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_map_window(connection, window);
  xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  if (!startupId.empty()) {
    EndStartupFeedback(connection, root, window, startupId);
  }
  // A round trip: the requests are with the server before the caller goes on (or ends).
  const XcbReply<xcb_get_input_focus_reply_t> synced(
      xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
}

bool OnXWayland() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  if (QtXcbConnection() == nullptr || display == nullptr || *display == '\0') {
    return false;
  }
  // A relative name is looked up in XDG_RUNTIME_DIR, as the Wayland library does.
  std::string path = display;
  if (!path.starts_with('/')) {
    if (runtimeDir == nullptr || *runtimeDir != '/') {
      return false;
    }
    path = std::string(runtimeDir) + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) {
    return false;
  }
  path.copy(std::data(address.sun_path), path.size());
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) {
    return false;
  }
  const bool listens =
      connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  close(socket);
  return listens;
}

int DefaultScreenNumber() {
  char* host = nullptr;
  int display = 0;
  int screen = 0;
  const int parsed = xcb_parse_display(nullptr, &host, &display, &screen);
  const std::unique_ptr<char, decltype(&std::free)> owned(host, &std::free);
  return parsed != 0 ? screen : 0;
}

xcb_window_t ScreenRoot(xcb_connection_t* connection, int screen) {
  auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screen && roots.rem > 1; ++i) {
    xcb_screen_next(&roots);
  }
  return roots.data->root;
}

xcb_connection_t* QtXcbConnection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    return nullptr;
  }
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name) {
  return PendingAtom(connection, name).Get();
}

PendingAtom::PendingAtom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists)
    : connection_(connection) {
  if (connection_ != nullptr) {
    cookie_ = xcb_intern_atom(connection_, onlyIfExists ? 1 : 0,
                              static_cast<std::uint16_t>(name.size()), name.data());
  }
}

PendingAtom::PendingAtom(PendingAtom&& other) noexcept
    : connection_(other.connection_),
      cookie_(std::exchange(other.cookie_, std::nullopt)),
      atom_(other.atom_) {}

PendingAtom& PendingAtom::operator=(PendingAtom&& other) noexcept {
  if (this != &other) {
    Discard();
    connection_ = other.connection_;
    cookie_ = std::exchange(other.cookie_, std::nullopt);
    atom_ = other.atom_;
  }
  return *this;
}

PendingAtom::~PendingAtom() { Discard(); }

void PendingAtom::Discard() {
  if (cookie_) {
    xcb_discard_reply(connection_, cookie_->sequence);
    cookie_.reset();
  }
}

xcb_atom_t PendingAtom::Get() {
  if (cookie_) {
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection_, *cookie_, nullptr), &std::free);
    cookie_.reset();
    atom_ = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  }
  return atom_;
}

xcb_atom_t ExistingAtom(xcb_connection_t* connection, std::string_view name) {
  return PendingAtom(connection, name, true).Get();
}

}  // namespace platform
