/*
 * Builds a list of unsure mount points from a mountinfo table and answers path questions by prefix
 * matching on those byte paths. read keeps the mount point of each line whose type isUnsureType
 * accepts. keyOf picks the longest point covering a path and hashes it. keyOfName first turns a
 * name into a real path, through a cache-only openat2 and the descriptor's /proc link, and then
 * asks keyOf.
 */
#include "platform/os/unsuremounts.h"

#include <QFile>
#include <QHash>

#include <climits>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// True when path equals point or lies under it at a '/' boundary, so "/mnt/a" covers "/mnt/a/b"
// but not "/mnt/ab". The root covers every absolute path.
bool covers(QByteArrayView point, QByteArrayView path)
{
    if (point == "/")
        return path.startsWith('/');
    return path.startsWith(point) && (path.size() == point.size() || path.at(point.size()) == '/');
}

} // namespace

bool UnsureMounts::isUnsureType(QByteArrayView type)
{
    // fuse, fuseblk and every fuse.<daemon>: their answers come from a
    // process, which may hang or lose its connection.
    if (type.startsWith("fuse"))
        return type != "fusectl";
    static const char *const Remote[] = {"nfs",      "nfs4",     "cifs",  "smb3",   "smbfs", "ncpfs", "9p",
                                         "ceph",     "afs",      "coda",  "lustre", "gfs2",  "ocfs2", "glusterfs",
                                         "orangefs", "virtiofs", "davfs", "sshfs",  "autofs"};
    for (const char *r : Remote) {
        if (type == r)
            return true;
    }
    return false;
}

UnsureMounts UnsureMounts::read(const QString &mountInfo)
{
    UnsureMounts m;
    QFile f(mountInfo);
    if (!f.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // The " - " separator ends the optional fields. The file-system type is the first field
        // after it, and the mount point is the fifth field before it.
        const qsizetype dash = line.indexOf(" - ");
        if (dash < 0)
            continue;
        const QList<QByteArray> head = line.left(dash).split(' ');
        const QByteArray type = line.mid(dash + 3).split(' ').value(0);
        if (head.size() < 5 || !isUnsureType(type))
            continue;
        const QByteArray point = unescapedMountField(head.at(4));
        // Relative points are left out, and a point mounted more than once is listed only once.
        if (point.startsWith('/') && !m.m_points.contains(point))
            m.m_points.append(point);
    }
    return m;
}

quint64 UnsureMounts::keyOf(QByteArrayView path) const
{
    const QByteArray *best = nullptr;
    for (const QByteArray &p : m_points) {
        // The longest covering point is the innermost, since a nested mount point extends its
        // parent's path.
        if (covers(p, path) && (!best || p.size() > best->size()))
            best = &p;
    }
    if (!best)
        return 0;
    // Hashing the point's bytes with a fixed seed gives the same key for the same point. A hash of
    // 0 becomes 1, so that 0 keeps meaning "none".
    const quint64 key = qHash(*best, 0x5157);
    return key ? key : 1;
}

bool UnsureMounts::anyUnder(QByteArrayView path) const
{
    for (const QByteArray &p : m_points) {
        // True in either direction; e.g. path "/mnt" with point "/mnt/nfs" counts, because a walk
        // of /mnt would reach that mount.
        if (covers(path, p) || covers(p, path))
            return true;
    }
    return false;
}

quint64 UnsureMounts::keyOfName(const QByteArray &name, bool &resolved) const
{
    resolved = false;
    // An embedded zero byte would cut the C string short, so such a name is refused and left
    // unresolved.
    if (name.isEmpty() || name.contains('\0'))
        return 0;
    // A path handle opens nothing on the file system, and a cached walk
    // asks none for a name it does not hold: neither can wait.
    struct open_how how = {};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_CACHED;
    // openat2 is called directly through syscall. With RESOLVE_CACHED it fails instead of looking
    // up a name the cache lacks.
    const int fd = int(::syscall(SYS_openat2, AT_FDCWD, name.constData(), &how, sizeof how));
    // Any failure, including a name missing from the cache, returns 0 with resolved still false.
    if (fd < 0)
        return 0;
    const QByteArray real = realPathOf(fd);
    ::close(fd);
    resolved = !real.isEmpty();
    return resolved ? keyOf(real) : 0;
}

QByteArray unescapedMountField(QByteArrayView s)
{
    QByteArray out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Only a backslash followed by three octal digits, the first at most 3, is decoded, so the
        // value fits a byte; e.g. \040 becomes a space.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' && s[i + 2] <= '7'
            && s[i + 3] >= '0' && s[i + 3] <= '7') {
            out += char(((s[i + 1] - '0') << 6) | ((s[i + 2] - '0') << 3) | (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

QByteArray realPathOf(int fd)
{
    // The kernel's own name for the descriptor: no file system is asked.
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    QByteArray out(PATH_MAX, Qt::Uninitialized);
    for (;;) {
        // readlink neither zero-terminates nor reports truncation. A result that fills the buffer
        // may be cut short, so the buffer doubles and the read is retried.
        const ssize_t n = ::readlink(link.constData(), out.data(), size_t(out.size()));
        if (n < 0)
            return QByteArray();
        if (n < out.size()) {
            out.truncate(n);
            break;
        }
        out.resize(out.size() * 2);
    }
    // A path that does not start at the root, or that the kernel marks " (deleted)", gives no
    // usable real path.
    if (!out.startsWith('/') || out.endsWith(" (deleted)"))
        return QByteArray();
    return out;
}

} // namespace platform
