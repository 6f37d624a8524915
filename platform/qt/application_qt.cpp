#include <dlfcn.h>
#include <sched.h>
#include <sys/signalfd.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QWidget>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "application.hpp"
#include "application_service.hpp"
#include "form_impl.hpp"
#include "hotkey_backend.hpp"
#include "hotkey_press.hpp"
#include "hotkeys_qt.hpp"
#include "instance_lock.hpp"
#include "language.hpp"
#include "report.hpp"
#include "running_instance.hpp"
#include "session_bus.hpp"
#include "wayland_export.hpp"
#include "window_icon.hpp"
#include "x11.hpp"

namespace platform {
namespace {

// How often a start tries to take the instance lock from instances that end as it asks them.
constexpr int kLockTries = 3;

// Ends the program with one line and status 1. Two threads can meet a broken connection at once
// (Qt's Wayland plugin reads the connection on a thread of its own as well): the first says so
// and ends the program, the other waits for that.
[[noreturn]] void EndWithLine(const std::string& line) {
  static std::atomic_flag ending = ATOMIC_FLAG_INIT;
  if (!ending.test_and_set()) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
    std::_Exit(1);
  }
  for (;;) {
    pause();
  }
}

// The line for Qt's message that the display has gone, in the user's language; Qt's own words
// for any other.
std::string LostDisplayLine(const QString& message) {
  if (message.startsWith(QLatin1String("The X11 connection broke"))) {
    return Say(Sentence::kX11ConnectionBroke);
  }
  if (message.startsWith(QLatin1String("The Wayland connection broke"))) {
    return Say(Sentence::kWaylandConnectionBroke);
  }
  // "The Wayland connection experienced a fatal error: ERROR", with "during blocking read
  // event" in some Qt versions.
  if (const qsizetype colon = message.indexOf(QLatin1String(": "));
      message.startsWith(QLatin1String("The Wayland connection experienced")) && colon >= 0) {
    return Say(Sentence::kWaylandConnectionFailed, {message.mid(colon + 2).toStdString()});
  }
  return message.toStdString();
}

// Qt ends a fatal error with abort() and a core dump; end with one line and status 1 instead.
// Qt 6.5 and later end a broken Wayland connection with a warning and _exit(-1), status 255, and
// a broken X11 connection with a warning and exit(1): those too end with their line, in the
// user's language, and status 1.
void HandleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg ||
      (type == QtWarningMsg && (message.startsWith(QLatin1String("The Wayland connection ")) ||
                                message.startsWith(QLatin1String("The X11 connection broke"))))) {
    EndWithLine(LostDisplayLine(message));
  }
  // Qt 6.11 tells the portal the application id itself, and warns where the portal does not
  // take it; the hot keys' own line says why, and what to do.
  if (message.startsWith(QLatin1String("Failed to register with host portal"))) {
    return;
  }
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
               qPrintable(qFormatLogMessage(type, context, message)));
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Whether WAYLAND_DISPLAY names a socket the Wayland library can look for: a relative name is
// looked up in XDG_RUNTIME_DIR, and without one the library complains on stderr by itself.
bool WaylandReachable() {
  const std::string display = Environment("WAYLAND_DISPLAY");
  return !display.empty() &&
         (display.starts_with('/') || Environment("XDG_RUNTIME_DIR").starts_with('/'));
}

// The platforms Qt is asked to try, in order. Unless the user chose with QT_QPA_PLATFORM, a
// Wayland session gets a native Wayland window and falls back to X11 (XWayland).
std::string PlatformCandidates() {
  if (!Environment("QT_QPA_PLATFORM").empty()) {
    return Environment("QT_QPA_PLATFORM");
  }
  return WaylandReachable() ? "wayland;xcb" : "xcb";
}

// Why a display named by `variable` could not be opened.
std::string DisplayFailure(const char* variable, bool pluginMissing) {
  const std::string display = Environment(variable);
  if (display.empty()) {
    return Say(Sentence::kDisplayUnset, {variable});
  }
  if (std::string_view(variable) == "WAYLAND_DISPLAY" && !WaylandReachable()) {
    return Say(Sentence::kDisplayNotAPath, {variable, display});
  }
  if (pluginMissing) {
    return Say(Sentence::kNoWaylandPlugin, {variable, display});
  }
  return Say(Sentence::kDisplayDoesNotAnswer, {variable, display});
}

// The one line for a start-up in which no platform opened, from the environment and from Qt's
// fatal message, which ends with the list of platform plugins it found.
std::string NoPlatformLine(const QString& fatal) {
  const std::string candidates = PlatformCandidates();
  const bool wantsWayland =
      candidates.find("wayland") != std::string::npos || Environment("QT_QPA_PLATFORM").empty();
  const bool wantsXcb = candidates.find("xcb") != std::string::npos;
  if (!wantsWayland && !wantsXcb) {
    return Say(Sentence::kNoQtPlatform, {candidates});
  }
  const qsizetype listed = fatal.indexOf(QLatin1String("are:"));
  const bool waylandMissing =
      listed >= 0 && !fatal.mid(listed)
                          .split(QRegularExpression(QStringLiteral("[ ,.\\n]+")))
                          .contains(QLatin1String("wayland"));
  std::vector<std::string> reasons;
  if (wantsWayland) {
    reasons.push_back(DisplayFailure("WAYLAND_DISPLAY", waylandMissing));
  }
  if (wantsXcb) {
    reasons.push_back(DisplayFailure("DISPLAY", false));
  }
  if (reasons.size() == 2 && Environment("WAYLAND_DISPLAY").empty() &&
      Environment("DISPLAY").empty()) {
    return Say(Sentence::kNoDisplayNamed);
  }
  if (reasons.size() == 2) {
    return Say(Sentence::kNoDisplays, {reasons.front(), reasons.back()});
  }
  return Say(Sentence::kNoDisplay, {reasons.front()});
}

// While Qt opens its platform, the candidates that fail explain themselves in several lines
// each; keep them to the one line that says what was tried.
void HandleStartUpMessage(QtMsgType type, const QMessageLogContext& /*context*/,
                          const QString& message) {
  if (type == QtFatalMsg) {
    EndWithLine(NoPlatformLine(message));
  }
}

// The icon from the images decoded at build time: no image is decoded nor an image plugin
// loaded to show it.
QIcon WindowIcon() {
  QIcon icon;
  for (const WindowIconImage& image : WindowIconImages()) {
    icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(image.pixels),
                                             image.size, image.size, QImage::Format_ARGB32)));
  }
  return icon;
}

// Gives the window its icon before it is first shown. On X11 the build-time images are written
// to _NET_WM_ICON (`iconAtom`) as they are: Qt would convert each pixmap, copy them all and, for
// an icon the window is created with, send them twice.
void SetWindowIcon(QWidget& window, PendingAtom& iconAtom) {
  xcb_connection_t* connection = QtXcbConnection();
  const std::span<const std::uint32_t> property = WindowIconProperty();
  // A request has a 24-byte header; the length is counted in 4-byte units.
  if (connection == nullptr || property.size() + 6 > xcb_get_maximum_request_length(connection) ||
      iconAtom.Get() == XCB_ATOM_NONE) {
    QApplication::setWindowIcon(WindowIcon());
    return;
  }
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      iconAtom.Get(), XCB_ATOM_CARDINAL, 32,
                      static_cast<std::uint32_t>(property.size()), property.data());
}

// What the launcher gave this start for its window to come forward: an activation token in a
// Wayland session, a startup notification id on X11, as org.freedesktop.Application's platform
// data names them. Read before Qt starts, which takes both out of the environment.
QVariantMap LaunchPlatformData() {
  QVariantMap data;
  for (const auto& [variable, key] : {std::pair{"XDG_ACTIVATION_TOKEN", "activation-token"},
                                      std::pair{"DESKTOP_STARTUP_ID", "desktop-startup-id"}}) {
    if (const std::string value = Environment(variable); !value.empty()) {
      data.insert(QLatin1String(key), QString::fromStdString(value));
    }
  }
  return data;
}

// Brings the window forward at the request of a second start or of the desktop, with the token
// or startup id it passed on, as far as the desktop lets a program come forward.
void BringForward(QWidget& window, const QVariantMap& platformData) {
  if (xcb_connection_t* connection = QtXcbConnection(); connection != nullptr) {
    // Also where another program unmapped it, which Qt does not know of.
    BringWindowForward(
        connection, static_cast<xcb_window_t>(window.winId()),
        platformData.value(QStringLiteral("desktop-startup-id")).toString().toStdString());
    return;
  }
  // Qt's Wayland plugin hands the token to the compositor's xdg-activation when the window asks
  // to be activated, in the Qt versions that read it from there.
  if (const QString token = platformData.value(QStringLiteral("activation-token")).toString();
      !token.isEmpty()) {
    qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
  }
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

// Fontconfig reads its configuration and its caches on the first look-up of a font, in the
// first frame after the window is shown: 3 to 5 ms. Where the program has a processor to spare,
// a thread of its own reads them while the form is made and shown. Fontconfig loads one
// configuration for the process whichever thread asks first, so Qt's first look-up finds it
// read. The library is the one Qt Gui draws its fonts from, where it has one. The thread reads
// the environment and the locale: it runs only while the main thread changes neither, from
// after Qt's start to the event loop.
std::jthread ReadFontConfiguration() {
  cpu_set_t processors;
  CPU_ZERO(&processors);
  if (sched_getaffinity(0, sizeof processors, &processors) != 0 || CPU_COUNT(&processors) < 2) {
    return {};
  }
  using Init = int (*)();
  const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
  if (init == nullptr) {
    return {};
  }
  return std::jthread(init);
}

// org.freedesktop.Application under the application id, where there is a session bus, for the
// main form once there is one.
std::unique_ptr<ApplicationService> ServeOnSessionBus(const std::function<TForm*()>& mainForm) {
  if (!SessionBusNamed()) {
    return nullptr;
  }
  // The connection Qt's accessibility bridge opens anyway once the window has its buttons.
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    return nullptr;
  }
  ApplicationService::Handlers handlers;
  handlers.activate = [mainForm](const QVariantMap& platformData) {
    if (TForm* form = mainForm(); form != nullptr) {
      BringForward(*form->Native().widget, platformData);
    }
  };
  handlers.hasAction = [mainForm](const QString& action) {
    TForm* form = mainForm();
    return form != nullptr && HotKeysOf(*form).FindAction(action.toStdString()) != nullptr;
  };
  handlers.action = [mainForm](const QString& action) {
    if (TForm* form = mainForm(); form != nullptr) {
      RunHotKeyAction(*form, action.toStdString());
    }
  };
  handlers.bindKeys = [mainForm](std::function<void(HotKeyOffer)> answer) {
    if (TForm* form = mainForm(); form != nullptr) {
      HotKeyBackendOf(*form).OfferKeys(std::move(answer));
    } else {
      answer(HotKeyOffer::kNoPortal);
    }
  };
  return std::make_unique<ApplicationService>(bus, std::move(handlers));
}

}  // namespace

// SIGTERM and SIGINT end the message loop as closing the window does, so the program ends with
// status 0. The signals are blocked before Qt starts its threads, which inherit the mask, and
// read from a signalfd on the user-interface thread.
class QuitOnSignal {
 public:
  QuitOnSignal()
      : signals_(TerminationSignals()), fd_(signalfd(-1, &signals_, SFD_NONBLOCK | SFD_CLOEXEC)) {
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
  }
  QuitOnSignal(const QuitOnSignal&) = delete;
  QuitOnSignal& operator=(const QuitOnSignal&) = delete;
  ~QuitOnSignal() {
    notifier_.reset();
    if (fd_ >= 0) {
      close(fd_);
    }
    pthread_sigmask(SIG_UNBLOCK, &signals_, nullptr);
  }

  // Starts listening; needs the Qt application.
  void Listen() {
    if (fd_ < 0) {
      return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
      signalfd_siginfo info{};
      while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      }
      QCoreApplication::quit();
    });
  }

 private:
  static sigset_t TerminationSignals() {
    sigset_t set{};
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
  }

  sigset_t signals_;
  int fd_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

struct TApplication::Impl {
  // Before the application, which takes them out of the environment.
  QVariantMap platformData = LaunchPlatformData();
  // The program reads no command line: Qt is given the program's name and the platforms to try.
  int argc = 3;
  std::string candidates = PlatformCandidates();
  std::string platformOption = "-platform";
  std::array<char*, 4> argv{program_invocation_short_name, platformOption.data(), candidates.data(),
                            nullptr};
  // Declared before the application, so the signals are blocked before Qt's threads start.
  QuitOnSignal quitOnSignal;
  std::unique_ptr<QApplication> application;
  // After the application: they go before the connections they live on.
  std::unique_ptr<InstanceLock> instanceLock;
  std::unique_ptr<ApplicationService> service;
  // Ends before the application, whose font database may let fontconfig go.
  std::jthread fontConfiguration;

  // One instance per user and X display where the session bus does not keep it to one per
  // session. False when another instance holds the lock and has been brought forward; true when
  // this one is to run: with the lock, or without it beside an instance that does not answer.
  bool TakeInstanceLock() {
    // An instance that ended as it was asked leaves the lock free: take it then, as often as
    // starts that come and go at once make that happen.
    for (int tries = 0; tries < kLockTries; ++tries) {
      instanceLock = std::make_unique<InstanceLock>();
      if (!instanceLock->AnotherRuns()) {
        return true;
      }
      const RunningInstance running = instanceLock->BringRunningForward(
          platformData.value(QStringLiteral("desktop-startup-id")).toString().toStdString());
      if (running == RunningInstance::kCameForward) {
        return false;
      }
      if (running == RunningInstance::kSilent) {
        Report(Say(Sentence::kRunningSixteenSilentOnDisplay));
        besideSilentInstance = true;
        instanceLock.reset();
        return true;
      }
    }
    instanceLock.reset();
    return true;
  }
  // Set where this one runs because the instance that runs did not answer.
  bool besideSilentInstance = false;
  // Asked for as soon as there is a connection; read when the window is shown.
  PendingAtom iconAtom;
};

TApplication::TApplication() : impl_(std::make_unique<Impl>()) {}

TApplication::~TApplication() {
  // Windows first: they belong to the Qt application.
  DestroyComponents();
}

void TApplication::Initialize() {
  qInstallMessageHandler(HandleStartUpMessage);
  QGuiApplication::setDesktopFileName(QStringLiteral(SIXTEEN_DESKTOP_FILE_NAME));
  impl_->application = std::make_unique<QApplication>(impl_->argc, impl_->argv.data());
  qInstallMessageHandler(HandleQtMessage);
  impl_->quitOnSignal.Listen();
  impl_->iconAtom = PendingAtom(QtXcbConnection(), "_NET_WM_ICON");
  // Before the launch of a bus is turned off, which names a bus that connects nowhere.
  impl_->service = ServeOnSessionBus([this] { return mainForm_; });
  SkipUnusedSessionBusLaunch();
  if (impl_->service == nullptr && !impl_->TakeInstanceLock()) {
    terminated_ = true;
    return;
  }
  // The environment is now as the event loop finds it.
  impl_->fontConfiguration = ReadFontConfiguration();
}

void TApplication::Run() {
  if (mainForm_ == nullptr) {
    return;
  }
  if (impl_->service != nullptr) {
    // The name's answer is in by now: the form was made meanwhile.
    if (impl_->service->Claimed() == ApplicationService::Claim::kTaken) {
      const RunningInstance running = impl_->service->ActivateOwner(impl_->platformData);
      if (running == RunningInstance::kCameForward) {
        // Another instance runs in this session, and has come forward.
        return;
      }
      impl_->besideSilentInstance = running == RunningInstance::kSilent;
    }
    // The bus gave the name to no one: the lock decides instead.
    if (impl_->service->Claimed() == ApplicationService::Claim::kFailed &&
        !impl_->TakeInstanceLock()) {
      return;
    }
  }
  mainForm_->Native().desktopActions =
      impl_->service != nullptr && impl_->service->Claimed() == ApplicationService::Claim::kOwned;
  HotKeysOf(*mainForm_).SetBesideSilentSixteen(impl_->besideSilentInstance);
  QWidget& window = *mainForm_->Native().widget;
  if (impl_->instanceLock != nullptr) {
    impl_->instanceLock->SetMainWindow(static_cast<xcb_window_t>(window.winId()));
  }
  // The title says what the hot keys do only in Chinese; screen readers get it in the user's
  // language.
  window.setAccessibleDescription(QString::fromStdString(Say(Sentence::kHotKeysDescription)));
  SetWindowIcon(window, impl_->iconAtom);
  mainForm_->Show();
  if (impl_->fontConfiguration.joinable()) {
    // The map goes to the X server first: the window is on its way while fontconfig finishes.
    if (xcb_connection_t* connection = QtXcbConnection(); connection != nullptr) {
      xcb_flush(connection);
    }
    impl_->fontConfiguration.join();
  }
  exitCode_ = QApplication::exec();
  // A start from now on runs: it is not sent to a program that is ending.
  if (impl_->service != nullptr) {
    impl_->service->Release();
  }
  impl_->instanceLock.reset();
  if (QtWaylandTeardownRaces()) {
    // Ends here, the window still shown: the compositor, the bus and the portal let go of what
    // was the program's as its connections close.
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    std::_Exit(exitCode_);
  }
}

}  // namespace platform
