#include "lumvar/files/nfile.h"

#include "platform/os/programfiles.h"

QString NFile::ProgramFileName(const QString &FileName) const
{
    // A drive name, or on POSIX an absolute name, is already placed.
    if (FileName.mid(1, 2) == QLatin1String(":\\") || FileName.startsWith(u'/'))
        return FileName;
    return platform::programFileFolder() + FileName;
}
