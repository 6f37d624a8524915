#include <xcb/xcb.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "application.hpp"
#include "form_impl.hpp"
#include "session_bus.hpp"
#include "window_icon.hpp"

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

// The icon from the images decoded at build time: the pixmaps share the program's constant data,
// and no image is decoded nor an image plugin loaded to show it.
QIcon WindowIcon() {
  QIcon icon;
  for (const WindowIconImage& image : WindowIconImages()) {
    icon.addPixmap(
        QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(image.pixels), image.size,
                                  image.size, QImage::Format_ARGB32_Premultiplied)));
  }
  return icon;
}

}  // namespace

struct TApplication::Impl {
  // The program reads no command line: Qt is given the program's name alone.
  int argc = 1;
  std::array<char*, 2> argv{program_invocation_short_name, nullptr};
  std::unique_ptr<QApplication> application;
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
  SkipUnusedSessionBusLaunch();
  QApplication::setWindowIcon(WindowIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral(SIXTEEN_DESKTOP_FILE_NAME));
}

void TApplication::Run() {
  if (mainForm_ == nullptr) {
    return;
  }
  mainForm_->Show();
  exitCode_ = QApplication::exec();
}

}  // namespace platform
