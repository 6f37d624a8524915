#include "portal_keys.hpp"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace platform {
namespace {

// How the portal's triggers write each modifier flag.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 4> kTriggerModifiers{{
    {MOD_CONTROL, "CTRL"},
    {MOD_ALT, "ALT"},
    {MOD_SHIFT, "SHIFT"},
    {MOD_WIN, "LOGO"},
}};

QLatin1String Latin1(std::string_view text) {
  return {text.data(), static_cast<qsizetype>(text.size())};
}

// The words of a trigger, upper case, with the modifiers under one name each.
QStringList TriggerWords(const QString& trigger) {
  static const QRegularExpression kSeparators(QStringLiteral("[\\s+]+"));
  QStringList words = trigger.toUpper().split(kSeparators, Qt::SkipEmptyParts);
  for (QString& word : words) {
    if (word == QLatin1String("CONTROL")) {
      word = QStringLiteral("CTRL");
    } else if (word == QLatin1String("SUPER") || word == QLatin1String("META")) {
      word = QStringLiteral("LOGO");
    }
  }
  return words;
}

bool IsModifier(const QString& word) {
  return std::any_of(kTriggerModifiers.begin(), kTriggerModifiers.end(),
                     [&](const auto& modifier) { return word == Latin1(modifier.second); });
}

}  // namespace

QString PreferredTrigger(const HotKey& key) {
  QString trigger;
  for (const auto& [flag, word] : kTriggerModifiers) {
    if ((key.Modifiers & flag) != 0) {
      trigger += Latin1(word) + QLatin1Char('+');
    }
  }
  return trigger + QString::fromStdString(HotKeyName({key.Id, 0, key.VirtualKey}));
}

bool NamesTrigger(const QString& description, const QString& preferred) {
  const QStringList words = TriggerWords(description);
  const QStringList wanted = TriggerWords(preferred);
  if (words.size() < wanted.size() || words.mid(words.size() - wanted.size()) != wanted) {
    return false;
  }
  return words.size() == wanted.size() || !IsModifier(words.at(words.size() - wanted.size() - 1));
}

ShortcutComparison CompareShortcuts(const std::vector<WantedShortcut>& wanted,
                                    const QList<PortalShortcut>& listed) {
  ShortcutComparison comparison;
  for (const WantedShortcut& shortcut : wanted) {
    const auto given = std::find_if(listed.begin(), listed.end(),
                                    [&](const PortalShortcut& s) { return s.id == shortcut.id; });
    if (given == listed.end()) {
      comparison.missing << shortcut.id;
      continue;
    }
    comparison.bound << shortcut.id;
    const QString trigger =
        given->properties.value(QStringLiteral("trigger_description")).toString();
    if (trigger.trimmed().isEmpty()) {
      // The desktop keeps the shortcut with no key on it, as KDE does when another of its
      // shortcuts has the key.
      comparison.taken << shortcut.id;
    } else if (!NamesTrigger(trigger, shortcut.preferredTrigger)) {
      comparison.moved.emplace_back(shortcut.id, trigger);
    }
  }
  return comparison;
}

HeldShortcuts ReadHolders(const QStringList& noTrigger, const ShortcutHolders& holders) {
  HeldShortcuts held{holders.others, {}};
  for (const QString& id : noTrigger) {
    if (holders.sixteen.contains(id)) {
      held.unset << id;
    } else if (!holders.others.contains(id)) {
      held.taken << id;
    }
  }
  return held;
}

}  // namespace platform
