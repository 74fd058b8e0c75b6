/*
 * Builds the drive list afresh on each call from the mount table of the current sources.
 * realMounts parses and filters the mount lines, drives() sorts the mount points with "/" first
 * and hands out letters in that order, and each drive's kind and label come from the sysfs-like
 * folder and the by-label folder. driveByLetter and driveOfFolder call drives() again and search
 * its result. The sources are a process-wide override set by tests, else the default paths.
 */
#include "platform/os/drives.h"
#include "platform/os/unsuremounts.h"

#include "platform/os/nativename.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <dirent.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::optional<DriveSources> &sourcesOverride()
{
    // nullopt means the default paths; setDriveSources and resetDriveSources change it for every
    // later call.
    static std::optional<DriveSources> s;
    return s;
}

DriveSources sources()
{
    return sourcesOverride().value_or(DriveSources());
}

// Never drives: kernel interfaces, images and triggers, not storage.
bool excludedType(const QByteArray &t)
{
    static const QSet<QByteArray> types = {
        "proc",      "sysfs",      "devtmpfs",    "devpts",     "cgroup",          "cgroup2",     "debugfs",
        "tracefs",   "securityfs", "bpf",         "pstore",     "efivarfs",        "configfs",    "fusectl",
        "selinuxfs", "smackfs",    "binfmt_misc", "mqueue",     "rpc_pipefs",      "nsfs",        "autofs",
        "hugetlbfs", "overlay",    "squashfs",    "fuse.lxcfs", "fuse.gvfsd-fuse", "fuse.portal",
    };
    return types.contains(t);
}

bool networkType(const QByteArray &t)
{
    static const QSet<QByteArray> types = {
        "nfs",         "nfs4",      "cifs",           "smb3",        "smbfs",       "ncpfs", "afs",
        "ceph",        "9p",        "coda",           "glusterfs",   "lustre",      "davfs", "fuse.sshfs",
        "fuse.rclone", "fuse.s3fs", "fuse.glusterfs", "fuse.davfs2", "fuse.cephfs",
    };
    return types.contains(t);
}

// Places where the system and container engines keep mounts of their own.
bool excludedPlace(const QByteArray &mp)
{
    // "/" is never excluded by place; realMounts also keeps it whatever its type.
    if (mp == "/")
        return false;
    auto under = [&](const char *prefix) {
        const QByteArray p(prefix);
        return mp == p || mp.startsWith(p + '/');
    };
    if (under("/run"))
        return !mp.startsWith("/run/media/");
    return under("/proc") || under("/sys") || under("/dev") || under("/snap") || under("/var/lib/docker")
           || under("/var/lib/containers");
}

// udev writes unsafe bytes of a label as \xHH.
QByteArray unescapeHex(const QByteArray &s)
{
    QByteArray out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        bool ok = false;
        // The two hex digits must exist: for a name ending in \xHH the backslash sits at size - 4,
        // so i + 3 is size - 1 and passes. When toInt fails, the backslash is copied as it is.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
            const int v = s.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += char(v);
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

QByteArray firstLine(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    // Only the start of the first line is read, enough for the one-value files it is used on; a
    // missing file gives an empty result.
    return f.readLine(64).trimmed();
}

struct Mount
{
    QByteArray devNo; // "major:minor"
    QByteArray root;
    QByteArray point;
    QByteArray type;
    QByteArray source;
};

QList<Mount> realMounts(const QString &mountInfo)
{
    QFile f(mountInfo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<Mount> mounts;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // mountinfo ends its optional fields with a lone " - ": before it are mount ID, parent ID,
        // major:minor, root and mount point, after it the type and the source.
        const qsizetype dash = line.indexOf(" - ");
        if (dash < 0)
            continue;
        const QList<QByteArray> head = line.left(dash).split(' ');
        const QList<QByteArray> tail = line.mid(dash + 3).split(' ');
        if (head.size() < 5 || tail.size() < 2)
            continue;
        Mount m{head.at(2), unescapedMountField(head.at(3)), unescapedMountField(head.at(4)), tail.at(0),
                unescapedMountField(tail.at(1))};
        if (m.point.isEmpty() || !m.point.startsWith('/'))
            continue;
        // "/" stays whatever its type, so an overlay or other excluded type as root still yields
        // drive C.
        if (m.point != "/" && (excludedType(m.type) || excludedPlace(m.point)))
            continue;
        // A share or FUSE mount is never a single file, and asking it may
        // never come back.
        struct stat st;
        // A mount point that cannot be stat'ed is kept; only a successful stat showing a
        // non-folder drops it.
        if (m.point != "/" && !UnsureMounts::isUnsureType(m.type) && ::stat(m.point.constData(), &st) == 0
            && !S_ISDIR(st.st_mode))
            continue; // a single file bound into place
        // A later mount on the same point hides the earlier one.
        mounts.removeIf([&](const Mount &o) { return o.point == m.point; });
        mounts.append(m);
    }
    // A file system mounted again elsewhere is one drive, at its first place.
    QSet<QByteArray> seen;
    QList<Mount> out;
    for (const Mount &m : std::as_const(mounts)) {
        // Same device and same root within it is the same tree; a bind of a subfolder has another
        // root and stays a drive of its own.
        const QByteArray key = m.devNo + ' ' + m.root;
        // "/" is kept even when its tree was seen before, and marks it seen for the mounts after
        // it.
        if (m.point != "/" && seen.contains(key))
            continue;
        seen.insert(key);
        out.append(m);
    }
    return out;
}

// The device's folder in the sysfs-like tree, links resolved; empty if none.
QString deviceFolder(const DriveSources &src, const QByteArray &devNo)
{
    if (devNo.startsWith("0:"))
        return QString(); // no block device behind it
    // canonicalFilePath is empty when the entry does not exist, which kindOf and labelOf take as
    // no block device.
    return QFileInfo(src.DevBlock + u'/' + QString::fromLatin1(devNo)).canonicalFilePath();
}

DriveKind kindOf(const Mount &m, const QString &dev)
{
    // Type checks come first, so a network, RAM or optical file system is named by its type
    // whatever device facts exist.
    if (networkType(m.type))
        return DriveKind::Network;
    if (m.type == "tmpfs" || m.type == "ramfs")
        return DriveKind::RAM;
    if (m.type == "iso9660" || m.type == "udf")
        return DriveKind::CDROM;
    // Without a device folder nothing more can be learned, so it is Fixed.
    if (dev.isEmpty())
        return DriveKind::Fixed;
    // A partition's facts live with its disk, one folder up.
    const QString disk = QFile::exists(dev + QStringLiteral("/partition")) ? QFileInfo(dev).path() : dev;
    // SCSI type 5 is checked before the removable flag, so a removable optical drive is CDROM.
    if (firstLine(disk + QStringLiteral("/device/type")) == "5")
        return DriveKind::CDROM;
    if (firstLine(disk + QStringLiteral("/removable")) == "1")
        return DriveKind::Removable;
    return DriveKind::Fixed;
}

QString labelOf(const DriveSources &src, const Mount &m, const QString &dev)
{
    QByteArray kernelName = toNativeName(QFileInfo(dev).fileName());
    // Without a device folder the kernel name comes from a /dev/ source, so /dev/sdb1 gives sdb1;
    // a source elsewhere has no label.
    if (dev.isEmpty()) {
        if (!m.source.startsWith("/dev/"))
            return QString();
        kernelName = m.source.mid(m.source.lastIndexOf('/') + 1);
    }
    const QByteArray folder = toNativeName(src.ByLabel);
    DIR *d = folder.isEmpty() ? nullptr : ::opendir(folder.constData());
    if (!d)
        return QString();
    QString label;
    while (const struct dirent *de = ::readdir(d)) {
        char target[4096];
        const QByteArray link = folder + '/' + de->d_name;
        // readlink does not terminate the text; it is taken by length. Entries that are not links,
        // such as "." and "..", give -1 and are skipped.
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        const QByteArray t(target, n);
        // Only the last part of the link's target is compared, so ../../sdb1 matches the kernel
        // name sdb1.
        if (t.mid(t.lastIndexOf('/') + 1) == kernelName) {
            // The first matching link gives the label, decoded from its escaped file name.
            label = fromNativeName(unescapeHex(de->d_name));
            break;
        }
    }
    ::closedir(d);
    return label;
}

} // namespace

void setDriveSources(const DriveSources &s)
{
    sourcesOverride() = s;
}

void resetDriveSources()
{
    sourcesOverride().reset();
}

QList<Drive> drives()
{
    const DriveSources src = sources();
    QList<Mount> mounts = realMounts(src.MountInfo);
    // Letters follow this order: /boot, /home and /mnt/usb become D, E and F whatever their order
    // in the mount table.
    std::stable_sort(mounts.begin(), mounts.end(), [](const Mount &a, const Mount &b) {
        // "/" first, then byte order.
        if ((a.point == "/") != (b.point == "/"))
            return a.point == "/";
        return a.point < b.point;
    });
    QList<Drive> out;
    char letter = 'D';
    for (const Mount &m : std::as_const(mounts)) {
        Drive d;
        if (m.point == "/") {
            d.Letter = u'C';
        } else if (letter > 'Z') {
            // Once Z is given out, the remaining mounts are left out of the list altogether.
            break;
        } else {
            d.Letter = QChar(letter++);
        }
        d.Root = fromNativeName(m.point);
        // A trailing slash makes prefix tests match whole folder names: /mnt/usb/ is no prefix of
        // /mnt/usb2/.
        if (!d.Root.endsWith(u'/'))
            d.Root += u'/';
        const QString dev = deviceFolder(src, m.devNo);
        d.Kind = kindOf(m, dev);
        d.Label = labelOf(src, m, dev);
        d.FsType = QString::fromLatin1(m.type);
        out.append(d);
    }
    return out;
}

bool driveByLetter(QChar letter, Drive &drive)
{
    const QChar up = letter.toUpper();
    // A and B pass this check, but no drive holds them, so they come out false.
    if (up < u'A' || up > u'Z')
        return false;
    for (const Drive &d : drives()) {
        if (d.Letter == up) {
            drive = d;
            return true;
        }
    }
    return false;
}

bool driveOfFolder(const QString &folder, Drive &drive)
{
    // Links are resolved here, and a folder that does not exist gives an empty path.
    QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty())
        return false;
    // The slash lets a folder that is itself a root match it: /mnt/usb becomes /mnt/usb/.
    if (!path.endsWith(u'/'))
        path += u'/';
    bool found = false;
    for (const Drive &d : drives()) {
        // The longest root wins: /home/x/ lies under both / and /home/, and /home/ is chosen.
        if (path.startsWith(d.Root) && (!found || d.Root.size() > drive.Root.size())) {
            drive = d;
            found = true;
        }
    }
    return found;
}

} // namespace platform
