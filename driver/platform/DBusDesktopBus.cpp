/*
 * Broadcast signals go out through the shared DriverBusConnection, so they come from the
 * connection that owns the driver's names; listening, name checks and calls to other programs use
 * Qt's session bus connection instead. Incoming WhiteboardCommand signals reach the handler stored
 * by listenForCommands through the onWhiteboardCommand slot. Calls to the shut-down prompt, the
 * notification service and the infrared helper are sent without waiting for a reply.
 */
#include "DBusDesktopBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDebug>

namespace {

// A blocking query of the bus; false when Qt has no session bus interface or the query fails.
bool NameOwned(const QString& name) {
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus != nullptr && bus->isServiceRegistered(name).value();
}

struct ShutdownPrompt {
    const char* service;
    const char* path;
    const char* interface;
    const char* method;
};

// Tried in this order: the first whose service name has an owner is called, so a session offering
// both gets the GNOME prompt.
constexpr ShutdownPrompt kShutdownPrompts[] = {
    {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
     "Shutdown"},
    {"org.kde.LogoutPrompt", "/LogoutPrompt", "org.kde.LogoutPrompt", "promptShutDown"},
};

}  // namespace

void DBusDesktopBus::broadcastPresence(int presence) {
    // Goes through the driver's own connection, which the device thread may also use; the first
    // argument is always 0.
    connection_.send("UWM_ZEZIRUDAV", 0, presence);
}

void DBusDesktopBus::broadcastCommand(int wParam, int lParam) {
    connection_.send("WhiteboardCommand", wParam, lParam);
}

void DBusDesktopBus::listenForCommands(CommandHandler handler) {
    handler_ = std::move(handler);
    // Matches any sender and path, only by interface and member. On failure the handler stays
    // stored but is never called.
    if (!QDBusConnection::sessionBus().connect(
            QString(), QString(), QString::fromLatin1(kInterface),
            QStringLiteral("WhiteboardCommand"), this, SLOT(onWhiteboardCommand(int, int)))) {
        qDebug("cannot listen for whiteboard commands on the session bus");
    }
}

void DBusDesktopBus::notifyInfraredHelper() {
    const QString name = QString::fromLatin1(kInfraredName);
    // The name check is a blocking call: it also sees the signals sent before it out.
    if (!NameOwned(name)) {
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(name, QString::fromLatin1(kInfraredPath),
                                                          name, QStringLiteral("PostMessage"));
    message << 2045u << 106 << 0;
    // The bus starts no service to take the call.
    message.setAutoStartService(false);
    QDBusConnection::sessionBus().send(message);
    // A blocking round trip behind it, so the call is out before the driver ends.
    NameOwned(name);
}

void DBusDesktopBus::promptShutdown() {
    for (const ShutdownPrompt& prompt : kShutdownPrompts) {
        const QString service = QString::fromLatin1(prompt.service);
        if (NameOwned(service)) {
            // NoBlock: the driver does not wait for the prompt to be answered or closed.
            QDBusConnection::sessionBus().call(
                QDBusMessage::createMethodCall(service, QString::fromLatin1(prompt.path),
                                               QString::fromLatin1(prompt.interface),
                                               QString::fromLatin1(prompt.method)),
                QDBus::NoBlock);
            return;
        }
    }
    qDebug("the desktop offers no shut-down prompt");
}

void DBusDesktopBus::notifyUser(const QString& title, const QString& text) {
    qDebug("%s: %s", qPrintable(title), qPrintable(text));
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    QDBusMessage notify =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/Notifications"),
                                       service, QStringLiteral("Notify"));
    // In the notification spec's order: application name, 0 to replace no earlier notification,
    // icon, summary, body, no actions, no hints, and -1 for the server's own timeout.
    notify << QStringLiteral("zarnicdriver") << 0u << QStringLiteral("zarnicdriver") << title
           << text << QStringList() << QVariantMap() << -1;
    // Without a notification service the call simply goes unanswered.
    notify.setAutoStartService(false);
    QDBusConnection::sessionBus().call(notify, QDBus::NoBlock);
}

void DBusDesktopBus::onWhiteboardCommand(int wParam, int lParam) {
    // Signals that arrive before listenForCommands, or with an empty handler, are dropped.
    if (handler_) {
        handler_(wParam, lParam);
    }
}
