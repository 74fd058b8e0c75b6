#include "platform/os/foldertree.h"

#include "platform/os/fsinfo.h"
#include "platform/os/nativename.h"
#include "platform/os/pathdelim.h"
#include "platform/os/posixio.h"

#include <QList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

struct Frame
{
    WalkFolder folder;
    dev_t dev = 0;
    ino_t ino = 0;
    quint64 mountId = 0; // 0 where the system does not tell
    QList<WalkEntry> subs;
    qsizetype next = 0;
};

// The kind of a listed name; links are looked through to say what they point
// at, never to be entered.
bool classify(int dirFd, const struct dirent *de, WalkEntry &e)
{
    unsigned char type = de->d_type;
    if (type == DT_UNKNOWN || type == DT_LNK) {
        struct stat st;
        if (::fstatat(dirFd, de->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false; // gone since it was listed
        if (S_ISLNK(st.st_mode)) {
            e.SymLink = true;
            if (::fstatat(dirFd, de->d_name, &st, 0) != 0) {
                e.Kind = EntryKind::Other; // dangling
                return true;
            }
        }
        type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_FIFO;
    }
    e.Kind = type == DT_REG ? EntryKind::Regular : type == DT_DIR ? EntryKind::Directory : EntryKind::Other;
    return true;
}

// Tells bind mounts apart, which share the device number of what they show.
quint64 mountIdOf(int fd)
{
    struct statx stx;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &stx) != 0 || !(stx.stx_mask & STATX_MNT_ID))
        return 0;
    return stx.stx_mnt_id;
}

bool pseudoFolder(const Frame &f)
{
    // Pseudo file systems sit at shallow mount points; past the system's
    // name limit the folder is asked about through its descriptor.
    const QString name =
        toNativeName(f.folder.Path).size() < 4000 ? f.folder.Path : QStringLiteral("/proc/self/fd/%1").arg(f.folder.Fd);
    return isPseudoFileSystem(name);
}

} // namespace

bool FolderWalker::walk(const QString &start)
{
    const QByteArray n = toNativeName(start);
    if (n.isEmpty() || n.contains('\0'))
        return false;
    int fd = openRetrying(n.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool ok = walkOpen(fd, start);
    closeOnce(fd);
    return ok;
}

bool FolderWalker::walkOpen(int startFd, const QString &path)
{
    m_stopped = false;
    std::vector<Frame> stack;
    // Reads a freshly opened folder: entries reported, sub-folders kept for later.
    auto readFolder = [&](Frame &f) {
        enter(f.folder);
        const int dupFd = ::fcntl(f.folder.Fd, F_DUPFD_CLOEXEC, 0);
        DIR *dir = dupFd >= 0 ? ::fdopendir(dupFd) : nullptr;
        if (!dir) {
            if (dupFd >= 0)
                ::close(dupFd);
            return;
        }
        while (!m_stopped) {
            const struct dirent *de = ::readdir(dir);
            if (!de)
                break;
            const char *raw = de->d_name;
            if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
                continue;
            WalkEntry e;
            if (!classify(f.folder.Fd, de, e))
                continue;
            e.Native = QByteArray(raw);
            e.Name = fromNativeName(e.Native);
            entry(f.folder, e);
            if (e.Kind == EntryKind::Directory && !e.SymLink)
                f.subs.append(e);
        }
        ::closedir(dir);
    };

    struct stat st;
    if (::fstat(startFd, &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    Frame first;
    first.folder.Fd = startFd;
    first.folder.Path = path;
    if (!first.folder.Path.endsWith(PathDelim))
        first.folder.Path += PathDelim;
    first.dev = st.st_dev;
    first.ino = st.st_ino;
    if (SameFileSystem)
        first.mountId = mountIdOf(startFd);
    if (pseudoFolder(first))
        return false;
    stack.reserve(64);
    stack.push_back(std::move(first));
    readFolder(stack.back());

    while (!stack.empty()) {
        Frame &top = stack.back();
        if (m_stopped || top.next >= top.subs.size()) {
            Frame done = std::move(top);
            stack.pop_back();
            if (!m_stopped)
                leave(done.folder, stack.empty() ? nullptr : &stack.back().folder);
            if (done.folder.Fd != startFd) // every frame but the start owns its descriptor
                closeOnce(done.folder.Fd);
            continue;
        }
        const WalkEntry sub = top.subs.at(top.next++);
        if (top.folder.Depth + 1 > std::min(DepthLimit, MaxDepth))
            continue;
        Frame child;
        child.folder.Fd = openAtRetrying(top.folder.Fd, sub.Native.constData(),
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (child.folder.Fd < 0)
            continue; // vanished, replaced by a link, or no access
        child.folder.Path = top.folder.Path + sub.Name + PathDelim;
        child.folder.Native = sub.Native;
        child.folder.Depth = top.folder.Depth + 1;
        bool skip = ::fstat(child.folder.Fd, &st) != 0;
        if (!skip) {
            child.dev = st.st_dev;
            child.ino = st.st_ino;
            if (SameFileSystem) {
                child.mountId = mountIdOf(child.folder.Fd);
                skip = child.dev != stack.front().dev || child.mountId != stack.front().mountId;
            }
            if (!skip && child.dev != top.dev)
                skip = pseudoFolder(child);
            for (const Frame &f : stack) {
                if (skip || (f.dev == child.dev && f.ino == child.ino))
                    skip = true;
            }
        }
        if (skip) {
            closeOnce(child.folder.Fd);
            continue;
        }
        stack.push_back(std::move(child));
        readFolder(stack.back());
    }
    return true;
}

} // namespace platform
