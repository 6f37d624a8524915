#include "sway_desktop.hpp"

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "fake_keyboard.hpp"

using namespace std::chrono_literals;

namespace {

// The key's name as wtype writes it.
std::string KeyName(std::uint32_t keyCode) {
  switch (keyCode) {
    case kKeyF5:
      return "F5";
    case kKeyF6:
      return "F6";
    case kKeyEscape:
      return "Escape";
    default:
      throw std::invalid_argument("no name for key code " + std::to_string(keyCode));
  }
}

}  // namespace

SwayDesktop::SwayDesktop() : DesktopSession("sway") {
  const std::filesystem::path config = Configuration();
  std::filesystem::create_directories(config.parent_path());
  std::ofstream(config) << "xwayland disable\n"
                           "output HEADLESS-1 resolution 1600x1000\n";
  auto& sway = StartPart({"sway", "--config", config.string()}, {{"WAYLAND_DISPLAY", ""},
                                                                 {"WLR_BACKENDS", "headless"},
                                                                 {"WLR_RENDERER", "pixman"},
                                                                 {"WLR_LIBINPUT_NO_DEVICES", "1"}});
  // sway names its socket itself, the first free wayland-N of the runtime directory. The
  // session's clients find it by the session's name.
  std::string own;
  const bool listening = x11test::WaitUntil(
      [&] {
        for (const auto& entry : std::filesystem::directory_iterator(RuntimeDir())) {
          const std::string name = entry.path().filename().string();
          if (name.starts_with("wayland-") && entry.is_socket()) {
            own = entry.path().string();
            return true;
          }
        }
        return !sway.Running();
      },
      60s);
  if (!listening || own.empty()) {
    throw std::runtime_error("sway did not start: " + sway.Stderr());
  }
  std::filesystem::create_symlink(own, RuntimeDir() + "/" + Socket());
  WaitForSocket(sway);
  // The seat's keyboard, as a user's is there all along: a virtual keyboard that idles for a
  // day. Without one, the seat would gain a keyboard with each key typed, and a window would be
  // told of the press as a key already down when the keyboard comes, not as a press.
  StartPart({"wtype", "-s", "86400000"});
}

bool SwayDesktop::Tap(std::uint32_t keyCode) const {
  auto environment = Environment();
  x11test::Process type({"wtype", "-k", KeyName(keyCode)}, environment);
  const auto status = type.Wait(20s);
  return status.has_value() && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

std::filesystem::path SwayDesktop::Configuration() const {
  return std::filesystem::path(Environment().at("XDG_CONFIG_HOME")) / "sway" / "config";
}

bool SwayDesktop::AddToConfiguration(const std::string& lines) const {
  std::ofstream(Configuration(), std::ios::app) << lines;
  // swaymsg finds sway by its socket, which sway names in the environment of what it starts.
  std::string socket;
  for (const auto& entry : std::filesystem::directory_iterator(RuntimeDir())) {
    if (entry.path().filename().string().starts_with("sway-ipc.") && entry.is_socket()) {
      socket = entry.path().string();
    }
  }
  auto environment = Environment();
  environment["SWAYSOCK"] = socket;
  x11test::Process reload({"swaymsg", "reload"}, environment);
  const auto status = reload.Wait(20s);
  return status.has_value() && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}
