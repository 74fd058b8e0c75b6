// What the running system says about itself.
#include "lumvar/core/lumvar.h"

#include "platform/os/sysinfo.h"

QString TLumvar::WinInfo(const QString &Key_Read) const
{
    // An empty key means ProductName. The version keys come from platform::systemVersion(); any
    // other key is looked up in platform::osRelease(), and an absent one gives an empty string.
    const QString key = Key_Read.isEmpty() ? QStringLiteral("ProductName") : Key_Read;
    if (key == u"CurrentVersion") {
        const platform::SystemVersion v = platform::systemVersion();
        return QStringLiteral("%1.%2").arg(v.majorVersion).arg(v.minorVersion);
    }
    // Both spellings give the build number.
    if (key == u"CurrentBuildNumber" || key == u"CurrentBuild")
        return QString::number(platform::systemVersion().build);
    if (key == u"CSDVersion")
        return platform::systemVersion().servicePack;
    const QHash<QString, QString> release = platform::osRelease();
    if (key == u"ProductName") {
        // PRETTY_NAME is used when it is not empty. Otherwise NAME and VERSION are joined by a
        // space and trimmed, so a missing part leaves no stray space: NAME "Foo" alone gives
        // "Foo".
        if (!release.value(QStringLiteral("PRETTY_NAME")).isEmpty())
            return release.value(QStringLiteral("PRETTY_NAME"));
        return (release.value(QStringLiteral("NAME")) + u' ' + release.value(QStringLiteral("VERSION"))).trimmed();
    }
    return release.value(key);
}

QString TLumvar::WinInfoVers() const
{
    const platform::SystemVersion v = platform::systemVersion();
    return QStringLiteral("Версия %1.%2 (сборка %3: %4)")
        .arg(v.majorVersion)
        .arg(v.minorVersion)
        .arg(v.build)
        .arg(v.servicePack);
}

QString TLumvar::WinUserName() const
{
    return platform::userName();
}

QString TLumvar::WinComputerName() const
{
    return platform::computerName();
}
