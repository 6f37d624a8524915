// Loaded into a Wayland compositor, reports what its clients ask and are told that marks a
// frame, a configure or a key, as it happens, each as one line on the FIFO named by
// SIXTEEN_FRAME_REPORTS:
//   <CLOCK_MONOTONIC ns> <client pid> <what> [<detail>]
// with <what> one of
//   connected     the client's first request (wl_display.get_registry, just after it connected)
//   configure     the compositor told a surface its state (xdg_surface.configure)
//   acked         the client acknowledged one (xdg_surface.ack_configure)
//   commit        a commit with no new buffer
//   frame         a commit of a new buffer: a frame reaches the compositor
//   title         xdg_toplevel.set_title, the title as detail
//   focus         the client's keyboard got the focus (wl_keyboard.enter)
//   key           a key press was sent to the client (wl_keyboard.key), its code as detail
// Preloaded into the compositor (LD_PRELOAD=sixteen_frame_reports.so weston|sway ...), it adds
// its logger to the display the compositor makes; libwayland-server calls it for every request
// and event, so that it sees every compositor alike.
// A line that does not fit in the FIFO is dropped: the compositor never waits for the reader.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>
#include <wayland-server-core.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace {

// A client that has made a request; forgotten when it goes, as the next may come at its address.
struct Client {
  wl_client* client;
  wl_listener destroyed;
};

struct Reports {
  int fd = -1;
  // The surfaces with a buffer attached since their last commit, by client and object id.
  std::set<std::pair<wl_client*, std::uint32_t>> attached;
  std::set<wl_client*> connected;
};

Reports& TheReports() {
  static Reports reports;
  return reports;
}

void OnClientDestroyed(wl_listener* listener, void* /*data*/) {
  Client* gone = wl_container_of(listener, gone, destroyed);
  Reports& reports = TheReports();
  reports.connected.erase(gone->client);
  std::erase_if(reports.attached,
                [&](const auto& surface) { return surface.first == gone->client; });
  delete gone;  // NOLINT(cppcoreguidelines-owning-memory): the client's listener owned it
}

// True the first time the client makes a request.
bool FirstRequest(wl_client* client) {
  if (!TheReports().connected.insert(client).second) {
    return false;
  }
  auto* known = new Client{client, {}};  // NOLINT(cppcoreguidelines-owning-memory): freed above
  known->destroyed.notify = OnClientDestroyed;
  wl_client_add_destroy_listener(client, &known->destroyed);
  return true;
}

void Write(const wl_resource* resource, const char* what, std::string_view detail = {}) {
  Reports& reports = TheReports();
  if (reports.fd < 0) {
    return;
  }
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  pid_t pid = 0;
  wl_client_get_credentials(wl_resource_get_client(const_cast<wl_resource*>(resource)), &pid,
                            nullptr, nullptr);
  std::array<char, 512> line{};
  const int length =
      std::snprintf(line.data(), line.size(), "%lld %d %s%s%.*s\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                    static_cast<int>(pid), what, detail.empty() ? "" : " ",
                    static_cast<int>(std::min<std::size_t>(detail.size(), 400)), detail.data());
  if (length > 0) {
    // One write of less than PIPE_BUF: whole or not at all.
    [[maybe_unused]] const ssize_t written =
        write(reports.fd, line.data(), std::min<std::size_t>(length, line.size() - 1));
  }
}

void Log(void* /*data*/, wl_protocol_logger_type type, const wl_protocol_logger_message* message) {
  Reports& reports = TheReports();
  wl_resource* resource = message->resource;
  wl_client* client = wl_resource_get_client(resource);
  const std::string_view interface = wl_resource_get_class(resource);
  const std::string_view name = message->message->name;
  if (type == WL_PROTOCOL_LOGGER_REQUEST) {
    if (FirstRequest(client)) {
      Write(resource, "connected");
    }
    const std::pair<wl_client*, std::uint32_t> surface{client, wl_resource_get_id(resource)};
    if (interface == "wl_surface" && name == "attach") {
      if (message->arguments_count > 0 && message->arguments[0].o != nullptr) {
        reports.attached.insert(surface);
      } else {
        reports.attached.erase(surface);
      }
    } else if (interface == "wl_surface" && name == "commit") {
      Write(resource, reports.attached.erase(surface) != 0 ? "frame" : "commit");
    } else if (interface == "xdg_surface" && name == "ack_configure") {
      Write(resource, "acked");
    } else if (interface == "xdg_toplevel" && name == "set_title" && message->arguments_count > 0 &&
               message->arguments[0].s != nullptr) {
      Write(resource, "title", message->arguments[0].s);
    }
    return;
  }
  if (interface == "xdg_surface" && name == "configure") {
    Write(resource, "configure");
  } else if (interface == "wl_keyboard" && name == "enter") {
    Write(resource, "focus");
  } else if (interface == "wl_keyboard" && name == "key" && message->arguments_count >= 4 &&
             message->arguments[3].u == 1) {
    Write(resource, "key", std::to_string(message->arguments[2].u));
  }
}

void Start(wl_display* display) {
  const char* path = std::getenv("SIXTEEN_FRAME_REPORTS");
  if (path == nullptr || *path == '\0') {
    return;
  }
  TheReports().fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (TheReports().fd < 0) {
    std::fprintf(stderr, "sixteen_frame_reports: cannot open %s: %s\n", path, std::strerror(errno));
    return;
  }
  wl_display_add_protocol_logger(display, Log, nullptr);
}

}  // namespace

// Preloaded: the compositor's display, as it makes it.
extern "C" __attribute__((visibility("default"))) wl_display* wl_display_create() {
  using Create = wl_display* (*)();
  static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "wl_display_create"));
  wl_display* display = create != nullptr ? create() : nullptr;
  if (display != nullptr) {
    Start(display);
  }
  return display;
}
