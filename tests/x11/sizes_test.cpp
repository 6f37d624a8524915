#include <cmath>
#include <ostream>
#include <string>

#include "board_pixels.hpp"
#include "layout.hpp"
#include "program_fixture.hpp"

namespace {

struct ScreenCase {
  const char* name;
  int width;
  int height;
  const char* scaleFactor;  // QT_SCALE_FACTOR; empty for none
  int dpi;                  // Xft.dpi
  double scale;             // device pixels per pixel of the layout

  friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

// The program on screens of several sizes and scales, from the designed size down to a board
// much smaller than designed.
class OnScaledScreen : public ProgramOnDisplay, public testing::WithParamInterface<ScreenCase> {
 protected:
  OnScaledScreen() : ProgramOnDisplay(GetParam().width, GetParam().height) {}

  void SetUp() override {
    ProgramOnDisplay::SetUp();
    // The resolution desktops tell X11 programs, as `xrdb` leaves it on the root window.
    const std::string resources = "Xft.dpi:\t" + std::to_string(GetParam().dpi) + "\n";
    xcb_change_property(client->Connection(), XCB_PROP_MODE_REPLACE, client->Root(),
                        XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(resources.size()), resources.data());
    client->Sync();
    environment["QT_SCALE_FACTOR"] = GetParam().scaleFactor;
  }
};

// The Fusion bevel's frame and the least room between it and the digits, in layout pixels.
constexpr int kBevel = 2;

TEST_P(OnScaledScreen, EveryNumberStaysWholeInsideItsButton) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const ScreenCase& c = GetParam();
  const x11test::Geometry g = client->WindowGeometry(*window);
  const std::vector<std::uint32_t> pixels = client->Pixels(*window);
  const int width = static_cast<int>(std::lround(g.width / c.scale));
  const int height = static_cast<int>(std::lround(g.height / c.scale));
  const auto cells = board::Layout(width, height);
  const int keep = static_cast<int>(std::ceil((kBevel + 1) * c.scale));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const auto scaled = [&](int v) { return static_cast<int>(std::lround(v * c.scale)); };
    const platform::Rect cell{scaled(cells[i].Left), scaled(cells[i].Top), scaled(cells[i].Width),
                              scaled(cells[i].Height)};
    const pixeltest::ButtonReading button = pixeltest::ReadButton(pixels, g.width, cell);
    const platform::Rect& ink = button.inkBounds;
    ASSERT_GT(ink.Width, 0) << "button " << i << " shows no number";
    EXPECT_GE(ink.Left - cell.Left, keep) << "button " << i;
    EXPECT_GE(ink.Top - cell.Top, keep) << "button " << i;
    EXPECT_GE(cell.Left + cell.Width - (ink.Left + ink.Width), keep) << "button " << i;
    EXPECT_GE(cell.Top + cell.Height - (ink.Top + ink.Height), keep) << "button " << i;
  }
  client->Screenshot(*window, std::string(SIXTEEN_ARTIFACTS "/sizes-") + c.name + ".png");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, OnScaledScreen,
    // Qt scales by Xft.dpi / 96 itself; the screens that take a window wider than the
    // designed one are wide enough for all of it where it was designed to open.
    testing::Values(ScreenCase{"designed", 1600, 1000, "", 96, 1.0},
                    ScreenCase{"small_screen", 400, 300, "", 96, 1.0},
                    ScreenCase{"dpi_144", 2560, 1440, "", 144, 1.5},
                    ScreenCase{"scale_1_5_short_screen", 2400, 1080, "1.5", 96, 1.5},
                    ScreenCase{"scale_2_dpi_192", 1920, 1080, "2", 192, 4.0}),
    [](const testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

}  // namespace
