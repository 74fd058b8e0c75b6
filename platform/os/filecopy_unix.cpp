#include "platform/os/filecopy.h"

#include "platform/os/fileio.h"
#include "platform/os/nativename.h"
#include "platform/os/posixio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace platform {

bool copyFile(int sourceFolderFd, const QByteArray &source, const QString &target, qint64 blockSize)
{
    if (source.isEmpty() || source.contains('\0') || blockSize <= 0)
        return false;
    // O_NONBLOCK: a FIFO put in the file's place must not hang the open.
    int in = openAtRetrying(sourceFolderFd, source.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        closeOnce(in);
        return false;
    }
    FileWriter out;
    if (out.open(target, st.st_mode & 0777) != OpenStatus::Ok) {
        closeOnce(in);
        return false;
    }
    const auto buffer = std::make_unique<char[]>(size_t(blockSize));
    bool ok = true;
    for (;;) {
        const ssize_t n = readRetrying(in, buffer.get(), size_t(blockSize));
        if (n == 0)
            break;
        if (n < 0 || !out.write(buffer.get(), n)) {
            ok = false;
            break;
        }
    }
    closeOnce(in);
    if (!ok) {
        out.discard();
        return false;
    }
    if (!out.commit())
        return false;

    // Times and permissions are carried over by name: the file is complete
    // and in place, and a failure here does not undo the copy.
    const QByteArray t = toNativeName(target);
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = st.st_mtim.tv_sec - (((st.st_mtim.tv_sec % 2) + 2) % 2);
    times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, t.constData(), times, 0);
    ::chmod(t.constData(), st.st_mode & 0777);
    return true;
}

} // namespace platform
