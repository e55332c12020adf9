// The program's desktop on a real session bus. "serve" stands in for the desktop's notification
// and screen saver services and prints every call it gets; without it, the probe makes the calls
// the cooking mode makes (a notification, the screen kept awake, then let go) and prints what it
// got back. The desktop bus test runs both.
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QStringList>
#include <cstdio>

#include "desktop/desktop.h"

namespace {

// An argument as the test reads it: strings and numbers as they are, a string list in brackets,
// a dictionary as its sorted "key=value" entries.
QString shown(const QVariant& a) {
    const int type = a.metaType().id();
    if (type == QMetaType::QStringList) return "[" + a.toStringList().join(',') + "]";
    if (type == qMetaTypeId<QDBusArgument>()) {
        QVariantMap map;
        a.value<QDBusArgument>() >> map;
        QStringList entries;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const bool byte = it.value().metaType().id() == QMetaType::UChar;
            entries << it.key() + "=" + (byte ? QString::number(it.value().toInt()) : it.value().toString());
        }
        return "{" + entries.join(',') + "}";
    }
    return a.toString();
}

// Answers as the desktop's services do, and says what it was asked.
class StandIn : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& call, const QDBusConnection& bus) override {
        QStringList args;
        for (const QVariant& a : call.arguments()) {
            args << shown(a);
        }
        std::printf("%s %s %s\n", qPrintable(call.member()), qPrintable(call.signature()),
                    qPrintable(args.join(QStringLiteral(" | "))));
        std::fflush(stdout);
        if (call.member() == QStringLiteral("Inhibit"))
            return bus.send(call.createReply(QVariantList{quint32(42)}));
        if (call.member() == QStringLiteral("Notify"))
            return bus.send(call.createReply(QVariantList{quint32(7)}));
        return bus.send(call.createReply());
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cuivrelle"));
    QApplication::setDesktopFileName(QStringLiteral("fr.orvaleine.Cuivrelle"));
    if (argc > 1 && QString::fromLatin1(argv[1]) == QStringLiteral("serve")) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        StandIn saver;
        StandIn notifications;
        const bool ok =
            bus.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver) &&
            bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications) &&
            bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")) &&
            bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
        std::printf("serving %s\n", ok ? "yes" : "no");
        std::fflush(stdout);
        return ok ? application.exec() : 1;
    }
    cuivrelle::SystemDesktop desktop;
    desktop.notify(QStringLiteral("Minuteur terminé"),
                   QStringLiteral("Bœuf bourguignon — Étape 5 : mijotage 3 h"));
    const std::optional<quint32> cookie =
        desktop.inhibit_screen_saver(QStringLiteral("Mode cuisine : Bœuf bourguignon"));
    if (cookie) {
        std::printf("cookie %u\n", *cookie);
        desktop.release_screen_saver(*cookie);
    } else {
        std::printf("no cookie\n");
    }
    // The sends above are on their way once the bus has answered a later call.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        bus.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    }
    return 0;
}
