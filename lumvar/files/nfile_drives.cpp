/*
 * Lists drives of the chosen kinds and tells whether a drive letter exists and what kind it is.
 * The platform's drive kinds map onto TDriveType by their numbers.
 */
#include "lumvar/files/nfile.h"

#include "platform/os/drives.h"

namespace {

// A letter's kind; dtNoDrive where the scheme has no such drive.
TDriveType kindOfLetter(QChar letter)
{
    platform::Drive d;
    if (!platform::driveByLetter(letter, d))
        return dtNoDrive;
    return TDriveType(int(d.Kind));
}

bool isLatinLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

void NFile::DriveList(const TDriveTypes &DriveTypes, TStringList &sl) const
{
    sl.clear();
    for (const platform::Drive &d : platform::drives()) {
        if (!DriveTypes.contains(TDriveType(int(d.Kind))))
            continue;
        sl.append(d.Label.isEmpty() ? d.Root : QStringLiteral("%1 [%2]").arg(d.Root, d.Label));
    }
}

bool NFile::DiskExists(QChar Disk) const
{
    TDriveType kind = dtUnknown;
    return DiskExists(Disk, kind);
}

bool NFile::DiskExists(QChar Disk, QString &DriveType) const
{
    static const char *const names[] = {"Unknown", "NoDrive", "Floppy", "Fixed", "Network", "CDROM", "RAM"};
    TDriveType kind = dtUnknown;
    const bool exists = DiskExists(Disk, kind);
    if (isLatinLetter(Disk))
        DriveType = QString::fromLatin1(names[kind >= dtUnknown && kind <= dtRAM ? kind : dtUnknown]);
    return exists;
}

bool NFile::DiskExists(QChar Disk, TDriveType &DriveType) const
{
    if (!isLatinLetter(Disk))
        return false;
    DriveType = kindOfLetter(Disk.toUpper());
    // Only floppy to RAM count as present, so dtUnknown and dtNoDrive return false while still
    // being reported in DriveType. The letter is upper-cased first, so 'c' and 'C' are the same
    // drive.
    return DriveType >= dtFloppy && DriveType <= dtRAM;
}
