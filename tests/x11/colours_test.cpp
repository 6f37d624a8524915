#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "board_pixels.hpp"
#include "layout.hpp"
#include "program_fixture.hpp"
#include "session_bus.hpp"

namespace {

using namespace std::chrono_literals;

struct SchemeCase {
  const char* name;
  // [Colors:Button] and [Colors:Window] of a kdeglobals file, as "r,g,b".
  const char* buttonBackground;
  const char* buttonForeground;
  const char* windowBackground;
  const char* windowForeground;
  std::uint32_t buttonText;  // the ink the digits must show

  friend void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.name; }
};

// The program and a plain Qt window of push buttons, each started in a KDE session whose colour
// scheme is the case's, as Qt's own KDE theme reads it: KDE_SESSION_VERSION 5 and later take
// kdeglobals from the XDG configuration directories. The session has its bus, as KDE's always
// does: without one, Qt's KDE theme would have libdbus launch a bus for the display.
class InScheme : public ProgramOnDisplay, public testing::WithParamInterface<SchemeCase> {
 protected:
  void SetUp() override {
    ProgramOnDisplay::SetUp();
    configHome = runtimeDir + "/config";
    std::filesystem::create_directories(configHome);
    const SchemeCase& c = GetParam();
    std::ofstream(configHome + "/kdeglobals")
        << "[Colors:Button]\nBackgroundNormal=" << c.buttonBackground
        << "\nForegroundNormal=" << c.buttonForeground
        << "\n\n[Colors:Window]\nBackgroundNormal=" << c.windowBackground
        << "\nForegroundNormal=" << c.windowForeground << "\n";
    environment = {{"DBUS_SESSION_BUS_ADDRESS", bus.Address()},
                   {"XDG_CURRENT_DESKTOP", "KDE"},
                   {"KDE_SESSION_VERSION", "5"},
                   {"XDG_CONFIG_HOME", configHome},
                   // No kdeglobals of the machine's own.
                   {"XDG_CONFIG_DIRS", configHome + "/none"}};
  }

  // The least contrast and the inks over the 16 buttons of a window.
  struct Board {
    double contrast = 21;
    std::vector<std::uint32_t> inks;
  };

  Board Read(xcb_window_t board) const {
    const x11test::Geometry g = client->WindowGeometry(board);
    const std::vector<std::uint32_t> pixels = client->Pixels(board);
    Board read;
    for (const platform::Rect& cell : board::Layout(g.width, g.height)) {
      const pixeltest::ButtonReading button = pixeltest::ReadButton(pixels, g.width, cell);
      read.contrast = std::min(read.contrast, button.contrast);
      read.inks.push_back(button.ink);
    }
    return read;
  }

  x11test::SessionBus bus;
  std::string configHome;
};

TEST_P(InScheme, DigitsStandOutAsOnPlainPushButtons) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Read before the plain window opens over it.
  const Board ours = Read(*window);
  x11test::Process plain({SIXTEEN_PLAIN_BUTTONS}, Environment());
  const auto plainWindow = client->WaitForWindow("plain_buttons");
  ASSERT_TRUE(plainWindow.has_value()) << plain.Stderr();
  ASSERT_TRUE(x11test::WaitUntil([&] { return Read(*plainWindow).contrast > 1; }));
  const Board theirs = Read(*plainWindow);
  RecordProperty("contrast_ours", std::to_string(ours.contrast));
  RecordProperty("contrast_plain", std::to_string(theirs.contrast));
  EXPECT_GE(ours.contrast, theirs.contrast * 0.95) << "plain " << theirs.contrast;
  for (std::size_t i = 0; i < ours.inks.size(); ++i) {
    EXPECT_EQ(ours.inks[i], GetParam().buttonText) << "button " << i;
    EXPECT_EQ(theirs.inks[i], GetParam().buttonText) << "plain button " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, InScheme,
    testing::Values(
        SchemeCase{"Breeze", "252,252,252", "35,38,41", "239,240,241", "35,38,41", 0x232629},
        SchemeCase{"BreezeDark", "49,54,59", "252,252,252", "42,46,50", "252,252,252", 0xfcfcfc},
        // White window text, yellow button text on black.
        SchemeCase{"HighContrastYellowOnBlack", "0,0,0", "255,255,0", "0,0,0", "255,255,255",
                   0xffff00},
        // Light window text on dark windows, dark text on light buttons.
        SchemeCase{"ButtonTextApartFromWindowText", "252,252,252", "35,38,41", "42,46,50",
                   "240,240,240", 0x232629}),
    [](const testing::TestParamInfo<SchemeCase>& info) { return info.param.name; });

}  // namespace
