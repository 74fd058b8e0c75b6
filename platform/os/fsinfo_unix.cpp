#include "platform/os/callguard.h"
#include "platform/os/fsinfo.h"

#include "platform/os/nativename.h"
#include "platform/os/posixio.h"

#include <QFile>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

// Enters each component in turn, for names too long for one chdir.
bool enterStepByStep(const QByteArray &path)
{
    int back = openRetrying(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (back < 0)
        return false;
    bool ok = true;
    if (path.startsWith('/'))
        ok = ::chdir("/") == 0;
    for (const QByteArray &part : path.split('/')) {
        if (!ok)
            break;
        if (!part.isEmpty())
            ok = ::chdir(part.constData()) == 0;
    }
    if (!ok && ::fchdir(back) != 0) {
        // Nothing better to do: the old folder is gone as well.
    }
    closeOnce(back);
    return ok;
}

// devtmpfs reports the tmpfs magic; tell them apart by the mount table.
QSet<dev_t> devtmpfsDevices()
{
    QSet<dev_t> out;
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // "id parent major:minor root mountpoint options ... - fstype source ..."
    for (const QByteArray &line : f.readAll().split('\n')) {
        const qsizetype dash = line.indexOf(" - ");
        if (dash < 0 || !line.mid(dash + 3).startsWith("devtmpfs "))
            continue;
        const QList<QByteArray> fields = line.left(dash).split(' ');
        if (fields.size() < 3)
            continue;
        const QList<QByteArray> mm = fields.at(2).split(':');
        if (mm.size() == 2)
            out.insert(makedev(mm.at(0).toUInt(), mm.at(1).toUInt()));
    }
    return out;
}

bool isPseudoMagic(unsigned long magic)
{
    switch (magic) {
    case 0x9fa0:     // proc
    case 0x62656572: // sysfs
    case 0x1cd1:     // devpts
    case 0x27e0eb:   // cgroup
    case 0x63677270: // cgroup2
    case 0x64626720: // debugfs
    case 0x74726163: // tracefs
    case 0x73636673: // securityfs
    case 0xcafe4a11: // bpf
    case 0x6165676c: // pstore
    case 0xde5e81e4: // efivarfs
    case 0x62656570: // configfs
    case 0x65735543: // fusectl
    case 0xf97cff8c: // selinuxfs
    case 0x43415d53: // smackfs
    case 0x42494e4d: // binfmt_misc
    case 0x19800202: // mqueue
    case 0x67596969: // rpc_pipefs
    case 0x6e736673: // nsfs
    case 0x50495045: // pipefs
    case 0x534f434b: // sockfs
        return true;
    default:
        return false;
    }
}

bool isPseudoFileSystemAt(int fd)
{
    struct statfs fs;
    if (guarded::fstatfs(fd, &fs) != 0)
        return false;
    if (isPseudoMagic(static_cast<unsigned long>(fs.f_type)))
        return true;
    if (static_cast<unsigned long>(fs.f_type) != 0x01021994) // tmpfs, or devtmpfs
        return false;
    static const QSet<dev_t> devtmpfs = devtmpfsDevices();
    struct stat st;
    return !devtmpfs.isEmpty() && guarded::fstat(fd, &st) == 0 && devtmpfs.contains(st.st_dev);
}

} // namespace

bool setCurrentFolder(const QString &folder)
{
    const QByteArray n = toNativeName(folder);
    if (n.isEmpty() || n.contains('\0'))
        return false;
    if (::chdir(n.constData()) == 0)
        return true;
    if (errno != ENAMETOOLONG)
        return false;
    return enterStepByStep(n);
}

bool isPseudoFileSystem(const QString &folder)
{
    const QByteArray n = toNativeName(folder);
    if (n.isEmpty())
        return false;
    int fd = openRetrying(n.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool pseudo = isPseudoFileSystemAt(fd);
    closeOnce(fd);
    return pseudo;
}

bool isPseudoFileSystem(const FolderHandle &folder)
{
    return folder.isValid() && isPseudoFileSystemAt(folder.descriptor());
}

} // namespace platform
