#include <xcb/xcb.h>

#include <QByteArray>
#include <QtGlobal>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "session_bus.hpp"
#include "x11.hpp"

namespace platform {
namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Whether the root window carries AT_SPI_BUS, the accessibility bus's address that the
// accessibility services put on the display for the programs on it.
bool DisplayAnnouncesAccessibilityBus() {
  xcb_connection_t* connection = QtXcbConnection();
  if (connection == nullptr) {
    return false;
  }
  const xcb_atom_t atom = ExistingAtom(connection, "AT_SPI_BUS");
  if (atom == XCB_ATOM_NONE) {
    return false;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const XcbReply<xcb_get_property_reply_t> property(
      xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, root, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
          nullptr),
      &std::free);
  return property != nullptr && property->type != XCB_ATOM_NONE;
}

}  // namespace

bool SessionBusNamed() {
  if (IsSet("DBUS_SESSION_BUS_ADDRESS")) {
    return true;
  }
  std::error_code ignored;
  return IsSet("XDG_RUNTIME_DIR") &&
         std::filesystem::is_socket(std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "bus",
                                    ignored);
}

void SkipUnusedSessionBusLaunch() {
  if (SessionBusNamed() || IsSet("AT_SPI_BUS_ADDRESS") || DisplayAnnouncesAccessibilityBus()) {
    return;
  }
  // An address of no transport libdbus can open: it connects nowhere and launches nothing.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

}  // namespace platform
