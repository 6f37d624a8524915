#include <xcb/xcb.h>

#include <QApplication>
#include <QIcon>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "application.hpp"
#include "form_impl.hpp"
#include "instance_lock.hpp"

namespace platform {
namespace {

// Qt ends a fatal error with abort() and a core dump; end with one line and status 1 instead.
void HandleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, qPrintable(message));
    std::_Exit(1);
  }
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
               qPrintable(qFormatLogMessage(type, context, message)));
}

bool WillUseXcb() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0') {
    return std::string_view(platform).starts_with("xcb");
  }
  return true;
}

// Qt aborts when it cannot reach the X server; find out first, so the user gets one clear line.
void CheckDisplay() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    throw std::runtime_error("cannot open display: DISPLAY is not set");
  }
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);
  if (failed) {
    throw std::runtime_error(std::string("cannot open display '") + display + "'");
  }
}

}  // namespace

struct TApplication::Impl {
  // The program reads no command line: Qt is given the program's name alone.
  int argc = 1;
  std::array<char*, 2> argv{program_invocation_short_name, nullptr};
  std::unique_ptr<QApplication> application;
  // After the application: it goes before the connection it lives on.
  std::unique_ptr<InstanceLock> instanceLock;
};

TApplication::TApplication() : impl_(std::make_unique<Impl>()) {}

TApplication::~TApplication() {
  // Windows first: they belong to the Qt application.
  DestroyComponents();
}

void TApplication::Initialize() {
  qInstallMessageHandler(HandleQtMessage);
  if (WillUseXcb()) {
    CheckDisplay();
  }
  impl_->application = std::make_unique<QApplication>(impl_->argc, impl_->argv.data());
  impl_->instanceLock = std::make_unique<InstanceLock>();
  if (impl_->instanceLock->AnotherRuns()) {
    terminated_ = true;
    return;
  }
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 256}) {
    icon.addFile(QStringLiteral(":/icons/sixteen-%1.png").arg(size), QSize(size, size));
  }
  QApplication::setWindowIcon(icon);
  QGuiApplication::setDesktopFileName(QStringLiteral(SIXTEEN_DESKTOP_FILE_NAME));
}

void TApplication::Run() {
  if (mainForm_ == nullptr) {
    return;
  }
  impl_->instanceLock->SetMainWindow(
      static_cast<xcb_window_t>(mainForm_->Native().widget->winId()));
  mainForm_->Show();
  exitCode_ = QApplication::exec();
}

}  // namespace platform
