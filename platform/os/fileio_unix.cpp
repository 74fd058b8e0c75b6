#include "platform/os/fileio.h"

#include "platform/os/nativename.h"
#include "platform/os/posixio.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// A temporary this old that nobody holds locked is left from a save that was
// interrupted. The age covers the moment between creating a temporary and
// locking it.
constexpr time_t StaleAfterSeconds = 60;

bool lockNonBlocking(int fd, int how)
{
    return flockRetrying(fd, how | LOCK_NB) == 0;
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

QByteArray baseOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

void syncFolder(const QByteArray &folder)
{
    int fd = openRetrying(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsyncRetrying(fd);
        closeOnce(fd);
    }
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The kernel's protected-links rule: in a sticky folder that everyone may
// write, a link is followed only for its owner or the folder's owner. Applied
// here too, so that it holds where the kernel has it switched off.
bool mayFollow(const QByteArray &link, const struct stat &linkStat)
{
    struct stat folder;
    if (::stat(folderOf(link).constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    const uid_t me = ::geteuid();
    return !shared || linkStat.st_uid == me || linkStat.st_uid == folder.st_uid;
}

// Follows a chain of links to the name of the file they lead to, also when
// that file does not exist yet (a managed dotfile, say), so that a save keeps
// the links. Nothing when a link may not be followed or the chain loops.
std::optional<QByteArray> linkTarget(const QByteArray &file)
{
    QByteArray target = file;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat lst;
        if (::lstat(target.constData(), &lst) != 0 || !S_ISLNK(lst.st_mode))
            return target;
        if (!mayFollow(target, lst))
            return std::nullopt;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(target.constData(), buf, sizeof buf);
        if (n <= 0 || size_t(n) >= sizeof buf)
            return std::nullopt;
        const QByteArray to(buf, n);
        target = to.startsWith('/') ? to : folderOf(target) + '/' + to;
    }
    return std::nullopt;
}

mode_t currentUmask()
{
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
}

QByteArray temporaryPrefix(const QByteArray &base)
{
    return '.' + base + ".save-";
}

bool isTemporaryOf(const char *name, const QByteArray &prefix)
{
    if (std::strncmp(name, prefix.constData(), size_t(prefix.size())) != 0)
        return false;
    const char *rest = name + prefix.size();
    int n = 0;
    for (; rest[n]; ++n) {
        const char c = rest[n];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return n == 6;
}

// Removes this user's temporaries of earlier saves of the same file that
// were interrupted: a live save holds its temporary locked until it is
// renamed, so one we can lock, and that is not brand new, has no writer.
void removeStaleTemporariesIn(int folderFd, const QByteArray &base)
{
    // The listing takes the descriptor over.
    int dirFd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (dirFd < 0)
        return;
    DIR *dir = ::fdopendir(dirFd);
    if (!dir) {
        closeOnce(dirFd);
        return;
    }
    const QByteArray prefix = temporaryPrefix(base);
    const time_t now = ::time(nullptr);
    while (const struct dirent *de = ::readdir(dir)) {
        if (!isTemporaryOf(de->d_name, prefix))
            continue;
        int fd = openAtRetrying(dirFd, de->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        struct stat now_st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && now - st.st_mtime >= StaleAfterSeconds && lockNonBlocking(fd, LOCK_EX)
            && ::fstatat(dirFd, de->d_name, &now_st, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(st, now_st))
            ::unlinkat(dirFd, de->d_name, 0);
        closeOnce(fd);
    }
    ::closedir(dir);
}

void removeStaleTemporaries(const QByteArray &folder, const QByteArray &base)
{
    int dirFd = openRetrying(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    removeStaleTemporariesIn(dirFd, base);
    closeOnce(dirFd);
}

// A temporary named as mkostemp would, made in a folder held open; never a
// link planted under that name.
int makeTemporaryIn(int folderFd, const QByteArray &base, QByteArray &name)
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char bytes[6];
        if (::getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
            return -1;
        name = temporaryPrefix(base);
        for (const unsigned char b : bytes)
            name += Letters[b % (sizeof Letters - 1)];
        const int fd = openAtRetrying(folderFd, name.constData(),
                                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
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
    return openChecked(n.constData(), true);
}

OpenStatus FileReader::openListed(const QByteArray &nativeName)
{
    close();
    if (nativeName.isEmpty())
        return OpenStatus::Missing;
    return openChecked(nativeName.constData(), false);
}

OpenStatus FileReader::openChecked(const char *n, bool checkNow)
{
    int fd = openRetrying(n, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? OpenStatus::Missing : OpenStatus::Failed;
    m_fd = fd;
    // The name may have been swapped for something else since it was seen.
    if (checkNow && !checkRegular()) {
        close();
        return OpenStatus::Missing;
    }
    // File systems without flock support still allow plain reading.
    if (!lockNonBlocking(fd, LOCK_SH) && errno == EWOULDBLOCK) {
        close();
        return OpenStatus::Locked;
    }
    return OpenStatus::Ok;
}

bool FileReader::adopt(int fd, bool firstFull)
{
    close();
    m_fd = fd;
    // As read() does on its first full buffer.
    if (firstFull && !checkRegular()) {
        close();
        return false;
    }
    return true;
}

int FileReader::release()
{
    const int fd = m_fd;
    m_fd = -1;
    m_size = -1;
    m_checked = false;
    return fd;
}

bool FileReader::checkRegular()
{
    struct stat st;
    m_checked = ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode);
    if (m_checked)
        m_size = st.st_size;
    return m_checked;
}

qint64 FileReader::read(char *buffer, qint64 max)
{
    if (m_fd < 0)
        return -1;
    const qint64 got = readRetrying(m_fd, buffer, size_t(max));
    // A file only listed is looked at once it fills a buffer: the one that
    // was opened may be a device, which never ends. Most files never do, and
    // a walk over many small files saves a system call on each.
    if (!m_checked && got == max && !checkRegular()) {
        close();
        return -1;
    }
    return got;
}

qint64 FileReader::readAt(char *buffer, qint64 max, qint64 offset)
{
    if (m_fd < 0)
        return -1;
    return preadRetrying(m_fd, buffer, size_t(max), off_t(offset));
}

void FileReader::close()
{
    closeOnce(m_fd);
    m_size = -1;
    m_checked = false;
}

FileWriter::~FileWriter()
{
    discard();
}

OpenStatus FileWriter::open(const QString &name, unsigned newFileMode)
{
    discard();
    m_ok = true;
    m_created = false;
    const QByteArray native = toNativeName(name);
    if (native.isEmpty())
        return OpenStatus::Failed;
    const std::optional<QByteArray> target = linkTarget(native);
    if (!target)
        return OpenStatus::Failed;
    m_target = *target;

    // The kernel opens what the name leads to, with its own rules for links
    // and access: a file we could not open for writing is not ours to
    // replace. No truncation: the old content stays until the rename.
    m_lockFd = openRetrying(native.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_lockFd < 0 && errno == ENOENT && m_target != native) {
        // A link to a file not there yet: create it through the link.
        m_lockFd = openRetrying(native.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                mode_t(newFileMode & 07777));
        m_created = m_lockFd >= 0;
    }
    if (m_lockFd < 0 && errno != ENOENT)
        return OpenStatus::Failed;

    m_hadTarget = m_lockFd >= 0 && !m_created;
    if (m_lockFd >= 0) {
        struct stat st;
        struct stat named;
        if (::fstat(m_lockFd, &st) != 0 || !S_ISREG(st.st_mode)) {
            discard();
            return OpenStatus::Failed;
        }
        // Read-only for everyone: even root leaves it alone.
        if (m_hadTarget && (st.st_mode & 0222) == 0) {
            discard();
            return OpenStatus::Failed;
        }
        if (!lockNonBlocking(m_lockFd, LOCK_EX) && errno == EWOULDBLOCK) {
            discard();
            return OpenStatus::Locked;
        }
        // What we locked must be what the rename replaces; another save
        // may have just put a new file there: then try again.
        if (::lstat(m_target.constData(), &named) != 0 || !sameFile(st, named)) {
            discard();
            return OpenStatus::Locked;
        }
        m_mode = st.st_mode & 07777;
        m_uid = st.st_uid;
        m_gid = st.st_gid;
    } else {
        m_mode = newFileMode & 07777 & ~currentUmask();
    }

    const QByteArray folder = folderOf(m_target);
    m_temp = (folder == "/" ? QByteArray("/") : folder + '/') + temporaryPrefix(baseOf(m_target)) + "XXXXXX";
    m_fd = ::mkostemp(m_temp.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_temp.clear();
        discard();
        return OpenStatus::Failed;
    }
    // Held until the rename: marks the temporary as in use for
    // removeStaleTemporaries.
    lockNonBlocking(m_fd, LOCK_EX);
    return OpenStatus::Ok;
}

OpenStatus FileWriter::openIn(int folderFd, const QByteArray &name, unsigned newFileMode)
{
    discard();
    m_ok = true;
    m_created = false;
    if (folderFd < 0 || name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0'))
        return OpenStatus::Failed;
    m_folderFd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (m_folderFd < 0)
        return OpenStatus::Failed;
    m_target = name;

    // O_NOFOLLOW: a link in the file's place fails with ELOOP, dangling or not.
    m_lockFd = openAtRetrying(m_folderFd, name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_lockFd < 0 && errno != ENOENT) {
        discard();
        return OpenStatus::Failed;
    }
    m_hadTarget = m_lockFd >= 0;
    if (m_hadTarget) {
        struct stat st;
        struct stat named;
        if (::fstat(m_lockFd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) {
            discard();
            return OpenStatus::Failed;
        }
        if (!lockNonBlocking(m_lockFd, LOCK_EX) && errno == EWOULDBLOCK) {
            discard();
            return OpenStatus::Locked;
        }
        if (::fstatat(m_folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(st, named)) {
            discard();
            return OpenStatus::Locked;
        }
        m_mode = st.st_mode & 07777;
        m_uid = st.st_uid;
        m_gid = st.st_gid;
    } else {
        m_mode = newFileMode & 07777 & ~currentUmask();
    }

    m_fd = makeTemporaryIn(m_folderFd, name, m_temp);
    if (m_fd < 0) {
        m_temp.clear();
        discard();
        return OpenStatus::Failed;
    }
    lockNonBlocking(m_fd, LOCK_EX);
    return OpenStatus::Ok;
}

bool FileWriter::write(const char *data, qint64 size)
{
    if (m_fd < 0 || !m_ok)
        return false;
    m_ok = writeAll(m_fd, data, size_t(size));
    return m_ok;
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
    ok = ok && fsyncRetrying(m_fd) == 0;
    if (m_folderFd >= 0)
        ok = ok && ::renameat(m_folderFd, m_temp.constData(), m_folderFd, m_target.constData()) == 0;
    else
        ok = ok && ::rename(m_temp.constData(), m_target.constData()) == 0;
    if (!ok) {
        discard();
        return false;
    }
    m_temp.clear();
    m_created = false;
    closeOnce(m_fd);
    if (m_folderFd >= 0) {
        fsyncRetrying(m_folderFd);
        closeOnce(m_lockFd);
        removeStaleTemporariesIn(m_folderFd, m_target);
        closeOnce(m_folderFd);
        return true;
    }
    const QByteArray folder = folderOf(m_target);
    syncFolder(folder);
    closeOnce(m_lockFd);
    removeStaleTemporaries(folder, baseOf(m_target));
    return true;
}

void FileWriter::discard()
{
    closeOnce(m_fd);
    if (!m_temp.isEmpty())
        ::unlinkat(m_folderFd >= 0 ? m_folderFd : AT_FDCWD, m_temp.constData(), 0);
    m_temp.clear();
    // An empty file this save made behind a link goes again.
    struct stat mine;
    struct stat named;
    if (m_created && m_lockFd >= 0 && ::fstat(m_lockFd, &mine) == 0 && mine.st_size == 0
        && ::lstat(m_target.constData(), &named) == 0 && sameFile(mine, named))
        ::unlink(m_target.constData());
    m_created = false;
    closeOnce(m_lockFd);
    closeOnce(m_folderFd);
}

FolderLock::FolderLock(const QString &fileInFolder)
{
    const QByteArray native = toNativeName(fileInFolder);
    if (native.isEmpty())
        return;
    m_fd = openRetrying(folderOf(native).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    // Polled rather than blocking, so that the wait has an end.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto pause = std::chrono::microseconds(200);
    while (!lockNonBlocking(m_fd, LOCK_EX)) {
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) {
            closeOnce(m_fd);
            return;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
    }
}

FolderLock::~FolderLock()
{
    closeOnce(m_fd);
}

} // namespace platform
