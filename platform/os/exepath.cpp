/*
 * Finds the running executable's full name once, preferring the Linux link to the real file, and
 * lets a stored folder override replace its folder part.
 */
#include "platform/os/exepath.h"

#include "platform/os/nativename.h"
#include "platform/os/pathdelim.h"

#include <QCoreApplication>

#include <climits>
#include <unistd.h>

namespace platform {

namespace {

QString &folderOverride()
{
    static QString folder;
    return folder;
}

QString realExecutable()
{
#ifdef Q_OS_LINUX
    char buf[PATH_MAX + 1];
    // readlink writes no terminating zero, so only the first n bytes are used.
    const ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
    if (n > 0)
        return fromNativeName(QByteArrayView(buf, n));
#endif
    return QCoreApplication::applicationFilePath();
}

} // namespace

QString executableFullName()
{
    static const QString real = realExecutable();
    const QString &over = folderOverride();
    if (over.isEmpty())
        return real;
    const qsizetype cut = real.lastIndexOf(PathDelim);
    // With no delimiter in the name, cut is -1 and the whole name follows the override.
    return over + real.mid(cut + 1);
}

QString executableFolder()
{
    const QString full = executableFullName();
    return full.left(full.lastIndexOf(PathDelim) + 1);
}

void setExecutableFolderOverride(const QString &folder)
{
    QString f = folder;
    // The delimiter is added here so that the join in executableFullName needs none.
    if (!f.isEmpty() && !f.endsWith(PathDelim))
        f += PathDelim;
    folderOverride() = f;
}

} // namespace platform
