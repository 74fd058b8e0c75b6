#include "platform/widgets/desktopfiles.h"

#include "platform/os/nativename.h"

#include <QCoreApplication>
#include <QDesktopServices>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace platform {

QUrl localFileUrl(QStringView name)
{
    const QByteArray path = toNativeName(name);
    if (path == name.toUtf8())
        return QUrl::fromLocalFile(name.toString());
    // Bytes that are not UTF-8 have no characters for QUrl to encode.
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + path.toPercentEncoding("/"), QUrl::StrictMode);
}

bool openWithDefaultApplication(QStringView name)
{
    return QDesktopServices::openUrl(localFileUrl(name));
}

namespace {

// org.freedesktop.FileManager1, which file managers offer to show items
// selected; only asked when one is running or can be started, so a desktop
// without one costs no wait. The answer is awaited in the message loop: a
// file manager that starts slowly does not hold the window, and one that
// fails leaves the folder to the opener.
bool showItemsOverDBus(const QUrl &file, const QUrl &folder)
{
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusConnectionInterface *names = bus.interface();
    if (!names)
        return false;
    if (!names->isServiceRegistered(service).value()) {
        const QDBusMessage activatable =
            bus.call(QDBusMessage::createMethodCall(
                         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames")),
                     QDBus::Block, 2000);
        if (activatable.type() != QDBusMessage::ReplyMessage || activatable.arguments().isEmpty()
            || !activatable.arguments().constFirst().toStringList().contains(service))
            return false;
    }
    QDBusMessage show = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       service, QStringLiteral("ShowItems"));
    show << QStringList{QString::fromLatin1(file.toEncoded())} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(show, 10000), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher *w) {
        if (w->isError())
            QDesktopServices::openUrl(folder);
        w->deleteLater();
    });
    return true;
}

} // namespace

bool showInFileManager(QStringView name)
{
    const QString path = name.toString();
    const qsizetype slash = path.lastIndexOf(u'/');
    const QUrl folder = localFileUrl(slash > 0 ? path.left(slash) : QStringLiteral("/"));
    if (showItemsOverDBus(localFileUrl(name), folder))
        return true;
    return QDesktopServices::openUrl(folder);
}

} // namespace platform
