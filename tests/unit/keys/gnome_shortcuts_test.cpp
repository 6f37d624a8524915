#include "gnome_shortcuts.hpp"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "glib_ptr.hpp"

namespace {

using keys::GnomeShortcuts;
using keys::Outcome;
using Strings = std::vector<std::string>;

const char* const kMediaKeys = "org.gnome.settings-daemon.plugins.media-keys";
const char* const kEntry = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
const std::string kDeal = keys::CustomShortcutPath("sixteen-deal");
const std::string kStop = keys::CustomShortcutPath("sixteen-stop");
const std::string kUsers = keys::CustomShortcutPath("custom0");

// GNOME's settings in GSettings' memory backend, with the schemas of the test's own
// (keys/org.sixteen.test.gschema.xml): the user's list of custom shortcuts and their entries.
class GnomeSettings : public testing::Test {
 protected:
  GnomeSettings() {
    GError* error = nullptr;
    source_.reset(
        g_settings_schema_source_new_from_directory(SIXTEEN_TEST_SCHEMAS, nullptr, TRUE, &error));
    keys::GErrorPtr owned(error);
    EXPECT_NE(source_, nullptr) << keys::MessageOf(owned);
  }

  GnomeShortcuts Shortcuts() {
    return GnomeShortcuts(source_.get(), backend_.get(), [this] {
      ++syncs_;
      return syncs_ == failingSync ? std::string("the store is full") : std::string();
    });
  }

  keys::GObjectPtr<GSettings> Settings(const char* schema, const std::string& path = {}) const {
    const keys::SchemaPtr found(g_settings_schema_source_lookup(source_.get(), schema, FALSE));
    return keys::GObjectPtr<GSettings>(
        g_settings_new_full(found.get(), backend_.get(), path.empty() ? nullptr : path.c_str()));
  }

  Strings List() const {
    const keys::GStrvPtr list(
        g_settings_get_strv(Settings(kMediaKeys).get(), "custom-keybindings"));
    Strings result;
    for (gchar** at = list.get(); *at != nullptr; ++at) {
      result.emplace_back(*at);
    }
    return result;
  }

  void SetList(const Strings& list) const {
    std::vector<const char*> pointers;
    for (const std::string& path : list) {
      pointers.push_back(path.c_str());
    }
    pointers.push_back(nullptr);
    g_settings_set_strv(Settings(kMediaKeys).get(), "custom-keybindings", pointers.data());
  }

  // An entry's keys as the user has set them; those at their default are left out.
  std::map<std::string, std::string> Entry(const std::string& path) const {
    std::map<std::string, std::string> values;
    const auto settings = Settings(kEntry, path);
    for (const char* key : {"name", "command", "binding"}) {
      if (const keys::GVariantPtr value =
              keys::Own(g_settings_get_user_value(settings.get(), key))) {
        values[key] = g_variant_get_string(value.get(), nullptr);
      }
    }
    return values;
  }

  // Adds a custom shortcut of the user's, as GNOME's Settings does.
  void AddUsers(const std::string& path, const char* name, const char* binding) const {
    const auto entry = Settings(kEntry, path);
    g_settings_set_string(entry.get(), "name", name);
    g_settings_set_string(entry.get(), "command", "firefox");
    g_settings_set_string(entry.get(), "binding", binding);
    Strings list = List();
    list.push_back(path);
    SetList(list);
  }

  // Which sync of the store fails, counted from 1; 0 for none.
  int failingSync = 0;

 private:
  keys::GObjectPtr<GSettingsBackend> backend_{g_memory_settings_backend_new()};
  std::unique_ptr<GSettingsSchemaSource, void (*)(GSettingsSchemaSource*)> source_{
      nullptr, g_settings_schema_source_unref};
  int syncs_ = 0;
};

const std::map<std::string, std::string> kDealEntry{
    {"name", "Sixteen: deal"},
    {"command", "gapplication action " SIXTEEN_APP_ID " deal"},
    {"binding", "F5"}};
const std::map<std::string, std::string> kStopEntry{
    {"name", "Sixteen: stop"},
    {"command", "gapplication action " SIXTEEN_APP_ID " stop"},
    {"binding", "F6"}};

TEST_F(GnomeSettings, BindAppendsSixteensShortcutsAndLeavesTheUsersAsTheyWere) {
  AddUsers(kUsers, "Browser", "<Super>b");
  const auto usersBefore = Entry(kUsers);
  const keys::Result result = Shortcuts().Bind();
  EXPECT_EQ(result.outcome, Outcome::kChanged);
  EXPECT_EQ(result.names, (Strings{"Sixteen: deal", "Sixteen: stop"}));
  EXPECT_EQ(List(), (Strings{kUsers, kDeal, kStop}));
  EXPECT_EQ(Entry(kDeal), kDealEntry);
  EXPECT_EQ(Entry(kStop), kStopEntry);
  EXPECT_EQ(Entry(kUsers), usersBefore);
  EXPECT_TRUE(Shortcuts().HasOwn());
}

TEST_F(GnomeSettings, ASecondBindChangesNothing) {
  AddUsers(kUsers, "Browser", "<Super>b");
  ASSERT_EQ(Shortcuts().Bind().outcome, Outcome::kChanged);
  const keys::Result again = Shortcuts().Bind();
  EXPECT_EQ(again.outcome, Outcome::kUnchanged);
  EXPECT_TRUE(again.names.empty());
  EXPECT_EQ(List(), (Strings{kUsers, kDeal, kStop}));
}

TEST_F(GnomeSettings, RemoveGivesBackTheListFromBeforeAndClearsSixteensEntries) {
  const std::string other = keys::CustomShortcutPath("custom1");
  AddUsers(kUsers, "Browser", "<Super>b");
  AddUsers(other, "Mail", "<Super>m");
  const Strings before = List();
  ASSERT_EQ(Shortcuts().Bind().outcome, Outcome::kChanged);
  const keys::Result removed = Shortcuts().Remove();
  EXPECT_EQ(removed.outcome, Outcome::kChanged);
  EXPECT_EQ(removed.names, (Strings{"Sixteen: deal", "Sixteen: stop"}));
  EXPECT_EQ(List(), before);
  EXPECT_TRUE(Entry(kDeal).empty());
  EXPECT_TRUE(Entry(kStop).empty());
  EXPECT_EQ(Entry(kUsers).at("name"), "Browser");
  EXPECT_FALSE(Shortcuts().HasOwn());
  EXPECT_EQ(Shortcuts().Remove().outcome, Outcome::kUnchanged);
}

// Sixteen's shortcuts placed anywhere in the list, as Settings may have left them: only they go.
TEST_F(GnomeSettings, RemoveTakesOutSixteensShortcutsWhereverTheyAre) {
  SetList({kStop, kUsers, kDeal});
  ASSERT_EQ(Shortcuts().Remove().outcome, Outcome::kChanged);
  EXPECT_EQ(List(), (Strings{kUsers}));
}

// One of the two there already (the user removed the other in Settings): the other comes back,
// and only its key is looked for elsewhere.
TEST_F(GnomeSettings, BindAddsTheOneThatIsMissing) {
  ASSERT_EQ(Shortcuts().Bind().outcome, Outcome::kChanged);
  SetList({kDeal});
  const keys::Result result = Shortcuts().Bind();
  EXPECT_EQ(result.outcome, Outcome::kChanged);
  EXPECT_EQ(result.names, (Strings{"Sixteen: stop"}));
  EXPECT_EQ(List(), (Strings{kDeal, kStop}));
}

// A key already held, and by what; or held so that it is another key.
struct HeldCase {
  const char* name;
  const char* schema;  // where it is held: a custom shortcut if null
  const char* key;
  std::vector<std::string> held;  // the held key's bindings
  bool oneString;                 // kept as one string, not a list of them
  bool taken;
  std::string holder;  // what the result names
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldKey : public GnomeSettings, public testing::WithParamInterface<HeldCase> {};

TEST_P(HeldKey, IsNamedAndNothingChangesOrIsNoConflict) {
  const HeldCase& c = GetParam();
  if (c.schema == nullptr) {
    AddUsers(kUsers, "Reload", c.held.front().c_str());
  } else {
    const auto settings = Settings(c.schema);
    if (c.oneString) {
      g_settings_set_string(settings.get(), c.key, c.held.front().c_str());
    } else {
      std::vector<const char*> pointers;
      for (const std::string& binding : c.held) {
        pointers.push_back(binding.c_str());
      }
      pointers.push_back(nullptr);
      g_settings_set_strv(settings.get(), c.key, pointers.data());
    }
  }
  const Strings before = List();
  const keys::Result result = Shortcuts().Bind();
  if (!c.taken) {
    EXPECT_EQ(result.outcome, Outcome::kChanged);
    return;
  }
  EXPECT_EQ(result.outcome, Outcome::kTaken);
  ASSERT_EQ(result.holders.size(), 1U);
  EXPECT_EQ(result.holders.front().name, c.holder);
  EXPECT_EQ(result.holders.front().custom, c.schema == nullptr);
  EXPECT_EQ(List(), before);
  EXPECT_TRUE(Entry(kDeal).empty());
  EXPECT_TRUE(Entry(kStop).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldKey,
    testing::Values(
        HeldCase{"ByACustomShortcut", nullptr, nullptr, {"F5"}, false, true, "Reload"},
        HeldCase{"ByACustomShortcutInOtherCase", nullptr, nullptr, {"f6"}, false, true, "Reload"},
        HeldCase{"WithAModifierIsAnotherKey", nullptr, nullptr, {"<Shift>F5"}, false, false, ""},
        HeldCase{"ByAKeybindingOfGnomes",
                 "org.gnome.desktop.wm.keybindings",
                 "switch-to-workspace-1",
                 {"<Super>Home", "F6"},
                 false,
                 true,
                 "Switch to workspace 1"},
        HeldCase{"ByAMediaKey",
                 "org.gnome.settings-daemon.plugins.media-keys",
                 "help",
                 {"F5"},
                 false,
                 true,
                 "Launch help browser"},
        HeldCase{"ByAKeybindingOfOneString",
                 "org.gnome.shell.keybindings",
                 "toggle-overview",
                 {"F5"},
                 true,
                 true,
                 "toggle-overview"}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

// The store fails at each of its syncs in turn (Sixteen's two entries, then the list): nothing
// stays written, and an entry the user had at Sixteen's path is as it was.
class FailingStore : public GnomeSettings, public testing::WithParamInterface<int> {};

TEST_P(FailingStore, LeavesEverythingAsItWas) {
  AddUsers(kUsers, "Browser", "<Super>b");
  g_settings_set_string(Settings(kEntry, kStop).get(), "name", "left from before");
  const Strings before = List();
  const auto stopBefore = Entry(kStop);
  failingSync = GetParam();
  const keys::Result result = Shortcuts().Bind();
  EXPECT_EQ(result.outcome, Outcome::kNotWritten);
  EXPECT_EQ(result.detail, "the store is full");
  EXPECT_EQ(List(), before);
  EXPECT_TRUE(Entry(kDeal).empty());
  EXPECT_EQ(Entry(kStop), stopBefore);
}

INSTANTIATE_TEST_SUITE_P(Syncs, FailingStore, testing::Values(1, 2, 3));

TEST_F(GnomeSettings, ARemoveTheStoreDoesNotKeepLeavesTheListAsItWas) {
  AddUsers(kUsers, "Browser", "<Super>b");
  ASSERT_EQ(Shortcuts().Bind().outcome, Outcome::kChanged);
  const Strings bound = List();
  failingSync = 4;
  EXPECT_EQ(Shortcuts().Remove().outcome, Outcome::kNotWritten);
  EXPECT_EQ(List(), bound);
}

}  // namespace
