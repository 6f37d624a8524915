#pragma once

#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "hotkey.hpp"

namespace platform {

// The key as KDE's shortcuts daemon codes it: a Qt key with Qt's modifier bits.
int KdeKeyCode(const HotKey& key);

// Sends `call` and hands its reply to `onReply`, or drops it if the caller has moved on.
using AsyncCall = std::function<void(
    const QDBusMessage& call, const std::function<void(const QDBusMessage& reply)>& onReply)>;

// Asks KDE's shortcuts daemon which of `keys` (each with its shortcut id) another of its
// shortcuts has: KDE's portal answers with the keys as they were asked for even then, and keeps
// ours with no key. `done` gets the ids of those keys once every answer is in. Elsewhere the
// daemon is not running, and is not started for this: no key is held then.
void AskKdeWhoHolds(const std::vector<std::pair<QString, HotKey>>& keys, const AsyncCall& call,
                    const std::function<void(const QStringList& taken)>& done);

}  // namespace platform
