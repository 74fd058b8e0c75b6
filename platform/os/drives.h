#pragma once

#include <QChar>
#include <QList>
#include <QString>

// Drive letters on a system without them.
//
// The drives are the mounted real file systems, from the mount table
// (/proc/self/mountinfo). Left out: kernel pseudo file systems (proc, sysfs,
// cgroup, devpts, ...), overlays, squashfs images and autofs triggers, mounts
// below /proc, /sys, /dev, /run (but /run/media), /snap and the container
// stores under /var/lib, mounts of a single file, and a file system mounted
// again at a second place (only its first mount point counts). Where two
// mounts share a mount point, the later one is what is seen.
//
// Letters: "/" is C; the others follow in the byte order of their mount
// points as D, E, ... Z; past Z a drive has no letter. A and B stay unused.
// Letters therefore move when a drive is mounted before others in that order.
//
// Root: the mount point ending with "/" ("/" for C).
// Kind, numbered as the library's TDriveType: network file systems (nfs, cifs,
// sshfs, ...) Network; tmpfs and ramfs RAM; iso9660 and udf, or a block device
// of SCSI type 5, CDROM; a block device (or the disk of a partition) with the
// removable flag set Removable; anything else Fixed.
// Label: the file system's label, from the links in /dev/disk/by-label that
// name the mount's block device; empty when it has none.
namespace platform {

enum class DriveKind : int {
    Unknown = 0,
    NoDrive = 1,
    Removable = 2,
    Fixed = 3,
    Network = 4,
    CDROM = 5,
    RAM = 6,
};

struct Drive
{
    QChar Letter; // 'C' ... 'Z'
    QString Root; // the mount point, ending with "/"
    DriveKind Kind = DriveKind::Unknown;
    QString Label;  // empty when the file system has none
    QString FsType; // as the mount table gives it
};

// Where the facts come from. Tests point them at fixtures: a mount table in
// mountinfo format, a folder laid out like /sys/dev/block (an entry
// "major:minor" per block device, a folder or a link to one, holding
// "removable" and "device/type"; a partition holds "partition" and sits in
// its disk's folder) and one laid out like /dev/disk/by-label (links named
// after labels, \xHH escapes as udev writes them, pointing at ../../<device>).
struct DriveSources
{
    QString MountInfo = QStringLiteral("/proc/self/mountinfo");
    QString DevBlock = QStringLiteral("/sys/dev/block");
    QString ByLabel = QStringLiteral("/dev/disk/by-label");
};

// Test seam: the sources until resetDriveSources().
void setDriveSources(const DriveSources &sources);
void resetDriveSources();

// The drives in letter order, read afresh from the sources on each call.
QList<Drive> drives();
// The drive with that letter (small letters too); false when there is none.
bool driveByLetter(QChar letter, Drive &drive);
// The drive a folder lies on: the one whose root is the longest prefix of the
// folder's absolute name, links in it resolved; false when none is.
bool driveOfFolder(const QString &folder, Drive &drive);

} // namespace platform
