#pragma once

#include <QByteArray>
#include <QString>

// Copying one file whole.
namespace platform {

// Copies the regular file Source (relative to the folder descriptor, or to
// the current folder with AT_FDCWD) to Target in blocks of BlockSize bytes.
// The copy appears under Target only once complete (platform::FileWriter):
// any read or write failure, a full disk included, gives false and leaves
// Target as it was. A FIFO or device is never opened. The copy then gets the
// source's modification time, cut to even seconds, and its permission bits
// (special bits left out).
bool copyFile(int sourceFolderFd, const QByteArray &source, const QString &target, qint64 blockSize);
// As copyFile, from a regular file already open for reading, from its start
// (the descriptor stays open).
bool copyOpenFile(int sourceFd, const QString &target, qint64 blockSize);
// As copyFile, to the entry `target` (one name) of the folder open as
// targetFolderFd, which is never followed: a link or anything but a regular
// file in its place stays, and the copy fails (FileWriter::openIn).
bool copyFileInto(int sourceFolderFd, const QByteArray &source, int targetFolderFd, const QByteArray &target,
                  qint64 blockSize);

} // namespace platform
