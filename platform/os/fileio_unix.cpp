#include "platform/os/fileio.h"

#include "platform/os/nativename.h"
#include "platform/os/posixio.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

int closeFd(int &fd)
{
    int rc = 0;
    if (fd >= 0)
        rc = ::close(fd);
    fd = -1;
    return rc;
}

bool lockNonBlocking(int fd, int how)
{
    while (::flock(fd, how | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype cut = path.lastIndexOf('/');
    if (cut < 0)
        return QByteArray(".");
    if (cut == 0)
        return QByteArray("/");
    return path.left(cut);
}

void syncFolder(const QByteArray &folder)
{
    const int fd = openRetrying(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Follows a chain of links to the file they name, also when that file does
// not exist yet (a managed dotfile, say), so a write keeps the link.
QByteArray linkTarget(const QByteArray &file)
{
    QByteArray target = file;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat lst;
        if (::lstat(target.constData(), &lst) != 0 || !S_ISLNK(lst.st_mode))
            return target;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(target.constData(), buf, sizeof buf);
        if (n <= 0 || size_t(n) >= sizeof buf)
            return target;
        const QByteArray to(buf, n);
        target = to.startsWith('/') ? to : folderOf(target) + '/' + to;
    }
    return target;
}

mode_t currentUmask()
{
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
}

} // namespace

bool isRegularFile(const QString &name)
{
    struct stat st;
    const QByteArray n = toNativeName(name);
    return !n.isEmpty() && ::stat(n.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

FileReader::~FileReader()
{
    close();
}

OpenStatus FileReader::open(const QString &name)
{
    close();
    const QByteArray n = toNativeName(name);
    struct stat st;
    // Check the type before opening: a FIFO would block and a device never ends.
    if (n.isEmpty() || ::stat(n.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return OpenStatus::Missing;
    return openChecked(n.constData());
}

OpenStatus FileReader::openListed(const QByteArray &nativeName)
{
    close();
    if (nativeName.isEmpty())
        return OpenStatus::Missing;
    return openChecked(nativeName.constData());
}

OpenStatus FileReader::openChecked(const char *n)
{
    struct stat st;
    const int fd = openRetrying(n, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? OpenStatus::Missing : OpenStatus::Failed;
    // The name may have been swapped for something else since the stat.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return OpenStatus::Missing;
    }
    // File systems without flock support still allow plain reading.
    if (!lockNonBlocking(fd, LOCK_SH) && errno == EWOULDBLOCK) {
        ::close(fd);
        return OpenStatus::Locked;
    }
    m_fd = fd;
    m_size = st.st_size;
    return OpenStatus::Ok;
}

qint64 FileReader::read(char *buffer, qint64 max)
{
    if (m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size_t(max));
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return -1;
    }
}

qint64 FileReader::readAt(char *buffer, qint64 max, qint64 offset)
{
    if (m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::pread(m_fd, buffer, size_t(max), off_t(offset));
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return -1;
    }
}

void FileReader::close()
{
    closeFd(m_fd);
    m_size = -1;
}

FileWriter::~FileWriter()
{
    discard();
}

OpenStatus FileWriter::open(const QString &name, unsigned newFileMode)
{
    discard();
    m_ok = true;
    const QByteArray native = toNativeName(name);
    if (native.isEmpty())
        return OpenStatus::Failed;
    m_target = linkTarget(native);

    struct stat st;
    m_hadTarget = ::stat(m_target.constData(), &st) == 0;
    if (m_hadTarget) {
        if (!S_ISREG(st.st_mode))
            return OpenStatus::Failed;
        m_mode = st.st_mode & 07777;
        m_uid = st.st_uid;
        m_gid = st.st_gid;
        m_lockFd = ::open(m_target.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_lockFd < 0)
            m_lockFd = ::open(m_target.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_lockFd >= 0 && !lockNonBlocking(m_lockFd, LOCK_EX)) {
            const bool busy = errno == EWOULDBLOCK;
            closeFd(m_lockFd);
            if (busy)
                return OpenStatus::Locked;
        }
    } else {
        m_mode = newFileMode & 07777 & ~currentUmask();
    }

    const QByteArray folder = folderOf(m_target);
    QByteArray base = m_target.mid(m_target.lastIndexOf('/') + 1);
    m_temp = (folder == "/" ? QByteArray("/") : folder + '/') + '.' + base + ".XXXXXX";
    m_fd = ::mkostemp(m_temp.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_temp.clear();
        closeFd(m_lockFd);
        return OpenStatus::Failed;
    }
    return OpenStatus::Ok;
}

bool FileWriter::write(const char *data, qint64 size)
{
    if (m_fd < 0 || !m_ok)
        return false;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_ok = false;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool FileWriter::commit()
{
    if (m_fd < 0)
        return false;
    bool ok = m_ok;
    if (ok && m_hadTarget && ::fchown(m_fd, m_uid, m_gid) != 0) {
        // Not our file to give away: keep ours, the content matters more.
    }
    ok = ok && ::fchmod(m_fd, m_mode) == 0;
    ok = ok && ::fsync(m_fd) == 0;
    ok = closeFd(m_fd) == 0 && ok;
    ok = ok && ::rename(m_temp.constData(), m_target.constData()) == 0;
    if (!ok) {
        discard();
        return false;
    }
    m_temp.clear();
    syncFolder(folderOf(m_target));
    closeFd(m_lockFd);
    return true;
}

void FileWriter::discard()
{
    closeFd(m_fd);
    if (!m_temp.isEmpty())
        ::unlink(m_temp.constData());
    m_temp.clear();
    closeFd(m_lockFd);
}

} // namespace platform
