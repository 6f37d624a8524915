// Calls the program's org.freedesktop.Application as another program on the session bus may,
// with what gdbus cannot send from a command line: arguments of megabytes, and thousands of calls
// at once.
//
//   bus_caller ADDRESS call METHOD [ACTION] [KEY KIND SIZE]
//       Activate, or ActivateAction ACTION, with platform data {KEY: a value of KIND and SIZE}:
//       KIND "text" is SIZE letters, "control" SIZE letters with a control character among them,
//       "bytes" SIZE bytes (ay), "number" the int32 SIZE; "entries" is SIZE entries KEY-0,
//       KEY-1 ... of short texts instead. ACTION "long:N" is an action name of N letters. Waits
//       20 s for the answer; prints the error's name, a tab and its text on stderr and ends with
//       status 1, or ends with status 0 if the call returned. Status 2: the bus could not be
//       used.
//   bus_caller ADDRESS send COUNT ACTION...
//       Sends COUNT ActivateAction calls that ask for no reply, the actions in turn, as fast as
//       the bus takes them, and ends once the bus has them all.
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <cstdio>
#include <string>

namespace {

const QString kApplicationId = QStringLiteral(SIXTEEN_APP_ID);

QDBusMessage ApplicationCall(const QString& method) {
  QString path = QLatin1Char('/') + kApplicationId;
  path.replace(QLatin1Char('.'), QLatin1Char('/'));
  QDBusMessage call = QDBusMessage::createMethodCall(
      kApplicationId, path, QStringLiteral("org.freedesktop.Application"), method);
  call.setAutoStartService(false);
  return call;
}

QString Text(const QString& written) {
  if (written.startsWith(QLatin1String("long:"))) {
    return QString(written.mid(5).toInt(), QLatin1Char('a'));
  }
  return written;
}

QVariant Value(const QString& kind, int size) {
  if (kind == QLatin1String("bytes")) {
    return QByteArray(size, 'x');
  }
  if (kind == QLatin1String("number")) {
    return size;
  }
  QString text(size, QLatin1Char('x'));
  if (kind == QLatin1String("control") && size > 0) {
    text[size / 2] = QChar(0x07);
  }
  return text;
}

int Call(QDBusConnection& bus, const QStringList& args) {
  const QString method = args.value(0);
  QDBusMessage call = ApplicationCall(method);
  int next = 1;
  if (method == QLatin1String("ActivateAction")) {
    call << Text(args.value(next++)) << QVariantList{};
  }
  QVariantMap platformData;
  if (args.size() >= next + 3) {
    const QString key = args.at(next);
    const QString kind = args.at(next + 1);
    const int size = args.at(next + 2).toInt();
    if (kind == QLatin1String("entries")) {
      for (int i = 0; i < size; ++i) {
        platformData.insert(QStringLiteral("%1-%2").arg(key).arg(i), QStringLiteral("entry"));
      }
    } else {
      platformData.insert(key, Value(kind, size));
    }
  }
  call << platformData;
  const QDBusMessage reply = bus.call(call, QDBus::Block, 20000);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    std::fprintf(stderr, "%s\t%s\n", qPrintable(reply.errorName()),
                 qPrintable(reply.errorMessage()));
    return 1;
  }
  return 0;
}

int Send(QDBusConnection& bus, const QStringList& args) {
  const int count = args.value(0).toInt();
  const QStringList actions = args.mid(1);
  for (int i = 0; i < count; ++i) {
    QDBusMessage call = ApplicationCall(QStringLiteral("ActivateAction"));
    call << actions.at(i % actions.size()) << QVariantList{} << QVariantMap{};
    if (!bus.send(call)) {
      std::fprintf(stderr, "bus_caller: the bus took %d calls of %d\n", i, count);
      return 2;
    }
  }
  // The bus answers this itself, after it has taken every call before it.
  bus.call(QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // What it prints is the answer; Qt's own warnings about this caller are not part of it.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QCoreApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: bus_caller ADDRESS call|send ...\n");
    return 2;
  }
  QDBusConnection bus = QDBusConnection::connectToBus(args.at(0), QStringLiteral("caller"));
  if (!bus.isConnected()) {
    std::fprintf(stderr, "bus_caller: %s\n", qPrintable(bus.lastError().message()));
    return 2;
  }
  if (args.at(1) == QLatin1String("send")) {
    return Send(bus, args.mid(2));
  }
  return Call(bus, args.mid(2));
}
