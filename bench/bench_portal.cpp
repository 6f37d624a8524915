#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_display.hpp"
#include "bench_main.hpp"
#include "random_pause.hpp"
#include "root_watch.hpp"
#include "session_bus.hpp"
#include "statistics.hpp"
#include "title_watch.hpp"
#include "x11_harness.hpp"

// The hot keys through the desktop portal against the X11 grabs, on one machine in one run:
// the portal's Activated -> title against XTEST F5 -> title, and the start-up to the shown window.
//   bench_portal [activations]   500 of each unless given
namespace {

using namespace std::chrono_literals;
using bench::Clock;

// A session bus of the benchmark's own with the test portal on it (F5 and F6 bound on the first
// start, listed on every later one, as on a desktop), and two Xvfbs: one for the program as it
// runs in an X11 session, one for it as it runs in a Wayland session with the portal.
class Sessions {
 public:
  Sessions() {
    const std::string log = bus.Directory() + "/portal.log";
    portal_ = std::make_unique<x11test::Process>(
        std::vector<std::string>{"/usr/bin/python3", SIXTEEN_TEST_PORTAL, "--log", log, "--state",
                                 bus.Directory() + "/bindings.json"},
        std::map<std::string, std::string>{{"DBUS_SESSION_BUS_ADDRESS", bus.Address()},
                                           {"PYTHONDONTWRITEBYTECODE", "1"}});
    if (!bus.WaitForName(kPortal)) {
      throw std::runtime_error("the test portal did not start: " + portal_->Stderr());
    }
    connection_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
        QString::fromStdString(bus.Address()), QStringLiteral("bench")));
    if (!connection_->isConnected()) {
      throw std::runtime_error("cannot connect to the benchmark's session bus");
    }
  }
  Sessions(const Sessions&) = delete;
  Sessions& operator=(const Sessions&) = delete;
  ~Sessions() {
    connection_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("bench"));
  }

  // Starts the program on the display of the X11 session or of the Wayland one. The latter has
  // WAYLAND_DISPLAY set and Qt on xcb, as under XWayland, so both are watched the same way.
  std::unique_ptr<x11test::Process> Launch(bool withPortal) const {
    std::map<std::string, std::string> environment{
        {"DISPLAY", withPortal ? portalDisplay.Display() : x11Display.Display()},
        {"XDG_RUNTIME_DIR", bus.Directory()},
        {"DBUS_SESSION_BUS_ADDRESS", bus.Address()},
        {"LC_ALL", "C.UTF-8"},
        {"QT_QPA_PLATFORM", withPortal ? "xcb" : ""},
        {"WAYLAND_DISPLAY", withPortal ? "wayland-sixteen-bench-none" : ""}};
    return std::make_unique<x11test::Process>(std::vector<std::string>{SIXTEEN_PROGRAM},
                                              environment);
  }

  // Makes the portal emit Activated for `id`; returns once it has (the emission comes before
  // the reply).
  void Activate(const char* id) const {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kPortal), QStringLiteral("/org/sixteen/TestPortal"),
        QStringLiteral("org.sixteen.TestPortal"), QStringLiteral("Send"));
    call << QStringLiteral("Activated") << QStringLiteral("ours") << QString::fromLatin1(id);
    const QDBusMessage reply = connection_->call(call);
    if (reply.type() == QDBusMessage::ErrorMessage) {
      throw std::runtime_error("the test portal refused Send: " +
                               reply.errorMessage().toStdString());
    }
  }

  static constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
  x11test::SessionBus bus;
  x11test::Xvfb x11Display;
  x11test::Xvfb portalDisplay;

 private:
  std::unique_ptr<x11test::Process> portal_;
  std::unique_ptr<QDBusConnection> connection_;
};

// One path from a key to the title: the program shown, its title watched, and how a press is
// made.
struct KeyPath {
  std::unique_ptr<x11test::Process> process;
  std::unique_ptr<bench::TitleWatch> watch;
  std::function<void()> press;
  std::function<void()> release;
  std::vector<double> latencyMs;
  int missed = 0;
};

// Times one press: with the running title back, waits 5 to 80 ms (so presses fall at every
// phase of the 100 ms refresh), presses, and times until the base title is written.
void Sample(KeyPath& path, bench::RandomPause& pause) {
  if (!path.watch->WaitFor(bench::IsRunningTitle)) {
    ++path.missed;
    path.press();
    path.release();
    return;
  }
  pause();
  path.watch->Drain();
  const auto pressed = Clock::now();
  path.press();
  const auto shown = path.watch->WaitFor([](const std::string& t) { return t == bench::kTitle; });
  path.release();
  if (!shown) {
    ++path.missed;
    return;
  }
  path.latencyMs.push_back(std::chrono::duration<double, std::milli>(*shown - pressed).count());
}

KeyPath Shown(const Sessions& sessions, bool withPortal, const std::string& display) {
  x11test::Client finder(display);
  KeyPath path;
  path.process = sessions.Launch(withPortal);
  const auto window = finder.WaitForWindow("sixteen");
  if (!window) {
    throw std::runtime_error("no window; stderr: " + path.process->Stderr());
  }
  path.watch = std::make_unique<bench::TitleWatch>(display, *window);
  return path;
}

void ReportLatency(const char* what, const KeyPath& path) {
  std::printf("  %-34s n %zu (%d missed)  p50 %.3f  p90 %.3f  p99 %.3f  max %.3f\n", what,
              path.latencyMs.size(), path.missed, bench::Percentile(path.latencyMs, 0.5),
              bench::Percentile(path.latencyMs, 0.9), bench::Percentile(path.latencyMs, 0.99),
              bench::Percentile(path.latencyMs, 1));
}

void MeasureLatency(const Sessions& sessions, int presses) {
  KeyPath x11 = Shown(sessions, false, sessions.x11Display.Display());
  KeyPath portal = Shown(sessions, true, sessions.portalDisplay.Display());
  x11test::Client keys(sessions.x11Display.Display());
  x11.press = [&keys] { keys.SendKeyDown(x11test::kF5); };
  x11.release = [&keys] { keys.KeyUp(x11test::kF5); };
  portal.press = [&sessions] { sessions.Activate("F5"); };
  portal.release = [] {};
  // The board is drawn once after the window is mapped, and the portal binds the keys after
  // that: measure nothing before both are done.
  std::this_thread::sleep_for(1s);
  for (KeyPath* path : {&x11, &portal}) {
    path->press();
    path->release();
  }
  bench::RandomPause pause(5ms, 80ms);
  // In blocks taken in turn, so that both paths see the same load.
  constexpr int kBlock = 50;
  for (int done = 0; done < presses; done += kBlock) {
    for (KeyPath* path : {&x11, &portal}) {
      for (int i = done; i < std::min(presses, done + kBlock); ++i) {
        Sample(*path, pause);
      }
    }
  }
  keys.Tap(x11test::kF6);
  sessions.Activate("F6");
  std::printf(
      "key -> title latency (ms), to the PropertyNotify of _NET_WM_NAME with the base title, in "
      "blocks of %d taken in turn:\n",
      kBlock);
  ReportLatency("X11 grabs, XTEST F5:", x11);
  ReportLatency("portal, Activated F5 (D-Bus call):", portal);
  const double ratio50 =
      bench::Percentile(portal.latencyMs, 0.5) / bench::Percentile(x11.latencyMs, 0.5);
  const double ratio99 =
      bench::Percentile(portal.latencyMs, 0.99) / bench::Percentile(x11.latencyMs, 0.99);
  std::printf("  ratio portal/X11: p50 %.2f, p99 %.2f (target <= 2: %s)\n", ratio50, ratio99,
              ratio50 <= 2 && ratio99 <= 2 ? "met" : "missed");
}

// Time from just before posix_spawn to the mapped window with its title.
double TimeToShown(const Sessions& sessions, bool withPortal, bench::RootWatch& watch) {
  const auto started = Clock::now();
  auto process = sessions.Launch(withPortal);
  const auto shown = watch.WaitShown(started);
  if (!shown) {
    throw std::runtime_error("no window; stderr: " + process->Stderr());
  }
  // Let the portal calls finish, so a slow one would show as a late window in the next run.
  std::this_thread::sleep_for(300ms);
  process->Signal(SIGTERM);
  process->Wait();
  watch.WaitAllGone();
  return std::chrono::duration<double, std::milli>(*shown).count();
}

void MeasureStartUp(const Sessions& sessions, int pairs) {
  bench::RootWatch x11Watch(sessions.x11Display.Display());
  bench::RootWatch portalWatch(sessions.portalDisplay.Display());
  // One pair first, unmeasured: it fills the caches and binds the keys at the portal.
  TimeToShown(sessions, false, x11Watch);
  TimeToShown(sessions, true, portalWatch);
  std::vector<double> x11;
  std::vector<double> portal;
  for (int i = 0; i < pairs; ++i) {
    x11.push_back(TimeToShown(sessions, false, x11Watch));
    portal.push_back(TimeToShown(sessions, true, portalWatch));
  }
  const double ratio = bench::Median(portal) / bench::Median(x11);
  std::printf(
      "start-up to the mapped window with its title (ms), %d alternating pairs after one "
      "unmeasured pair:\n",
      pairs);
  std::printf("  median X11 %.1f, portal %.1f, ratio %.3f (target <= 1.10: %s)\n",
              bench::Median(x11), bench::Median(portal), ratio, ratio <= 1.10 ? "met" : "missed");
  std::printf("  X11:    %s\n  portal: %s\n", bench::Join(x11, 1).c_str(),
              bench::Join(portal, 1).c_str());
}

int Run(int argc, char** argv, int presses) {
  const QCoreApplication application(argc, argv);
  const Sessions sessions;
  MeasureLatency(sessions, presses);
  MeasureStartUp(sessions, 20);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  return bench::BenchMain(argc, argv, 500, 1, [&](long presses) {
    int qtArgc = 1;
    return Run(qtArgc, argv, static_cast<int>(presses));
  });
}
