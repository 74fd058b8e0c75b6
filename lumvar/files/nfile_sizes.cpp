/*
 * Reports a regular file's size and local modification time through stat, following links. The
 * size is split into the two 32-bit halves of TWin32FindData, and FileSizeFD joins them again.
 */
#include "lumvar/files/nfile.h"

#include "lumvar/datetime/datecodec.h"

#include "platform/os/nativename.h"

#include <sys/stat.h>
#include <time.h>

namespace {

// A regular file, links followed.
bool statFile(const QString &name, struct stat &st)
{
    const QByteArray n = platform::toNativeName(name);
    return !n.isEmpty() && !n.contains('\0') && ::stat(n.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

qint64 NFile::FileSize(const QString &FileName) const
{
    struct stat st;
    if (!statFile(FileName, st))
        return -1;
    TWin32FindData fd;
    // For example, 5 GiB (0x140000000) splits into a high half of 1 and a low half of 0x40000000.
    fd.nFileSizeHigh = quint32(quint64(st.st_size) >> 32);
    fd.nFileSizeLow = quint32(quint64(st.st_size) & 0xffffffffu);
    return FileSizeFD(fd);
}

qint64 NFile::FileSizeFD(const TWin32FindData &FindData) const
{
    return qint64((quint64(FindData.nFileSizeHigh) << 32) + FindData.nFileSizeLow);
}

TDateTime NFile::FileAgeDT(const QString &FileName) const
{
    struct stat st;
    struct tm local;
    // A missing, non-regular or unreadable name gives 0, the same value as a failed date encoding.
    if (!statFile(FileName, st))
        return 0;
    const time_t mtime = st.st_mtim.tv_sec;
    if (!::localtime_r(&mtime, &local))
        return 0;
    // Packed file dates keep seconds in twos.
    TDateTime date = 0;
    TDateTime time = 0;
    // tm_sec & ~1 drops an odd second: 12:30:45 becomes 12:30:44.
    if (!lumvar::datetime::encodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date)
        || !lumvar::datetime::encodeTime(local.tm_hour, local.tm_min, local.tm_sec & ~1, 0, time))
        return 0;
    return lumvar::datetime::combine(date, time);
}
