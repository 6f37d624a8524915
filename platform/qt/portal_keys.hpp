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

}  // namespace platform
