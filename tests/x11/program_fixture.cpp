#include "program_fixture.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

void ProgramOnDisplay::SetUp() {
  client = std::make_unique<x11test::Client>(xvfb.Display());
  runtimeDir = x11test::MakePrivateDir("sixteen-test");
}

ProgramOnDisplay::~ProgramOnDisplay() {
  // What runs on the display ends before the directory it runs in goes.
  program.reset();
  windowManager.reset();
  if (!runtimeDir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
  }
}

std::map<std::string, std::string> ProgramOnDisplay::Environment() const {
  std::map<std::string, std::string> merged{
      {"DISPLAY", xvfb.Display()}, {"XDG_RUNTIME_DIR", runtimeDir},
      {"LC_ALL", "C.UTF-8"},       {"QT_QPA_PLATFORM", ""},
      {"WAYLAND_DISPLAY", ""},     {"DBUS_SESSION_BUS_ADDRESS", ""}};
  for (const auto& [name, value] : environment) {
    merged[name] = value;
  }
  return merged;
}

void ProgramOnDisplay::TearDown() {
  if (program == nullptr) {
    return;
  }
  const std::string err = program->Stderr();
  for (const char* report : {"Sanitizer", "runtime error:"}) {
    EXPECT_EQ(err.find(report), std::string::npos) << err;
  }
}

void ProgramOnDisplay::StartWindowManager() {
  windowManager = std::make_unique<x11test::WindowManager>(xvfb.Display(), runtimeDir);
}

void ProgramOnDisplay::Start(const std::vector<std::string>& wrapper,
                             std::chrono::milliseconds timeout) {
  std::vector<std::string> argv = wrapper;
  argv.emplace_back(SIXTEEN_PROGRAM);
  program = std::make_unique<x11test::Process>(argv, Environment());
  window = client->WaitForWindow("sixteen", timeout);
  ASSERT_TRUE(window.has_value()) << "no window; stderr: " << program->Stderr();
  ASSERT_TRUE(x11test::WaitUntil([&] { return Title() == kTitle; }, timeout));
  // Wait for the first frame: drawn, and the same on two reads in a row.
  std::vector<std::uint32_t> last;
  ASSERT_TRUE(x11test::WaitUntil(
      [&] {
        auto now = Board();
        const bool settled =
            now == last && std::any_of(now.begin(), now.end(),
                                       [](std::uint32_t p) { return (p & 0xffffffU) != 0; });
        last = std::move(now);
        return settled;
      },
      timeout))
      << "the window's first frame did not settle; stderr: " << program->Stderr();
}

std::string ProgramOnDisplay::ElapsedIn(const std::string& title) {
  return title.rfind(kRunning, 0) == 0 ? title.substr(kRunning.size()) : std::string();
}

bool ProgramOnDisplay::TitleIs(const std::string& title) const {
  return x11test::WaitUntil([&] { return Title() == title; });
}

bool ProgramOnDisplay::TitleStartsWith(const std::string& prefix) const {
  return x11test::WaitUntil([&] { return Title().rfind(prefix, 0) == 0; });
}
