#include "session_bus.hpp"

#include <utility>

#include "hotkey_offer.hpp"

namespace keys {
namespace {

// How long a call waits for its answer: the portal may be started for it, and the running
// Sixteen answers once the portal has taken its request.
constexpr int kCallTimeoutMs = 30000;
// How much of an unexpected error is passed on to the user: it comes from another program.
constexpr std::size_t kMostOfAnError = 200;

bool IsSet(const char* name) {
  const char* value = g_getenv(name);
  return value != nullptr && *value != '\0';
}

std::string ApplicationPath() {
  std::string path = "/" SIXTEEN_APP_ID;
  for (char& c : path) {
    c = c == '.' ? '/' : c == '-' ? '_' : c;
  }
  return path;
}

// The D-Bus name of a remote error, or "".
std::string RemoteErrorName(const GErrorPtr& error) {
  if (error == nullptr) {
    return {};
  }
  const GCharPtr name(g_dbus_error_get_remote_error(error.get()));
  return name != nullptr ? name.get() : "";
}

GVariantPtr CallSync(GDBusConnection* connection, const char* name, const char* path,
                     const char* interface, const char* method, GVariant* arguments,
                     GDBusCallFlags flags, GErrorPtr& error) {
  GError* raw = nullptr;
  GVariantPtr reply(g_dbus_connection_call_sync(connection, name, path, interface, method,
                                                arguments, nullptr, flags, kCallTimeoutMs, nullptr,
                                                &raw));
  error.reset(raw);
  return reply;
}

}  // namespace

SessionBus::SessionBus(GObjectPtr<GDBusConnection> connection)
    : connection_(std::move(connection)) {}

std::optional<SessionBus> SessionBus::Open() {
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  const GCharPtr socket(runtime != nullptr ? g_build_filename(runtime, "bus", nullptr) : nullptr);
  // GLib would start a bus of its own for an X display with none: no one would hear it.
  if (!IsSet("DBUS_SESSION_BUS_ADDRESS") &&
      (socket == nullptr || g_file_test(socket.get(), G_FILE_TEST_EXISTS) == FALSE)) {
    return std::nullopt;
  }
  GObjectPtr<GDBusConnection> connection(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (connection == nullptr) {
    return std::nullopt;
  }
  return SessionBus(std::move(connection));
}

bool SessionBus::HasOwner(const char* name) const {
  GErrorPtr error;
  const GVariantPtr reply = CallSync(
      connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner", g_variant_new("(s)", name), G_DBUS_CALL_FLAGS_NONE, error);
  gboolean owned = FALSE;
  if (reply != nullptr) {
    g_variant_get(reply.get(), "(b)", &owned);
  }
  return owned != FALSE;
}

unsigned SessionBus::GlobalShortcutsVersion() const {
  GErrorPtr error;
  const GVariantPtr reply =
      CallSync(connection_.get(), "org.freedesktop.portal.Desktop",
               "/org/freedesktop/portal/desktop", "org.freedesktop.DBus.Properties", "Get",
               g_variant_new("(ss)", "org.freedesktop.portal.GlobalShortcuts", "version"),
               G_DBUS_CALL_FLAGS_NONE, error);
  if (reply == nullptr) {
    return 0;
  }
  GVariant* boxed = nullptr;
  g_variant_get(reply.get(), "(v)", &boxed);
  const GVariantPtr value(boxed);
  return g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32) != FALSE
             ? g_variant_get_uint32(value.get())
             : 0;
}

OfferAnswer SessionBus::AskToOfferKeys(std::string& error) const {
  GVariantBuilder parameters;
  g_variant_builder_init(&parameters, G_VARIANT_TYPE("av"));
  GVariantBuilder platformData;
  g_variant_builder_init(&platformData, G_VARIANT_TYPE("a{sv}"));
  GErrorPtr failure;
  const std::string path = ApplicationPath();
  // Nothing starts Sixteen for it: no service file names the program.
  const GVariantPtr reply =
      CallSync(connection_.get(), SIXTEEN_APP_ID, path.c_str(), "org.freedesktop.Application",
               "ActivateAction",
               g_variant_new("(sava{sv})", platform::kBindKeysAction, &parameters, &platformData),
               G_DBUS_CALL_FLAGS_NO_AUTO_START, failure);
  if (reply != nullptr) {
    return OfferAnswer::kAsked;
  }
  const std::string name = RemoteErrorName(failure);
  if (name == SIXTEEN_APP_ID + std::string(platform::kKeysHeldError)) {
    return OfferAnswer::kHeld;
  }
  if (name == SIXTEEN_APP_ID + std::string(platform::kCannotAskError)) {
    return OfferAnswer::kCannotAsk;
  }
  if (name == "org.freedesktop.DBus.Error.NotSupported") {
    return OfferAnswer::kNoPortal;
  }
  if (name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
      name == "org.freedesktop.DBus.Error.NameHasNoOwner") {
    return OfferAnswer::kNotRunning;
  }
  if (failure != nullptr) {
    g_dbus_error_strip_remote_error(failure.get());
  }
  error = MessageOf(failure).substr(0, kMostOfAnError);
  return OfferAnswer::kOther;
}

}  // namespace keys
