/*
 * Makes a folder the process's current folder, either by name or through a handle that is already
 * open. On failure, when sms is set, it shows the shared no-access notice naming the folder.
 */
#include "lumvar/files/nfile.h"
#include "lumvar/text/notice.h"

#include "platform/os/exepath.h"
#include "platform/os/folderhandle.h"
#include "platform/os/fsinfo.h"
#include "platform/os/nativename.h"

namespace {

void noAccessNotice(QStringView dir)
{
    // Names with bytes that are not UTF-8 are shown readably.
    lumvar::notifyError(QString(), QStringLiteral("Нет доступа к папке \"%1\"!").arg(platform::displayName(dir)),
                        QStringLiteral("Больше не показывать"));
}

} // namespace

bool NFile::ChDir(const QString &Dir, bool sms) const
{
    // An empty name means the executable's own folder, so ChDir("", ...) returns to the program's
    // folder.
    const QString dir = Dir.isEmpty() ? platform::executableFolder() : Dir;
    const bool ok = platform::setCurrentFolder(dir);
    if (!ok && sms)
        noAccessNotice(dir);
    return ok;
}

bool NFile::ChDir(const platform::FolderHandle &Folder, QStringView Dir, bool sms) const
{
    const bool ok = Folder.enter();
    if (!ok && sms)
        noAccessNotice(Dir);
    return ok;
}
