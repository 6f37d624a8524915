#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

#include "hotkey.hpp"
#include "portal_keys.hpp"

namespace {

using platform::HotKey;
using platform::MOD_ALT;
using platform::MOD_CONTROL;
using platform::MOD_SHIFT;
using platform::MOD_WIN;
using platform::VK_F24;
using platform::VK_F5;
using platform::VK_F6;

struct TriggerCase {
  HotKey key;
  const char* trigger;
};

class PreferredTrigger : public testing::TestWithParam<TriggerCase> {};

TEST_P(PreferredTrigger, WritesTheKeyAsThePortalDoes) {
  EXPECT_EQ(platform::PreferredTrigger(GetParam().key).toStdString(), GetParam().trigger);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreferredTrigger,
    testing::Values(TriggerCase{{5, 0, VK_F5}, "F5"},
                    TriggerCase{{5, MOD_SHIFT | MOD_CONTROL, VK_F5}, "CTRL+SHIFT+F5"},
                    TriggerCase{{6, MOD_WIN | MOD_SHIFT | MOD_ALT | MOD_CONTROL, VK_F24},
                                "CTRL+ALT+SHIFT+LOGO+F24"}));

struct DescriptionCase {
  const char* description;
  const char* preferred;
  bool names;
};

class NamesTrigger : public testing::TestWithParam<DescriptionCase> {};

TEST_P(NamesTrigger, ReadsTheDesktopsDescriptionOfATrigger) {
  EXPECT_EQ(platform::NamesTrigger(QString::fromUtf8(GetParam().description),
                                   QString::fromUtf8(GetParam().preferred)),
            GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamesTrigger,
    testing::Values(DescriptionCase{"F5", "F5", true},        // KDE
                    DescriptionCase{"Press F5", "F5", true},  // GNOME
                    DescriptionCase{"f5", "F5", true},
                    DescriptionCase{"Control + Shift + F5", "CTRL+SHIFT+F5", true},
                    DescriptionCase{"Meta+F5", "LOGO+F5", true},
                    DescriptionCase{"Super+F5", "LOGO+F5", true},
                    DescriptionCase{"Ctrl+F5", "F5", false},  // another key
                    DescriptionCase{"Alt+Ctrl+F5", "CTRL+F5", false},
                    DescriptionCase{"F15", "F5", false}, DescriptionCase{"F6", "F5", false},
                    DescriptionCase{"", "F5", false}, DescriptionCase{"   ", "F5", false}));

platform::PortalShortcut Listed(const char* id, const char* trigger) {
  return {QString::fromUtf8(id),
          {{QStringLiteral("trigger_description"), QString::fromUtf8(trigger)}}};
}

struct ComparisonCase {
  const char* name;
  QList<platform::PortalShortcut> listed;
  QStringList bound;
  std::vector<std::pair<QString, QString>> moved;
  QStringList taken;
  QStringList missing;
};

void PrintTo(const ComparisonCase& c, std::ostream* os) { *os << c.name; }

class CompareShortcuts : public testing::TestWithParam<ComparisonCase> {};

TEST_P(CompareShortcuts, SaysWhatTheDesktopDidWithEachKeyAskedFor) {
  const std::vector<platform::WantedShortcut> wanted{{QStringLiteral("F5"), QStringLiteral("F5")},
                                                     {QStringLiteral("F6"), QStringLiteral("F6")}};
  const platform::ShortcutComparison comparison =
      platform::CompareShortcuts(wanted, GetParam().listed);
  EXPECT_EQ(comparison.bound, GetParam().bound);
  EXPECT_EQ(comparison.moved, GetParam().moved);
  EXPECT_EQ(comparison.taken, GetParam().taken);
  EXPECT_EQ(comparison.missing, GetParam().missing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareShortcuts,
    testing::Values(
        ComparisonCase{
            "AsAsked", {Listed("F6", "Press F6"), Listed("F5", "F5")}, {"F5", "F6"}, {}, {}, {}},
        ComparisonCase{"NoneListed", {}, {}, {}, {}, {"F5", "F6"}},
        ComparisonCase{"OneMovedOneMissing",
                       {Listed("F5", "Ctrl+F5"), Listed("F7", "F7")},
                       {"F5"},
                       {{QStringLiteral("F5"), QStringLiteral("Ctrl+F5")}},
                       {},
                       {"F6"}},
        ComparisonCase{
            "OnNoKey", {Listed("F5", ""), Listed("F6", " ")}, {"F5", "F6"}, {}, {"F5", "F6"}, {}}),
    [](const testing::TestParamInfo<ComparisonCase>& info) { return info.param.name; });

struct HoldersCase {
  const char* name;
  QStringList noTrigger;
  platform::ShortcutHolders holders;
  QStringList taken;
  QStringList unset;
};

void PrintTo(const HoldersCase& c, std::ostream* os) { *os << c.name; }

class ReadHolders : public testing::TestWithParam<HoldersCase> {};

TEST_P(ReadHolders, TellsKeysOthersHaveFromKeysKeptForSixteenWithNoKey) {
  const platform::ShortcutHolders holders = GetParam().holders;
  const platform::HeldShortcuts held = platform::ReadHolders(GetParam().noTrigger, holders);
  EXPECT_EQ(held.taken, GetParam().taken);
  EXPECT_EQ(held.unset, GetParam().unset);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadHolders,
    testing::Values(
        HoldersCase{"AllOurs", {}, {{}, {"F5", "F6"}}, {}, {}},
        HoldersCase{"OnAKeyElsewhere", {}, {{"F5"}, {"F6"}}, {"F5"}, {}},
        HoldersCase{"NoTriggerDeclinedBefore", {"F5", "F6"}, {{}, {"F5", "F6"}}, {}, {"F5", "F6"}},
        HoldersCase{"NoTriggerElsewhere", {"F5"}, {{"F5"}, {"F6"}}, {"F5"}, {}},
        HoldersCase{"NoTriggerNoDaemon", {"F5", "F6"}, {}, {"F5", "F6"}, {}},
        HoldersCase{"EachKind", {"F6", "F7"}, {{"F5"}, {"F6"}}, {"F5", "F7"}, {"F6"}}),
    [](const testing::TestParamInfo<HoldersCase>& info) { return info.param.name; });

}  // namespace
