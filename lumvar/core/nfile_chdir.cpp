/*
 * Enters a folder by name, taking platform::executableFolder() when the name is empty, and can
 * report a failure through the error message dialog.
 */
#include "lumvar/core/lumvar.h"
#include "lumvar/core/nfile.h"

#include "platform/exepath.h"
#include "platform/fsinfo.h"
#include "platform/nativename.h"

bool NFile::ChDir(const QString &Dir, bool sms) const
{
    const QString dir = Dir.isEmpty() ? platform::executableFolder() : Dir;
    const bool ok = platform::setCurrentFolder(dir);
    // The notice appears only when entering failed and sms is set; ok is returned either way.
    if (!ok && sms) {
        // Names with bytes that are not UTF-8 are shown readably.
        Lumvar->Form01MessageError(QString(),
                                   QStringLiteral("Нет доступа к папке \"%1\"!").arg(platform::displayName(dir)),
                                   QStringLiteral("Больше не показывать"));
    }
    return ok;
}
