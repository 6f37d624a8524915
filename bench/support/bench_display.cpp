#include "bench_display.hpp"

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace bench {

BenchDisplay::BenchDisplay()
    : runtimeDir_(std::filesystem::temp_directory_path() /
                  ("sixteen-bench-" + xvfb_.Display().substr(1))) {
  std::filesystem::create_directories(runtimeDir_);
  std::filesystem::permissions(runtimeDir_, std::filesystem::perms::owner_all);
}

BenchDisplay::~BenchDisplay() {
  std::error_code ignored;
  std::filesystem::remove_all(runtimeDir_, ignored);
}

std::unique_ptr<x11test::Process> BenchDisplay::Launch(const std::string& program) const {
  return std::make_unique<x11test::Process>(
      std::vector<std::string>{program},
      std::map<std::string, std::string>{{"DISPLAY", Display()},
                                         {"XDG_RUNTIME_DIR", runtimeDir_},
                                         {"LC_ALL", "C.UTF-8"},
                                         {"QT_QPA_PLATFORM", ""},
                                         {"WAYLAND_DISPLAY", ""}});
}

ShownProgram StartShown(const BenchDisplay& display, x11test::Client& client,
                        const std::string& program, const std::string& instance) {
  auto process = display.Launch(program);
  const auto window = client.WaitForWindow(instance);
  if (!window || !x11test::WaitUntil([&] { return client.Title(*window) == kTitle; })) {
    throw std::runtime_error(program + " showed no window; stderr: " + process->Stderr());
  }
  return {std::move(process), *window};
}

}  // namespace bench
