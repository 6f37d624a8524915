#pragma once

#include <gio/gio.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace keys {

// A custom shortcut of Sixteen's, as sixteen-keys adds it to GNOME's keyboard settings: F5 and F6
// run the program's actions, as app/umain.cpp registers them.
struct OwnShortcut {
  std::string_view id;      // the last element of its settings path
  std::string_view name;    // as GNOME's Settings shows it
  std::string_view action;  // the program's action it runs
  std::string_view key;     // as GNOME writes the key
};
inline constexpr std::array<OwnShortcut, 2> kOwnShortcuts{{
    {"sixteen-deal", "Sixteen: deal", "deal", "F5"},
    {"sixteen-stop", "Sixteen: stop", "stop", "F6"},
}};

// GNOME's settings daemon, which runs custom shortcuts, by its name on the session bus.
inline constexpr const char* kMediaKeysDaemon = "org.gnome.SettingsDaemon.MediaKeys";

// The command that runs the program's action of that name: "gapplication action ID deal".
std::string ActionCommand(std::string_view action);

// The settings path of a custom shortcut whose last element is `id`.
std::string CustomShortcutPath(std::string_view id);

// Something of GNOME's that has a key sixteen-keys would bind.
struct KeyHolder {
  std::string key;      // the key, as GNOME writes it: "F5"
  std::string name;     // the custom shortcut's name, or what GNOME's own keybinding does
  bool custom = false;  // one of the user's custom shortcuts, else one of GNOME's own keybindings
  std::string setting;  // where it is kept: the custom shortcut's path, or the schema and its key
};

// What a change of GNOME's custom shortcuts came to.
enum class Outcome {
  kChanged,     // Sixteen's shortcuts added or removed: `names` says which
  kUnchanged,   // there already, or none there to remove
  kTaken,       // a key is held: `holders` says by what; nothing was changed
  kNoSchema,    // GNOME's settings of that schema (`detail`) are not installed
  kLocked,      // the setting `detail` cannot be written (locked down)
  kNotWritten,  // the store did not keep what was written (`detail` says why, if it told);
                // what was written is undone
};

struct Result {
  Outcome outcome = Outcome::kUnchanged;
  std::vector<std::string> names;
  std::vector<KeyHolder> holders;
  std::string detail;
};

// Sixteen's custom shortcuts in GNOME's keyboard settings (gnome-settings-daemon's media keys,
// which GNOME 42 to 47 run for the keys they hold for no program): added to the user's list and
// taken out of it again, leaving every other entry as it was. Its entries are written before
// the list that names them, so that a list never names an entry half written, and what was
// written is undone when the store does not keep it.
class GnomeShortcuts {
 public:
  // Waits for what was written to be stored; returns why it was not, or "" when it was.
  using Sync = std::function<std::string()>;

  // Reads the schemas `source` has; reads and writes values through `backend`.
  GnomeShortcuts(GSettingsSchemaSource* source, GSettingsBackend* backend, Sync sync);

  // Appends Sixteen's shortcuts that the list lacks, unless a key of theirs is held already.
  Result Bind() const;
  // Takes Sixteen's shortcuts out of the list, and clears their entries.
  Result Remove() const;
  // Whether the list names any of Sixteen's shortcuts; false where the schemas are missing.
  bool HasOwn() const;

 private:
  GSettingsSchemaSource* source_;
  GSettingsBackend* backend_;
  Sync sync_;
};

// The schemas of GNOME's own keybindings, whose keys a custom shortcut must not take.
inline constexpr std::array<std::string_view, 5> kGnomeKeybindingSchemas{{
    "org.gnome.desktop.wm.keybindings",
    "org.gnome.mutter.keybindings",
    "org.gnome.mutter.wayland.keybindings",
    "org.gnome.shell.keybindings",
    "org.gnome.settings-daemon.plugins.media-keys",
}};

}  // namespace keys
