/*
 * Chooses where a program's side files go: the executable's folder when the effective ids may
 * write into and enter it, else an XDG data folder named after the executable.
 * prepareProgramFileFolder creates that data folder, with its parents, just before a save into it.
 */
#include "platform/os/programfiles.h"

#include "platform/os/exepath.h"
#include "platform/os/nativename.h"
#include "platform/os/pathdelim.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString dataFolder()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    // A relative value is to be ignored, as the base directory rules say.
    if (!base.startsWith(u'/'))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString exe = executableFullName();
    // The name is the text after the last delimiter without its last extension:
    // "/opt/x/notepad.bin" gives "notepad"; ".notepad" stays whole because its dot is at 0.
    QString name = exe.mid(exe.lastIndexOf(PathDelim) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    return base + u'/' + name + u'/';
}

bool mkdirs(const QByteArray &path)
{
    struct stat st;
    if (::stat(path.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // Searching from the second-to-last byte skips a trailing slash, so "/a/b/" cuts before "b"
    // and makes "/a" first; a cut at 0 leaves the root alone.
    const qsizetype cut = path.lastIndexOf('/', path.size() - 2);
    if (cut > 0 && !mkdirs(path.left(cut)))
        return false;
    // EEXIST counts as success, as when another process made the folder after the stat.
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

} // namespace

QString programFileFolder()
{
    const QString exeFolder = executableFolder();
    // The effective ids decide, as they do for the save itself.
    if (::faccessat(AT_FDCWD, toNativeName(exeFolder).constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return exeFolder;
    return dataFolder();
}

void prepareProgramFileFolder(const QString &fileName)
{
    const QString folder = fileName.left(fileName.lastIndexOf(PathDelim) + 1);
    // Only a file directly in the data folder qualifies; when the executable's folder is chosen,
    // nothing is created.
    if (folder.isEmpty() || folder != programFileFolder() || folder == executableFolder())
        return;
    mkdirs(toNativeName(folder));
}

} // namespace platform
