// F5 press to the title on KDE's KWin and on GNOME's shell through their portals, against the
// X11 grab path, in one run: the installed program on each, presses taken in turn. Reports
// figures; nothing passes or fails on them.
//   bench_desktops [presses]   (20 on each unless given)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop_program.hpp"
#include "fake_keyboard.hpp"
#include "gnome_desktop.hpp"
#include "kde_desktop.hpp"
#include "program_fixture.hpp"
#include "x11_harness.hpp"

namespace {

using namespace std::chrono_literals;

// The difference of two log stamps, taken across the 2^32 µs wrap.
double StampDifferenceMs(double later, double earlier) {
  constexpr double kWrapMs = 4294967.296;
  const double difference = later - earlier;
  return difference < 0 ? difference + kWrapMs : difference;
}

struct Path {
  std::string name;
  // Presses F5 (F6 with `stop`) and returns the press's stamp.
  std::function<double(bool stop)> press;
  // The stamp of the first title after `after` (F5 writes the base title at once, the stopwatch
  // follows at its next tick); negative if none.
  std::function<double(std::size_t after)> title;
  std::function<std::size_t()> titles;
  std::vector<double> figures;
};

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

}  // namespace

int main(int argc, char* argv[]) {
  const int presses = argc > 1 ? std::atoi(argv[1]) : 20;
  KdeDesktop kde;
  FakeKeyboard keyboard(kde.RuntimeDir(), kde.Socket());
  GnomeDesktop gnome;
  DesktopProgram onKde(SIXTEEN_INSTALLED_PROGRAM, kde.Environment());
  DesktopProgram onGnome(SIXTEEN_INSTALLED_PROGRAM, gnome.Environment());
  if (!onKde.WaitForTitle(kTitle) || !onGnome.WaitForTitle(kTitle)) {
    std::fprintf(stderr, "bench_desktops: no window on KWin or GNOME\n");
    return 1;
  }
  // GNOME asks once.
  x11test::WaitUntil([&] { return gnome.Press("Add"); }, 30s);

  x11test::Xvfb xvfb;
  x11test::Client client(xvfb.Display());
  x11test::Process onX11({SIXTEEN_INSTALLED_PROGRAM}, {{"DISPLAY", xvfb.Display()},
                                                       {"WAYLAND_DISPLAY", ""},
                                                       {"QT_QPA_PLATFORM", "xcb"},
                                                       {"DBUS_SESSION_BUS_ADDRESS", ""}});
  const auto window = client.WaitForWindow(SIXTEEN_EXECUTABLE);
  if (!window) {
    std::fprintf(stderr, "bench_desktops: no window on Xvfb\n");
    return 1;
  }
  // X11 titles by polling the property; their stamps taken on the log's clock when seen.
  std::vector<double> x11Titles;
  std::string lastX11Title = client.Title(*window);

  std::vector<Path> paths;
  paths.push_back({"KWin, portal",
                   [&](bool stop) {
                     const double at = WaylandLogStampNowMs();
                     keyboard.Tap(stop ? kKeyF6 : kKeyF5);
                     return at;
                   },
                   [&](std::size_t after) {
                     const auto title = onKde.WaitForTitle(kTitle, after, 5s);
                     return title ? title->stampMs : -1.0;
                   },
                   [&] { return onKde.Titles().size(); },
                   {}});
  paths.push_back({"GNOME Shell, portal",
                   [&](bool stop) {
                     gnome.Tap(stop ? kKeyF6 : kKeyF5);
                     return gnome.LastPressStampMs();
                   },
                   [&](std::size_t after) {
                     const auto title = onGnome.WaitForTitle(kTitle, after, 5s);
                     return title ? title->stampMs : -1.0;
                   },
                   [&] { return onGnome.Titles().size(); },
                   {}});
  paths.push_back({"Xvfb, X11 grab",
                   [&](bool stop) {
                     const double at = WaylandLogStampNowMs();
                     client.Tap(stop ? x11test::kF6 : x11test::kF5);
                     return at;
                   },
                   [&](std::size_t /*after*/) {
                     const auto end = std::chrono::steady_clock::now() + 5s;
                     while (std::chrono::steady_clock::now() < end) {
                       const std::string title = client.Title(*window);
                       if (title != lastX11Title) {
                         lastX11Title = title;
                         return WaylandLogStampNowMs();
                       }
                       std::this_thread::sleep_for(100us);
                     }
                     return -1.0;
                   },
                   [] { return std::size_t{0}; },
                   {}});

  for (int i = 0; i < presses; ++i) {
    for (Path& path : paths) {
      // Stopped, so that the first title after the press is the press's.
      path.press(true);
      std::this_thread::sleep_for(150ms);
      if (&path == &paths.back()) {
        lastX11Title = client.Title(*window);
      }
      const std::size_t before = path.titles();
      const double pressed = path.press(false);
      const double titled = path.title(before);
      if (titled >= 0) {
        path.figures.push_back(StampDifferenceMs(titled, pressed));
      }
      std::this_thread::sleep_for(50ms);
    }
  }
  std::printf("%-22s %8s %8s %8s %8s\n", "F5 -> title", "n", "p50 ms", "p90 ms", "max ms");
  for (const Path& path : paths) {
    std::printf("%-22s %8zu %8.2f %8.2f %8.2f\n", path.name.c_str(), path.figures.size(),
                Percentile(path.figures, 0.5), Percentile(path.figures, 0.9),
                Percentile(path.figures, 1.0));
  }
  const double x11 = Percentile(paths[2].figures, 0.5);
  if (x11 > 0) {
    std::printf("p50 ratio to X11: KWin %.2f, GNOME %.2f\n",
                Percentile(paths[0].figures, 0.5) / x11, Percentile(paths[1].figures, 0.5) / x11);
  }
  return 0;
}
