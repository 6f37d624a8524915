#include "gnome_shortcuts.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "glib_ptr.hpp"

namespace keys {
namespace {

constexpr const char* kMediaKeys = "org.gnome.settings-daemon.plugins.media-keys";
constexpr const char* kCustomShortcut =
    "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr const char* kList = "custom-keybindings";
constexpr const char* kListPath =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";
// The keys of a custom shortcut that sixteen-keys writes.
constexpr std::array<const char*, 3> kEntryKeys{"name", "command", "binding"};

using Strings = std::vector<std::string>;

Strings ToStrings(gchar** strings) {
  Strings result;
  for (gchar** at = strings; at != nullptr && *at != nullptr; ++at) {
    result.emplace_back(*at);
  }
  return result;
}

std::string ReadString(GSettings* settings, const char* key) {
  const GCharPtr value(g_settings_get_string(settings, key));
  return value != nullptr ? value.get() : "";
}

// Whether the accelerator, as GNOME writes it, is the key alone.
bool IsKey(std::string_view accelerator, std::string_view key) {
  return accelerator.size() == key.size() &&
         g_ascii_strncasecmp(accelerator.data(), key.data(), key.size()) == 0;
}

// The settings of one schema, at `path` for a relocatable one.
class Settings {
 public:
  Settings(GSettingsSchema* schema, GSettingsBackend* backend, const std::string& path = {})
      : settings_(g_settings_new_full(schema, backend, path.empty() ? nullptr : path.c_str())) {}

  GSettings* get() const { return settings_.get(); }

 private:
  GObjectPtr<GSettings> settings_;
};

// What sixteen-keys reads and writes: the list and the schema of its entries.
struct Schemas {
  SchemaPtr list;
  SchemaPtr entry;
};

// A custom shortcut's entry as it was before sixteen-keys wrote it: the values the user had set
// (none for a key left at its default).
struct EntryBefore {
  std::string path;
  std::array<GVariantPtr, kEntryKeys.size()> values;
};

EntryBefore ReadEntryBefore(const Settings& entry, std::string path) {
  EntryBefore before{std::move(path), {}};
  for (std::size_t i = 0; i < kEntryKeys.size(); ++i) {
    before.values.at(i) = Own(g_settings_get_user_value(entry.get(), kEntryKeys.at(i)));
  }
  return before;
}

void RestoreEntry(const Settings& entry, const EntryBefore& before) {
  for (std::size_t i = 0; i < kEntryKeys.size(); ++i) {
    if (before.values.at(i) != nullptr) {
      g_settings_set_value(entry.get(), kEntryKeys.at(i), before.values.at(i).get());
    } else {
      g_settings_reset(entry.get(), kEntryKeys.at(i));
    }
  }
}

}  // namespace

std::string ActionCommand(std::string_view action) {
  return "gapplication action " SIXTEEN_APP_ID " " + std::string(action);
}

std::string CustomShortcutPath(std::string_view id) {
  return std::string(kListPath) + std::string(id) + "/";
}

GnomeShortcuts::GnomeShortcuts(GSettingsSchemaSource* source, GSettingsBackend* backend, Sync sync)
    : source_(source), backend_(backend), sync_(std::move(sync)) {}

namespace {

// The schemas, or the id of the first that is missing.
std::optional<Schemas> LookUp(GSettingsSchemaSource* source, std::string& missing) {
  Schemas schemas{SchemaPtr(g_settings_schema_source_lookup(source, kMediaKeys, TRUE)),
                  SchemaPtr(g_settings_schema_source_lookup(source, kCustomShortcut, TRUE))};
  if (schemas.list == nullptr || schemas.entry == nullptr) {
    missing = schemas.list == nullptr ? kMediaKeys : kCustomShortcut;
    return std::nullopt;
  }
  return schemas;
}

// GNOME's list of custom shortcuts as it stands, with the schemas to read and write it by.
struct Listed {
  Schemas schemas;
  Settings list;
  Strings paths;
};

// The list, or none where a schema is missing, which `result` then says.
std::optional<Listed> ReadList(GSettingsSchemaSource* source, GSettingsBackend* backend,
                               Result& result) {
  std::optional<Schemas> schemas = LookUp(source, result.detail);
  if (!schemas) {
    result.outcome = Outcome::kNoSchema;
    return std::nullopt;
  }
  Settings list(schemas->list.get(), backend);
  const GStrvPtr paths(g_settings_get_strv(list.get(), kList));
  return Listed{std::move(*schemas), std::move(list), ToStrings(paths.get())};
}

bool Names(const Strings& list, std::string_view path) {
  return std::find(list.begin(), list.end(), path) != list.end();
}

// The first of the list and of Sixteen's entries that cannot be written, or "".
std::string Locked(const Settings& list, const Schemas& schemas, GSettingsBackend* backend,
                   const std::vector<const OwnShortcut*>& own) {
  if (g_settings_is_writable(list.get(), kList) == FALSE) {
    return std::string(kMediaKeys) + " " + kList;
  }
  for (const OwnShortcut* shortcut : own) {
    const std::string path = CustomShortcutPath(shortcut->id);
    const Settings entry(schemas.entry.get(), backend, path);
    for (const char* key : kEntryKeys) {
      if (g_settings_is_writable(entry.get(), key) == FALSE) {
        return std::string(kCustomShortcut) + ":" + path + " " + key;
      }
    }
  }
  return {};
}

// What of GNOME's own keybindings has `key`: every key of a string or list of strings of the
// schemas that are installed.
void FindGnomeHolders(GSettingsSchemaSource* source, GSettingsBackend* backend,
                      std::string_view key, std::vector<KeyHolder>& holders) {
  for (const std::string_view id : kGnomeKeybindingSchemas) {
    const SchemaPtr schema(g_settings_schema_source_lookup(source, std::string(id).c_str(), TRUE));
    if (schema == nullptr) {
      continue;
    }
    const Settings settings(schema.get(), backend);
    const GStrvPtr names(g_settings_schema_list_keys(schema.get()));
    for (const std::string& name : ToStrings(names.get())) {
      if (name == kList) {
        continue;
      }
      const SchemaKeyPtr schemaKey(g_settings_schema_get_key(schema.get(), name.c_str()));
      const GVariantType* type = g_settings_schema_key_get_value_type(schemaKey.get());
      const GVariantPtr value = Own(g_settings_get_value(settings.get(), name.c_str()));
      Strings accelerators;
      if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING) != FALSE) {
        accelerators.emplace_back(g_variant_get_string(value.get(), nullptr));
      } else if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING_ARRAY) != FALSE) {
        const std::unique_ptr<const gchar*, GFree> strings(
            g_variant_get_strv(value.get(), nullptr));
        for (const gchar** at = strings.get(); at != nullptr && *at != nullptr; ++at) {
          accelerators.emplace_back(*at);
        }
      }
      if (std::any_of(accelerators.begin(), accelerators.end(),
                      [key](const std::string& a) { return IsKey(a, key); })) {
        const char* summary = g_settings_schema_key_get_summary(schemaKey.get());
        holders.push_back({std::string(key), summary != nullptr ? summary : name, false,
                           std::string(id) + " " + name});
      }
    }
  }
}

// Whoever has `key` among the user's custom shortcuts other than Sixteen's and GNOME's own.
std::vector<KeyHolder> Holders(GSettingsSchemaSource* source, GSettingsBackend* backend,
                               const Schemas& schemas, const Strings& list, std::string_view key) {
  std::vector<KeyHolder> holders;
  for (const std::string& path : list) {
    if (std::any_of(kOwnShortcuts.begin(), kOwnShortcuts.end(),
                    [&](const OwnShortcut& own) { return path == CustomShortcutPath(own.id); })) {
      continue;
    }
    const Settings entry(schemas.entry.get(), backend, path);
    if (IsKey(ReadString(entry.get(), "binding"), key)) {
      const std::string name = ReadString(entry.get(), "name");
      holders.push_back({std::string(key), name.empty() ? path : name, true, path});
    }
  }
  FindGnomeHolders(source, backend, key, holders);
  return holders;
}

GVariantPtr StringList(const Strings& strings) {
  std::vector<const gchar*> pointers;
  pointers.reserve(strings.size());
  for (const std::string& text : strings) {
    pointers.push_back(text.c_str());
  }
  return Own(g_variant_new_strv(pointers.data(), static_cast<gssize>(pointers.size())));
}

// Writes the list; true if the store took it and keeps it.
bool WriteList(const Settings& list, const Strings& paths, const GnomeShortcuts::Sync& sync,
               std::string& why) {
  const GVariantPtr value = StringList(paths);
  if (g_settings_set_value(list.get(), kList, value.get()) == FALSE) {
    return false;
  }
  why = sync();
  const GStrvPtr kept(g_settings_get_strv(list.get(), kList));
  return why.empty() && ToStrings(kept.get()) == paths;
}

// Writes Sixteen's entry; true if the store took it and keeps it.
bool WriteEntry(const Settings& entry, const OwnShortcut& shortcut,
                const GnomeShortcuts::Sync& sync, std::string& why) {
  const std::array<std::string, kEntryKeys.size()> values{
      std::string(shortcut.name), ActionCommand(shortcut.action), std::string(shortcut.key)};
  // One change of the store for the entry's three keys.
  g_settings_delay(entry.get());
  bool taken = true;
  for (std::size_t i = 0; i < kEntryKeys.size(); ++i) {
    taken = taken &&
            g_settings_set_string(entry.get(), kEntryKeys.at(i), values.at(i).c_str()) != FALSE;
  }
  if (!taken) {
    g_settings_revert(entry.get());
    return false;
  }
  g_settings_apply(entry.get());
  why = sync();
  for (std::size_t i = 0; why.empty() && i < kEntryKeys.size(); ++i) {
    if (ReadString(entry.get(), kEntryKeys.at(i)) != values.at(i)) {
      return false;
    }
  }
  return why.empty();
}

}  // namespace

Result GnomeShortcuts::Bind() const {
  Result result;
  const std::optional<Listed> listed = ReadList(source_, backend_, result);
  if (!listed) {
    return result;
  }
  const Schemas& schemas = listed->schemas;
  const Settings& list = listed->list;
  const Strings& before = listed->paths;
  std::vector<const OwnShortcut*> missing;
  for (const OwnShortcut& shortcut : kOwnShortcuts) {
    if (!Names(before, CustomShortcutPath(shortcut.id))) {
      missing.push_back(&shortcut);
    }
  }
  if (missing.empty()) {
    return result;
  }
  for (const OwnShortcut* shortcut : missing) {
    std::vector<KeyHolder> holders = Holders(source_, backend_, schemas, before, shortcut->key);
    std::move(holders.begin(), holders.end(), std::back_inserter(result.holders));
  }
  if (!result.holders.empty()) {
    result.outcome = Outcome::kTaken;
    return result;
  }
  result.detail = Locked(list, schemas, backend_, missing);
  if (!result.detail.empty()) {
    result.outcome = Outcome::kLocked;
    return result;
  }
  // The entries first, the list that names them last; whatever was written goes back on failure.
  std::vector<EntryBefore> entriesBefore;
  Strings after = before;
  bool written = true;
  std::string why;
  for (const OwnShortcut* shortcut : missing) {
    const std::string path = CustomShortcutPath(shortcut->id);
    const Settings entry(schemas.entry.get(), backend_, path);
    entriesBefore.push_back(ReadEntryBefore(entry, path));
    written = WriteEntry(entry, *shortcut, sync_, why);
    if (!written) {
      break;
    }
    after.push_back(path);
    result.names.emplace_back(shortcut->name);
  }
  bool listWritten = false;
  if (written) {
    listWritten = true;
    written = WriteList(list, after, sync_, why);
  }
  if (written) {
    result.outcome = Outcome::kChanged;
    return result;
  }
  if (listWritten) {
    const GVariantPtr value = StringList(before);
    g_settings_set_value(list.get(), kList, value.get());
  }
  for (const EntryBefore& entryBefore : entriesBefore) {
    RestoreEntry(Settings(schemas.entry.get(), backend_, entryBefore.path), entryBefore);
  }
  // dconf tells why a write failed just after it has answered the wait for it: by the end of
  // the next wait it has.
  const std::string later = sync_();
  result.names.clear();
  result.outcome = Outcome::kNotWritten;
  result.detail = why.empty() ? later : why;
  return result;
}

Result GnomeShortcuts::Remove() const {
  Result result;
  const std::optional<Listed> listed = ReadList(source_, backend_, result);
  if (!listed) {
    return result;
  }
  const Schemas& schemas = listed->schemas;
  const Settings& list = listed->list;
  const Strings& before = listed->paths;
  Strings after;
  std::vector<const OwnShortcut*> present;
  for (const std::string& path : before) {
    const auto* const own =
        std::find_if(kOwnShortcuts.begin(), kOwnShortcuts.end(),
                     [&](const OwnShortcut& s) { return path == CustomShortcutPath(s.id); });
    if (own == kOwnShortcuts.end()) {
      after.push_back(path);
    } else if (std::find(present.begin(), present.end(), &*own) == present.end()) {
      present.push_back(&*own);
    }
  }
  if (present.empty()) {
    return result;
  }
  result.detail = Locked(list, schemas, backend_, present);
  if (!result.detail.empty()) {
    result.outcome = Outcome::kLocked;
    return result;
  }
  // The list first: an entry it no longer names is no shortcut, whatever it holds.
  std::string why;
  if (!WriteList(list, after, sync_, why)) {
    const GVariantPtr value = StringList(before);
    g_settings_set_value(list.get(), kList, value.get());
    const std::string later = sync_();
    result.outcome = Outcome::kNotWritten;
    result.detail = why.empty() ? later : why;
    return result;
  }
  for (const OwnShortcut* shortcut : present) {
    const Settings entry(schemas.entry.get(), backend_, CustomShortcutPath(shortcut->id));
    for (const char* key : kEntryKeys) {
      g_settings_reset(entry.get(), key);
    }
    result.names.emplace_back(shortcut->name);
  }
  sync_();
  result.outcome = Outcome::kChanged;
  return result;
}

bool GnomeShortcuts::HasOwn() const {
  Result ignored;
  const std::optional<Listed> listed = ReadList(source_, backend_, ignored);
  return listed &&
         std::any_of(kOwnShortcuts.begin(), kOwnShortcuts.end(), [&](const OwnShortcut& s) {
           return Names(listed->paths, CustomShortcutPath(s.id));
         });
}

}  // namespace keys
