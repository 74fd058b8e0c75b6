#include "platform/os/callguard.h"
#include "platform/os/fileio.h"

#include "platform/os/nativename.h"
#include "platform/os/posixio.h"

#include <QList>
#include <QRandomGenerator>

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

// The folder itself, readable, from a handle that may only name it.
int openFolderForReading(int folderFd)
{
    return openAtRetrying(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void syncFolder(int folderFd)
{
    int fd = openFolderForReading(folderFd);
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
bool mayFollow(int folderFd, const struct stat &linkStat)
{
    struct stat folder;
    if (::fstat(folderFd, &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    const uid_t me = ::geteuid();
    return !shared || linkStat.st_uid == me || linkStat.st_uid == folder.st_uid;
}

// Where a save of a name goes: the file's name in a folder held open.
struct SaveTarget
{
    int folderFd = -1;
    QByteArray name;
    bool throughLink = false;
};

QList<QByteArray> partsOf(const QByteArray &path)
{
    QList<QByteArray> parts;
    for (const QByteArray &part : path.split('/'))
        if (!part.isEmpty() && part != ".")
            parts << part;
    return parts;
}

// Walks the name one part at a time, as the kernel would, with every link on
// the way (folders and the file itself) followed under mayFollow, also when
// the file it leads to does not exist yet (a managed dotfile, say), so that a
// save keeps the links. Each step opens the next folder without following a
// link, so nothing swapped in meanwhile is followed unchecked. Nothing when a
// link may not be followed, the chain loops or a folder cannot be entered.
std::optional<SaveTarget> resolveSaveTarget(const QByteArray &path)
{
    if (path.isEmpty() || path.endsWith('/'))
        return std::nullopt;
    SaveTarget t;
    const auto restart = [&t](bool fromRoot) {
        closeOnce(t.folderFd);
        t.folderFd = openRetrying(fromRoot ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        return t.folderFd >= 0;
    };
    if (!restart(path.startsWith('/')))
        return std::nullopt;
    QList<QByteArray> rest = partsOf(path);
    int hops = 0;
    while (!rest.isEmpty()) {
        const QByteArray part = rest.takeFirst();
        const bool last = rest.isEmpty();
        if (last && part == "..")
            break; // a folder, no file
        // Opened as itself, a link included, to read owner and text from the
        // very same link.
        int fd = openAtRetrying(t.folderFd, part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (last && errno == ENOENT) {
                t.name = part;
                return t;
            }
            break;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            closeOnce(fd);
            break;
        }
        if (S_ISLNK(st.st_mode)) {
            char buf[PATH_MAX];
            const ssize_t n = ++hops > 40 || !mayFollow(t.folderFd, st) ? -1 : ::readlinkat(fd, "", buf, sizeof buf);
            closeOnce(fd);
            if (n <= 0 || size_t(n) >= sizeof buf)
                break;
            const QByteArray to(buf, n);
            if (to.endsWith('/') && last)
                break;
            rest = partsOf(to) + rest;
            if (to.startsWith('/') && !restart(true))
                break;
            if (last)
                t.throughLink = true;
            continue;
        }
        if (last) {
            closeOnce(fd);
            t.name = part;
            return t;
        }
        if (!S_ISDIR(st.st_mode)) {
            closeOnce(fd);
            break;
        }
        closeOnce(t.folderFd);
        t.folderFd = fd;
    }
    closeOnce(t.folderFd);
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
void removeStaleTemporaries(int folderFd, const QByteArray &base)
{
    int dirFd = openFolderForReading(folderFd);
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

// A new temporary of its own for a save, locked, made the way mkostemp does
// but inside the folder held open.
int createTemporary(int folderFd, const QByteArray &base, QByteArray &name)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryPrefix(base);
        for (int i = 0; i < 6; ++i)
            name += Letters[QRandomGenerator::system()->bounded(int(sizeof Letters - 1))];
        const int fd = openAtRetrying(folderFd, name.constData(),
                                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0)
                name.clear();
            return fd;
        }
    }
    name.clear();
    return -1;
}

} // namespace

int openFolderForSaves(const QByteArray &nativeFolder)
{
    std::optional<SaveTarget> t = resolveSaveTarget(nativeFolder);
    if (!t)
        return -1;
    const int fd = openAtRetrying(t->folderFd, t->name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    closeOnce(t->folderFd);
    return fd;
}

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
    return openChecked(n.constData(), false, AT_FDCWD);
}

OpenStatus FileReader::openListed(const QByteArray &nativeName, int folder)
{
    close();
    if (nativeName.isEmpty())
        return OpenStatus::Missing;
    return openChecked(nativeName.constData(), true, folder);
}

OpenStatus FileReader::openChecked(const char *n, bool listed, int folder)
{
    int fd = guarded::openAt(folder, n, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? OpenStatus::Missing : OpenStatus::Failed;
    m_fd = fd;
    // The name may have been swapped for something else since it was seen.
    if (!listed && !checkRegular()) {
        close();
        return OpenStatus::Missing;
    }
    // What a search lists is read without the shared lock: saves replace a
    // file by renaming a finished one over it, so no reader sees one torn,
    // and a reader's lock would only hold up a save. File systems without
    // flock support still allow plain reading.
    if (!listed && !lockNonBlocking(fd, LOCK_SH) && errno == EWOULDBLOCK) {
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
    m_checked = guarded::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode);
    if (m_checked)
        m_size = st.st_size;
    return m_checked;
}

qint64 FileReader::read(char *buffer, qint64 max)
{
    if (m_fd < 0)
        return -1;
    const qint64 got = guarded::read(m_fd, buffer, size_t(max));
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
    return guarded::pread(m_fd, buffer, size_t(max), off_t(offset));
}

void FileReader::close()
{
    guarded::close(m_fd);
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
    std::optional<SaveTarget> target = resolveSaveTarget(native);
    if (!target)
        return OpenStatus::Failed;
    m_folderFd = target->folderFd;
    m_target = target->name;

    // The kernel's own access rules decide: a file we could not open for
    // writing is not ours to replace. No truncation: the old content stays
    // until the rename.
    const int flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    m_lockFd = openAtRetrying(m_folderFd, m_target.constData(), flags);
    if (m_lockFd < 0 && errno == ENOENT && target->throughLink) {
        // A link to a file not there yet: the file is created where it leads.
        m_lockFd =
            openAtRetrying(m_folderFd, m_target.constData(), flags | O_CREAT | O_EXCL, mode_t(newFileMode & 07777));
        m_created = m_lockFd >= 0;
    }
    if (m_lockFd < 0 && errno != ENOENT) {
        discard();
        return OpenStatus::Failed;
    }

    return beginSave(newFileMode);
}

// The target's descriptor, if there is one, is open as m_lockFd in m_folderFd.
OpenStatus FileWriter::beginSave(unsigned newFileMode)
{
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
        if (::fstatat(m_folderFd, m_target.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(st, named)) {
            discard();
            return OpenStatus::Locked;
        }
        m_mode = st.st_mode & 07777;
        m_uid = st.st_uid;
        m_gid = st.st_gid;
    } else {
        m_mode = newFileMode & 07777 & ~currentUmask();
    }

    m_fd = createTemporary(m_folderFd, m_target, m_temp);
    if (m_fd < 0) {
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
    return beginSave(newFileMode);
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
    ok = ok && ::renameat(m_folderFd, m_temp.constData(), m_folderFd, m_target.constData()) == 0;
    if (!ok) {
        discard();
        return false;
    }
    m_temp.clear();
    m_created = false;
    closeOnce(m_fd);
    syncFolder(m_folderFd);
    closeOnce(m_lockFd);
    removeStaleTemporaries(m_folderFd, m_target);
    closeOnce(m_folderFd);
    return true;
}

void FileWriter::discard()
{
    closeOnce(m_fd);
    if (!m_temp.isEmpty())
        ::unlinkat(m_folderFd, m_temp.constData(), 0);
    m_temp.clear();
    // An empty file this save made behind a link goes again.
    struct stat mine;
    struct stat named;
    if (m_created && m_lockFd >= 0 && ::fstat(m_lockFd, &mine) == 0 && mine.st_size == 0
        && ::fstatat(m_folderFd, m_target.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(mine, named))
        ::unlinkat(m_folderFd, m_target.constData(), 0);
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
