#include "platform/os/filecopy.h"

#include "platform/os/fileio.h"
#include "platform/os/nativename.h"
#include "platform/os/posixio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace platform {

namespace {

// O_NONBLOCK: a FIFO put in the file's place must not hang the open.
int openSource(int sourceFolderFd, const QByteArray &source, struct stat &st)
{
    if (source.isEmpty() || source.contains('\0'))
        return -1;
    int in = openAtRetrying(sourceFolderFd, source.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in >= 0 && (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)))
        closeOnce(in);
    return in;
}

// The whole of `in` from its start, into a writer already open.
bool copyInto(int in, FileWriter &out, qint64 blockSize)
{
    const auto buffer = std::make_unique<char[]>(size_t(blockSize));
    for (off_t at = 0;;) {
        const ssize_t n = preadRetrying(in, buffer.get(), size_t(blockSize), at);
        if (n == 0)
            break;
        if (n < 0 || !out.write(buffer.get(), n)) {
            out.discard();
            return false;
        }
        at += n;
    }
    return out.commit();
}

// The source's modification time, cut to even seconds.
void evenSeconds(const struct stat &source, struct timespec times[2])
{
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = source.st_mtim.tv_sec - (((source.st_mtim.tv_sec % 2) + 2) % 2);
    times[1].tv_nsec = 0;
}

bool copyOpen(int in, const struct stat &st, const QString &target, qint64 blockSize)
{
    FileWriter out;
    if (out.open(target, st.st_mode & 0777) != OpenStatus::Ok || !copyInto(in, out, blockSize))
        return false;
    // Times and permissions are carried over by name: the file is complete
    // and in place, and a failure here does not undo the copy.
    const QByteArray t = toNativeName(target);
    struct timespec times[2];
    evenSeconds(st, times);
    ::utimensat(AT_FDCWD, t.constData(), times, 0);
    ::chmod(t.constData(), st.st_mode & 0777);
    return true;
}

} // namespace

bool copyFile(int sourceFolderFd, const QByteArray &source, const QString &target, qint64 blockSize)
{
    struct stat st;
    int in = blockSize > 0 ? openSource(sourceFolderFd, source, st) : -1;
    if (in < 0)
        return false;
    const bool ok = copyOpen(in, st, target, blockSize);
    closeOnce(in);
    return ok;
}

bool copyOpenFile(int sourceFd, const QString &target, qint64 blockSize)
{
    struct stat st;
    if (sourceFd < 0 || blockSize <= 0 || ::fstat(sourceFd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return copyOpen(sourceFd, st, target, blockSize);
}

bool copyFileInto(int sourceFolderFd, const QByteArray &source, int targetFolderFd, const QByteArray &target,
                  qint64 blockSize)
{
    struct stat st;
    int in = blockSize > 0 ? openSource(sourceFolderFd, source, st) : -1;
    if (in < 0)
        return false;
    FileWriter out;
    bool ok = out.openIn(targetFolderFd, target, st.st_mode & 0777) == OpenStatus::Ok && copyInto(in, out, blockSize);
    closeOnce(in);
    if (!ok)
        return false;
    // Never through a link that took the copy's place since.
    int fd =
        openAtRetrying(targetFolderFd, target.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat now;
    if (fd >= 0 && ::fstat(fd, &now) == 0 && S_ISREG(now.st_mode)) {
        struct timespec times[2];
        evenSeconds(st, times);
        ::futimens(fd, times);
        ::fchmod(fd, st.st_mode & 0777);
    }
    closeOnce(fd);
    return true;
}

} // namespace platform
