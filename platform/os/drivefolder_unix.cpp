/*
 * Implements DriveFolder on POSIX by holding a descriptor of the folder and reaching every entry
 * relative to it with no-follow flags. The constructor records the folder's device; entry() and
 * openFile() each check that what they find is a regular file on that device. Every name first
 * passes entryName, which keeps it to a single component.
 */
#include "platform/os/drivefolder.h"

#include "platform/os/filecopy.h"
#include "platform/os/nativename.h"
#include "platform/os/posixio.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace {

// One name of a folder: no way up, down or out of it.
QByteArray entryName(const QString &name)
{
    const QByteArray n = toNativeName(name);
    // An empty result means the name is refused; each caller treats it as invalid. A NUL would cut
    // the name short at the system call.
    if (n.isEmpty() || n == "." || n == ".." || n.contains('/') || n.contains('\0'))
        return QByteArray();
    return n;
}

} // namespace

DriveFolder::DriveFolder(const QString &root, const QString &name)
{
    const QByteArray r = toNativeName(root);
    const QByteArray n = entryName(name);
    if (r.isEmpty() || n.isEmpty())
        return;
    int rootFd = openRetrying(r.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return;
    struct stat rootSt;
    struct stat st;
    // O_NOFOLLOW makes a link standing in place of the folder fail to open instead of being
    // followed.
    int fd = openAtRetrying(rootFd, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Matching the root's st_dev keeps out a folder that is the mount point of another file
    // system.
    if (fd >= 0 && ::fstat(rootFd, &rootSt) == 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_dev == rootSt.st_dev) {
        m_fd = fd;
        m_device = quint64(st.st_dev);
    } else {
        closeOnce(fd);
    }
    closeOnce(rootFd);
}

DriveFolder::~DriveFolder()
{
    closeOnce(m_fd);
}

DriveFolder::Entry DriveFolder::entry(const QString &name, qint64 *size) const
{
    const QByteArray n = entryName(name);
    struct stat st;
    if (m_fd < 0 || n.isEmpty())
        return Entry::Foreign;
    // AT_SYMLINK_NOFOLLOW describes a link itself, so a link counts as Foreign rather than as its
    // target.
    if (::fstatat(m_fd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Entry::Missing : Entry::Foreign;
    if (!S_ISREG(st.st_mode) || quint64(st.st_dev) != m_device)
        return Entry::Foreign;
    if (size)
        *size = qint64(st.st_size);
    return Entry::File;
}

int DriveFolder::openFile(const QString &name) const
{
    const QByteArray n = entryName(name);
    if (m_fd < 0 || n.isEmpty())
        return -1;
    // O_NONBLOCK: a FIFO swapped in must not hang the open.
    int fd = openAtRetrying(m_fd, n.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    // The opened descriptor is checked, not the name, so an entry swapped after entry() looked at
    // it is still caught.
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || quint64(st.st_dev) != m_device))
        closeOnce(fd);
    return fd;
}

bool DriveFolder::read(const QString &name, qint64 max, QByteArray &bytes) const
{
    bytes.clear();
    int fd = openFile(name);
    if (fd < 0)
        return false;
    bool ok = true;
    char buffer[16384];
    while (bytes.size() < max) {
        // Each read asks for no more than what is left under max: max 20000 reads 16384, then
        // 3616.
        const ssize_t n = readRetrying(fd, buffer, size_t(qMin<qint64>(sizeof buffer, max - bytes.size())));
        if (n <= 0) {
            // End of file ends the loop as success; a read error returns false with the bytes read
            // so far kept.
            ok = n == 0;
            break;
        }
        bytes.append(buffer, n);
    }
    closeOnce(fd);
    return ok;
}

bool DriveFolder::copyOut(const QString &name, const QString &target, qint64 blockSize) const
{
    int fd = openFile(name);
    if (fd < 0)
        return false;
    const bool ok = copyOpenFile(fd, target, blockSize);
    closeOnce(fd);
    return ok;
}

bool DriveFolder::copyIn(const QString &source, const QString &name, qint64 blockSize) const
{
    const Entry now = entry(name);
    // Missing or File may be replaced; a link, folder, device or file of another file system is
    // refused before any copying.
    if (now == Entry::Foreign)
        return false;
    return copyFileInto(AT_FDCWD, toNativeName(source), m_fd, entryName(name), blockSize);
}

} // namespace platform
