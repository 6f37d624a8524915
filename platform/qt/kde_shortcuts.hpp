#pragma once

#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "hotkey.hpp"
#include "portal_keys.hpp"

namespace platform {

// The key as KDE's shortcuts daemon codes it: a Qt key with Qt's modifier bits.
int KdeKeyCode(const HotKey& key);

// Sends `call` and hands its reply to `onReply`, or drops it if the caller has moved on.
using AsyncCall = std::function<void(
    const QDBusMessage& call, const std::function<void(const QDBusMessage& reply)>& onReply)>;

// Asks KDE's shortcuts daemon whose each of `keys` (each with its shortcut id) is: KDE's portal
// answers with the keys as they were asked for even when another of its shortcuts has one, and
// keeps ours with no key, as it keeps those the user declined. `done` gets the answers once
// every one is in, at once for no keys. Elsewhere the daemon is not running, and is not started
// for this: it says nothing of any key then.
void AskKdeWhoHolds(const std::vector<std::pair<QString, HotKey>>& keys, const AsyncCall& call,
                    const std::function<void(const ShortcutHolders& holders)>& done);

// Has KDE's shortcuts daemon forget Sixteen's shortcuts `ids`, as kept for it with no key on them
// after the user declined them: KDE's portal asks its user only of shortcuts it does not know,
// and asks again once they are forgotten. `done` gets whether the daemon answered, at once for no
// ids; where it does not run, it is not started for this, and forgets nothing.
void ForgetKdeShortcuts(const QStringList& ids, const AsyncCall& call,
                        const std::function<void(bool answered)>& done);

}  // namespace platform
