#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "hotkey.hpp"
#include "portal_dbus.hpp"

namespace platform {

// The key as the portal's triggers write it: "F5", "CTRL+SHIFT+F5".
QString PreferredTrigger(const HotKey& key);

// Whether the desktop's description of a trigger names the preferred one. Desktops describe
// rather than spell it: KDE writes "F5", GNOME "Press F5"; a modifier in front is another key.
bool NamesTrigger(const QString& description, const QString& preferred);

// A shortcut of ours as the desktop is asked for it: its id and the trigger it should have.
struct WantedShortcut {
  QString id;
  QString preferredTrigger;
};

// What the desktop's list of our shortcuts says of the ones looked for, in their order.
struct ShortcutComparison {
  QStringList bound;  // listed, on whatever trigger
  // Listed on another trigger than the preferred one: the id and the desktop's description.
  std::vector<std::pair<QString, QString>> moved;
  QStringList taken;    // listed on no trigger: someone else has the key
  QStringList missing;  // not listed
};

// Compares the shortcuts looked for with what the desktop lists.
ShortcutComparison CompareShortcuts(const std::vector<WantedShortcut>& wanted,
                                    const QList<PortalShortcut>& listed);

// Whom KDE's shortcuts daemon gives each key asked of it: another program, or no one but Sixteen
// (which it may keep with no key on it, as after the user declined). Keys it says nothing of, as
// where it does not run, are in neither list.
struct ShortcutHolders {
  QStringList others;
  QStringList sixteen;
};

// What the user is told of the keys bound, once the daemon has answered.
struct HeldShortcuts {
  QStringList taken;  // another program has the key
  QStringList unset;  // kept for Sixteen with no key on it
};

// Reads the daemon's answer for the keys bound, `noTrigger` those bound with no trigger: such a
// key is Sixteen's own where the daemon says so, and taken otherwise, for a desktop with no
// daemon to ask keeps a shortcut with no key when another shortcut has the key.
HeldShortcuts ReadHolders(const QStringList& noTrigger, const ShortcutHolders& holders);

}  // namespace platform
