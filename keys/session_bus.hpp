#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>

#include "glib_ptr.hpp"

namespace keys {

// The running Sixteen's answer to the request to have its keys offered again (bind-keys).
enum class OfferAnswer {
  kAsked,       // it asked the desktop, which shows its dialog or its shortcut settings
  kHeld,        // the desktop holds every key for it already
  kCannotAsk,   // the desktop cannot be asked again: its settings can set them
  kNoPortal,    // it takes no keys from a desktop portal
  kNotRunning,  // no Sixteen runs in this session
  kOther,       // an answer of no kind above; its error in `error`
};

// The user's session bus, as sixteen-keys talks on it: to the desktop portal, to the running
// Sixteen and to the bus itself.
class SessionBus {
 public:
  // The session's bus, where the environment names one (or one listens in XDG_RUNTIME_DIR):
  // none is started for sixteen-keys.
  static std::optional<SessionBus> Open();

  // Whether a program owns that name on the bus now.
  bool HasOwner(const char* name) const;
  // The version of the desktop portal's GlobalShortcuts; 0 where there is no portal or its
  // portal has none.
  unsigned GlobalShortcutsVersion() const;
  // Asks the running Sixteen to have its keys offered again; `error` gets an unexpected error.
  OfferAnswer AskToOfferKeys(std::string& error) const;

 private:
  explicit SessionBus(GObjectPtr<GDBusConnection> connection);

  GObjectPtr<GDBusConnection> connection_;
};

}  // namespace keys
