#include <algorithm>
#include <ostream>
#include <string>

#include "program_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using x11test::Geometry;

constexpr int kDesignedLeft = 380;
constexpr int kDesignedTop = 62;
constexpr int kDesignedWidth = 1059;
constexpr int kDesignedHeight = 744;

struct ScreenCase {
  int width;
  int height;
  bool windowManager;

  friend void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << (c.windowManager ? " with openbox" : " bare");
  }
};

// The program on a screen of a given size, under openbox or with no window manager.
class OnScreen : public ProgramOnDisplay, public testing::WithParamInterface<ScreenCase> {
 protected:
  OnScreen() : ProgramOnDisplay(GetParam().width, GetParam().height) {}

  void SetUp() override {
    ProgramOnDisplay::SetUp();
    if (GetParam().windowManager) {
      StartWindowManager();
    }
  }

  bool FrameInsideScreen(const Geometry& frame) const {
    return frame.x >= 0 && frame.y >= 0 && frame.x + frame.width <= GetParam().width &&
           frame.y + frame.height <= GetParam().height;
  }
};

std::string Describe(const Geometry& g) {
  return std::to_string(g.width) + "x" + std::to_string(g.height) + "+" + std::to_string(g.x) +
         "+" + std::to_string(g.y);
}

TEST_P(OnScreen, WholeFrameIsOnTheScreenAndTheDesignedSizeKeptWhereItFits) {
  Start();
  Geometry frame{};
  const bool bare = !GetParam().windowManager;
  ASSERT_TRUE(x11test::WaitUntil(
      [&] {
        frame = client->FrameGeometry(*window);
        const Geometry inner = client->WindowGeometry(*window);
        // Under a window manager: once it has put its frame around the window.
        return FrameInsideScreen(frame) && (bare || frame.width > inner.width);
      },
      20s))
      << "frame " << Describe(frame);
  const Geometry inner = client->WindowGeometry(*window);
  const int sides = frame.width - inner.width;
  const int bars = frame.height - inner.height;
  // Made smaller only as far as the screen demands.
  EXPECT_EQ(inner.width, std::min(kDesignedWidth, GetParam().width - sides)) << Describe(frame);
  EXPECT_EQ(inner.height, std::min(kDesignedHeight, GetParam().height - bars)) << Describe(frame);
  if (kDesignedLeft + kDesignedWidth + sides <= GetParam().width &&
      kDesignedTop + kDesignedHeight + bars <= GetParam().height) {
    EXPECT_EQ(frame.x, kDesignedLeft) << Describe(frame);
    EXPECT_EQ(frame.y, kDesignedTop) << Describe(frame);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, OnScreen,
                         testing::Values(ScreenCase{1366, 768, false}, ScreenCase{1366, 768, true},
                                         ScreenCase{1024, 768, false}, ScreenCase{1024, 768, true},
                                         ScreenCase{800, 600, false}, ScreenCase{800, 600, true},
                                         ScreenCase{1600, 1000, false},
                                         ScreenCase{1600, 1000, true}),
                         [](const testing::TestParamInfo<ScreenCase>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height) +
                                  (info.param.windowManager ? "_openbox" : "_bare");
                         });

}  // namespace
