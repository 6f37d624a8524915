#include <sys/wait.h>

#include <csignal>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "program_fixture.hpp"
#include "session_bus.hpp"

namespace {

using namespace std::chrono_literals;
using x11test::WaitUntil;

// The user's locale, as the environment gives it; an empty value is unset.
struct LocaleCase {
  const char* name;
  const char* lcAll;  // LC_ALL
  const char* lang;   // LANG
  const char* expected;

  friend void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }
};

// The program on an own Xvfb and session bus with the desktop's accessibility bus, as a screen
// reader sees it there.
class ScreenReader : public ProgramOnDisplay, public testing::WithParamInterface<LocaleCase> {
 protected:
  void SetUp() override {
    ProgramOnDisplay::SetUp();
    if (std::string(SIXTEEN_ATSPI_BUS_LAUNCHER).empty()) {
      GTEST_FAIL() << "at-spi-bus-launcher is not installed (package at-spi2-core)";
    }
    bus = std::make_unique<x11test::SessionBus>();
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus->Address();
    // Qt turns its accessibility bridge on only where the desktop says a screen reader runs.
    environment["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    launcher = std::make_unique<x11test::Process>(
        std::vector<std::string>{SIXTEEN_ATSPI_BUS_LAUNCHER, "--launch-immediately"},
        Environment());
    ASSERT_TRUE(bus->WaitForName("org.a11y.Bus")) << launcher->Stderr();
  }

  void TearDown() override {
    ProgramOnDisplay::TearDown();
    program.reset();
    // Asked to end, the launcher ends the accessibility bus it started, and the registry with it.
    if (launcher->Running()) {
      launcher->Signal(SIGTERM);
      launcher->Wait(10s);
    }
  }

  // The window's name and description as a screen reader reads them; empty until it finds it.
  std::map<std::string, std::string> Read() const {
    x11test::Process reader({"/usr/bin/python3", SIXTEEN_ATSPI_WINDOW_SCRIPT, "sixteen"},
                            Environment());
    const auto status = reader.Wait(20s);
    if (!status.has_value() || *status != 0) {
      return {};
    }
    std::map<std::string, std::string> found;
    std::istringstream lines(reader.Stderr());
    for (std::string line; std::getline(lines, line);) {
      const auto space = line.find(' ');
      found[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return found;
  }

  std::unique_ptr<x11test::SessionBus> bus;
  std::unique_ptr<x11test::Process> launcher;
};

TEST_P(ScreenReader, FindsTheWindowByItsTitleAndWhatTheHotKeysDoInTheUsersLanguage) {
  const LocaleCase& c = GetParam();
  environment["LC_ALL"] = c.lcAll;
  environment["LANG"] = c.lang;
  environment["LC_MESSAGES"] = "";
  environment["LANGUAGE"] = "";
  Start();
  std::map<std::string, std::string> window;
  ASSERT_TRUE(WaitUntil(
      [&] {
        window = Read();
        return !window.empty();
      },
      30s))
      << "the accessibility registry lists no window of the program; stderr: " << program->Stderr();
  EXPECT_EQ(window["name"], kTitle);
  EXPECT_EQ(window["description"], c.expected);
}

constexpr const char* kEnglish = "F5 deals a new board and starts the stopwatch; F6 stops it.";
constexpr const char* kChinese = "F5 刷新方格并开始计时，F6 停止计时。";

INSTANTIATE_TEST_SUITE_P(
    Locales, ScreenReader,
    testing::Values(LocaleCase{"english", "", "en_US.UTF-8", kEnglish},
                    LocaleCase{"chinese", "", "zh_CN.UTF-8", kChinese},
                    LocaleCase{"c_locale", "C.UTF-8", "", kEnglish},
                    LocaleCase{"lc_all_over_lang", "zh_CN.UTF-8", "en_US.UTF-8", kChinese}),
    [](const testing::TestParamInfo<LocaleCase>& info) { return info.param.name; });

}  // namespace
