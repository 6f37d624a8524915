#include "bench_compositor.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "virtual_keyboard.hpp"

namespace bench {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kKeyF5 = 63;  // evdev's KEY_F5

std::string MakePrivateDir(const char* name) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  return pattern;
}

// sway 1.7 will not run as root (later ones do): as root, it runs as nobody in a runtime
// directory of that user's.
const passwd* SwayUser() { return geteuid() == 0 ? getpwnam("nobody") : nullptr; }

std::string FirstLine(const std::vector<std::string>& argv) {
  x11test::Process process(argv, {});
  process.Wait(10s);
  const std::string text = process.Stderr();
  return text.substr(0, text.find('\n'));
}

}  // namespace

BenchCompositor::BenchCompositor(CompositorKind kind)
    : kind_(kind),
      compositorDir_(MakePrivateDir("sixteen-bench-compositor")),
      clientsDir_(MakePrivateDir("sixteen-bench-clients")) {
  const passwd* user = kind_ == CompositorKind::kSway ? SwayUser() : nullptr;
  reports_ = std::make_unique<CompositorReports>(compositorDir_ + "/reports");
  std::map<std::string, std::string> environment{{"XDG_RUNTIME_DIR", compositorDir_},
                                                 {"WAYLAND_DISPLAY", ""},
                                                 {"DISPLAY", ""},
                                                 {"LD_PRELOAD", SIXTEEN_FRAME_REPORTS_LIBRARY},
                                                 {"SIXTEEN_FRAME_REPORTS", reports_->Path()}};
  std::vector<std::string> argv;
  if (kind_ == CompositorKind::kWeston) {
    argv = {"weston",
            "--backend=headless-backend.so",
            "--socket=wayland-bench",
            "--idle-time=0",
            "--no-config",
            "--width=1600",
            "--height=1000",
            "--modules=" SIXTEEN_WESTON_TEST_MODULE};
  } else {
    const std::string config = compositorDir_ + "/config";
    // Windows float at the size they ask for, as weston shows them, with no frame of sway's.
    std::ofstream(config) << "xwayland disable\n"
                             "output HEADLESS-1 resolution 1600x1000\n"
                             "default_border none\n"
                             "default_floating_border none\n"
                             "for_window [app_id=\".*\"] floating enable\n";
    environment.insert({{"WLR_BACKENDS", "headless"},
                        {"WLR_RENDERER", "pixman"},
                        {"WLR_LIBINPUT_NO_DEVICES", "1"},
                        {"HOME", compositorDir_}});
    if (user != nullptr) {
      for (const std::string& path : {compositorDir_, config, reports_->Path()}) {
        if (chown(path.c_str(), user->pw_uid, user->pw_gid) != 0) {
          throw std::runtime_error("cannot give " + path + " to " + user->pw_name);
        }
      }
      argv = {"setpriv", "--reuid=" + std::to_string(user->pw_uid),
              "--regid=" + std::to_string(user->pw_gid), "--clear-groups", "--"};
    }
    argv.insert(argv.end(), {"sway", "--config", config});
  }
  process_ = std::make_unique<x11test::Process>(argv, environment);
  const bool listening = x11test::WaitUntil(
      [&] {
        for (const auto& entry : std::filesystem::directory_iterator(compositorDir_)) {
          if (entry.path().filename().string().starts_with("wayland-") && entry.is_socket()) {
            socket_ = entry.path().string();
            return true;
          }
        }
        return !process_->Running();
      },
      20s);
  if (!listening || socket_.empty()) {
    throw std::runtime_error(std::string(Name()) + " did not start: " + process_->Stderr());
  }
  if (kind_ == CompositorKind::kSway) {
    keyboard_ = std::make_unique<VirtualKeyboard>(socket_);
  }
  // Up once its first client has been served.
  reports_->Drain();
}

BenchCompositor::~BenchCompositor() {
  keyboard_.reset();
  if (process_->Running()) {
    process_->Signal(SIGTERM);
    if (!process_->Wait(10s)) {
      process_->Signal(SIGKILL);
      process_->Wait();
    }
  }
  reports_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(compositorDir_, ignored);
  std::filesystem::remove_all(clientsDir_, ignored);
}

std::string BenchCompositor::Version() const {
  return kind_ == CompositorKind::kWeston ? FirstLine({"sh", "-c", "weston --version >&2"})
                                          : FirstLine({"sh", "-c", "sway --version >&2"});
}

std::map<std::string, std::string> BenchCompositor::ClientEnvironment() const {
  return {{"WAYLAND_DISPLAY", socket_},
          {"XDG_RUNTIME_DIR", clientsDir_},
          {"XDG_SESSION_TYPE", "wayland"},
          {"DISPLAY", ""},
          {"QT_QPA_PLATFORM", ""},
          {"DBUS_SESSION_BUS_ADDRESS", bus_.Address()},
          {"LC_ALL", "C.UTF-8"}};
}

std::unique_ptr<x11test::Process> BenchCompositor::Launch(
    const std::vector<std::string>& argv) const {
  return std::make_unique<x11test::Process>(argv, ClientEnvironment());
}

void BenchCompositor::TapF5() {
  if (keyboard_ != nullptr) {
    keyboard_->Tap(kKeyF5);
  } else {
    process_->Signal(SIGUSR2);
  }
}

}  // namespace bench
