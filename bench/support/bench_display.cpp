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
    // A bus of the benchmark's own, with no services of the machine's behind it.
    bus_ = std::make_unique<x11test::SessionBus>();
    busAddress_ = bus_->Address();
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
