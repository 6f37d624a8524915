#include "kde_shortcuts.hpp"

#include <memory>

#include "hotkeys_qt.hpp"

namespace platform {

int KdeKeyCode(const HotKey& key) {
  auto code = static_cast<std::uint32_t>(Qt::Key_F1) + FunctionKeyOffset(key.VirtualKey);
  for (const QtModifierKey& modifier : kQtModifierKeys) {
    if ((key.Modifiers & modifier.Flag) != 0) {
      code |= static_cast<std::uint32_t>(modifier.Modifier);
    }
  }
  return static_cast<int>(code);
}

void AskKdeWhoHolds(const std::vector<std::pair<QString, HotKey>>& keys, const AsyncCall& call,
                    const std::function<void(const ShortcutHolders& holders)>& done) {
  struct Answers {
    std::size_t awaited;
    ShortcutHolders holders;
  };
  if (keys.empty()) {
    done({});
    return;
  }
  auto answers = std::make_shared<Answers>(Answers{keys.size(), {}});
  for (const auto& [shortcutId, key] : keys) {
    QDBusMessage question = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
        QStringLiteral("org.kde.KGlobalAccel"), QStringLiteral("action"));
    question << KdeKeyCode(key);
    question.setAutoStartService(false);
    call(question, [id = shortcutId, answers, done](const QDBusMessage& reply) {
      // The action that has the key: its component first, ours being the application id; none
      // where no shortcut has it on.
      const QStringList holder = reply.arguments().value(0).toStringList();
      if (reply.type() == QDBusMessage::ReplyMessage) {
        const bool ours =
            holder.isEmpty() || holder.first() == QLatin1String(SIXTEEN_DESKTOP_FILE_NAME);
        (ours ? answers->holders.sixteen : answers->holders.others) << id;
      }
      if (--answers->awaited == 0) {
        done(answers->holders);
      }
    });
  }
}

void ForgetKdeShortcuts(const QStringList& ids, const AsyncCall& call,
                        const std::function<void(bool answered)>& done) {
  struct Answers {
    qsizetype awaited;
    bool answered = false;
  };
  if (ids.isEmpty()) {
    done(false);
    return;
  }
  auto answers = std::make_shared<Answers>(Answers{ids.size()});
  for (const QString& id : ids) {
    QDBusMessage forget = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
        QStringLiteral("org.kde.KGlobalAccel"), QStringLiteral("unregister"));
    forget << QStringLiteral(SIXTEEN_DESKTOP_FILE_NAME) << id;
    forget.setAutoStartService(false);
    call(forget, [answers, done](const QDBusMessage& reply) {
      answers->answered = answers->answered || reply.type() == QDBusMessage::ReplyMessage;
      if (--answers->awaited == 0) {
        done(answers->answered);
      }
    });
  }
}

}  // namespace platform
