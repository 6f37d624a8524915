#include "bench_display.hpp"

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace bench {

BenchDisplay::BenchDisplay(SessionBus bus)
    : runtimeDir_(std::filesystem::temp_directory_path() /
                  ("sixteen-bench-" + xvfb_.Display().substr(1))) {
  std::filesystem::create_directories(runtimeDir_);
  std::filesystem::permissions(runtimeDir_, std::filesystem::perms::owner_all);
  if (bus == SessionBus::kRunning) {
    const std::string socket = runtimeDir_ + "/bus";
    busAddress_ = "unix:path=" + socket;
    bus_ = std::make_unique<x11test::Process>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nosyslog",
                                 "--address=" + busAddress_},
        std::map<std::string, std::string>{{"DISPLAY", Display()},
                                           {"XDG_RUNTIME_DIR", runtimeDir_}});
    if (!x11test::WaitUntil([&] { return std::filesystem::exists(socket); })) {
      throw std::runtime_error("the session bus did not start: " + bus_->Stderr());
    }
  }
}

BenchDisplay::~BenchDisplay() {
  bus_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(runtimeDir_, ignored);
}

std::unique_ptr<x11test::Process> BenchDisplay::Launch(const std::vector<std::string>& argv) const {
  return std::make_unique<x11test::Process>(
      argv, std::map<std::string, std::string>{{"DISPLAY", Display()},
                                               {"XDG_RUNTIME_DIR", runtimeDir_},
                                               {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
                                               {"LC_ALL", "C.UTF-8"},
                                               {"QT_QPA_PLATFORM", ""},
                                               {"WAYLAND_DISPLAY", ""}});
}

ShownProgram StartShown(const BenchDisplay& display, x11test::Client& client,
                        const std::vector<std::string>& argv, const std::string& instance) {
  auto process = display.Launch(argv);
  const auto window = client.WaitForWindow(instance);
  if (!window || !x11test::WaitUntil([&] { return client.Title(*window) == kTitle; })) {
    throw std::runtime_error(argv.front() + " showed no window; stderr: " + process->Stderr());
  }
  return {std::move(process), *window};
}

}  // namespace bench
