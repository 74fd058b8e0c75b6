#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A folder at the top of a drive whose content someone else may have laid
// out (a removable drive that was in another machine). It is held open, and
// nothing in it is reached through a link: the folder and the files named in
// it must be a real folder and regular files on the drive's own file system,
// so that no read or write there leads off the drive.
namespace platform {

class DriveFolder
{
public:
    enum class Entry {
        Missing,
        File,    // a regular file of the drive
        Foreign, // a link, a folder, a device, or a file of another file system
    };

    // The folder `name` (one name) right in the drive's root folder `root`;
    // not valid when it is missing, a link, no folder, or on another file
    // system than the root.
    DriveFolder(const QString &root, const QString &name);
    ~DriveFolder();
    DriveFolder(const DriveFolder &) = delete;
    DriveFolder &operator=(const DriveFolder &) = delete;

    bool isValid() const { return m_fd >= 0; }
    // What `name` (one name) is in the folder; a File's size goes to `size`.
    Entry entry(const QString &name, qint64 *size = nullptr) const;
    // At most `max` bytes from the start of the File `name`.
    bool read(const QString &name, qint64 max, QByteArray &bytes) const;
    // The File `name` over `target` (platform::copyFile).
    bool copyOut(const QString &name, const QString &target, qint64 blockSize) const;
    // The file `source` over `name`, which must be missing or a File: it is
    // replaced whole (platform::copyFileInto), never followed.
    bool copyIn(const QString &source, const QString &name, qint64 blockSize) const;

private:
    // A descriptor of the File `name`, or -1.
    int openFile(const QString &name) const;

    int m_fd = -1;
    quint64 m_device = 0;
};

} // namespace platform
