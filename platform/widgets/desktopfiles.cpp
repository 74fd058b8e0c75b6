#include "platform/widgets/desktopfiles.h"

#include "platform/os/nativename.h"

#include <QDesktopServices>

#if QUILLOMB_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#endif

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

#if QUILLOMB_HAVE_DBUS
// org.freedesktop.FileManager1, which file managers offer to show items
// selected; only asked when one is running or can be started, so a desktop
// without one costs no wait.
bool showItemsOverDBus(const QUrl &file)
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
    const QDBusMessage reply = bus.call(show, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}
#endif

} // namespace

bool showInFileManager(QStringView name)
{
#if QUILLOMB_HAVE_DBUS
    if (showItemsOverDBus(localFileUrl(name)))
        return true;
#endif
    const QString path = name.toString();
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = slash > 0 ? path.left(slash) : QStringLiteral("/");
    return QDesktopServices::openUrl(localFileUrl(folder));
}

} // namespace platform
