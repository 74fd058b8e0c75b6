#pragma once

#include "lumvar/datetime/tdatetime.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// Drive kinds, numbered as the system reports them for a drive root.
enum TDriveType : int {
    dtUnknown = 0,
    dtNoDrive = 1,
    dtFloppy = 2,
    dtFixed = 3,
    dtNetwork = 4,
    dtCDROM = 5,
    dtRAM = 6
};
using TDriveTypes = QSet<TDriveType>;

using TStringList = QStringList;

using TProcedureStr = std::function<void(const QString &Str)>;

// A directory entry as the system's find functions give it; the size comes
// in two 32-bit halves. There are no short (8.3) names here.
struct TWin32FindData
{
    quint32 dwFileAttributes = 0;
    quint32 nFileSizeHigh = 0;
    quint32 nFileSizeLow = 0;
    QString cFileName;
    QString cAlternateFileName;
};

namespace platform {
class FolderHandle;
}

// Files, folders, paths and URLs, reached as Lumvar->F.
class NFile
{
public:
    // --- Names and folders ---------------------------------------------------
    // With Slash, Delim is appended unless it is the last character already;
    // without, one trailing '\\' or '/' goes. An empty Dir stays empty.
    void DirSlash(QString &Dir, QChar Delim, bool Slash) const;
    // True when the attribute word has the directory flag (16).
    bool Directory(int Attr) const;

    QString ProgramDirName(bool FullDir) const;
    QString ProgramExeName(bool FullDir, bool Ext) const;
    QString ExtractFileName(const QString &FileName, bool Ext) const;
    QString ExtractFilePath(const QString &FileName, bool FullDir) const;
    QString ExtractFileExt(const QString &FileName, bool Point) const;
    QString FileNameAbsolute(const QString &f, const QString &f_base) const;
    QString FileNameRelative(const QString &f, const QString &f_base) const;
    QString DiskFileName(const QString &f) const;
    QString FormatFileName(const QString &FileName, QChar Null) const;
    QString SaveDialog(const QString &f, const QString &ext) const;
    QString SpecialPath(quint16 CSIDL) const;

    // Placing names beside the executable.
    QString ProgramFileName(const QString &FileName) const;

    // --- Entering a folder -------------------------------------------------
    // Makes Dir the process's current folder; with sms, a folder that cannot
    // be entered is reported through the message dialog.
    bool ChDir(const QString &Dir, bool sms) const;
    // Enters a folder already opened (an invalid handle cannot be entered);
    // Dir is only the name the notice shows.
    bool ChDir(const platform::FolderHandle &Folder, QStringView Dir, bool sms) const;

    // --- Folder trees, copies and drives -------------------------------------
    // The tree walkers enter folders by descriptor and leave the current
    // folder alone; links to folders are never entered, FIFOs and devices
    // never opened, kernel pseudo file systems never walked.

    // Creates every missing folder of the chain; true only if Dir itself did
    // not exist and was created now.
    bool CreateDir(const QString &Dir) const;
    // CreateDir of the file's folder.
    bool CreateDirF(const QString &FileName) const;
    // Removes the folder with everything in it, links inside as links, never
    // crossing into another mounted file system; false when anything stayed.
    // The root folder, the home folder and a link to a folder are refused.
    bool RemoveDir(const QString &Dir) const;
    // True only for a complete copy; a failed one leaves NewFile as it was.
    // The copy gets OldFile's modification time (to two seconds) and
    // permission bits; NewFile's folder chain is created.
    bool FileCopy(const QString &OldFile, const QString &NewFile) const;
    // Copies the tree OldDir into NewDir as NewDir/<last name of OldDir>/.
    // A target inside the source copies nothing.
    void DirCopy(const QString &OldDir, const QString &NewDir) const;
    // Lines listing the files matching the mask, optionally in the whole tree.
    QString FileSystem(const QString &Dir, const QString &FileName, bool Tree, bool WriteDir,
                       bool WriteAlternateFileName, bool WriteSize, bool WriteTime) const;
    bool DirFileExists(const QString &Dir, const QString &FileName, bool Tree) const;
    // The empty leaf folders of the tree, in the order their walks finish;
    // Proc hears the folder being walked at most every 500 ms.
    void DirNullList(const QString &Dir, TStringList &sl, const TProcedureStr &Proc = nullptr) const;
    // -1 when there is no such file.
    qint64 FileSize(const QString &FileName) const;
    qint64 FileSizeFD(const TWin32FindData &FindData) const;
    // Local modification time to two seconds; 0 when there is no such file.
    TDateTime FileAgeDT(const QString &FileName) const;
    // Drives (platform/os/drives.h) of the given kinds, as their root with
    // " [label]" when they have one, in letter order.
    void DriveList(const TDriveTypes &DriveTypes, TStringList &sl) const;
    bool DiskExists(QChar Disk) const;
    bool DiskExists(QChar Disk, QString &DriveType) const;
    bool DiskExists(QChar Disk, TDriveType &DriveType) const;
    // --- URLs ----------------------------------------------------------------
    // Save the resource behind URL to f, creating f's folders; a transfer that
    // breaks off gives false and leaves f as it was. The first saves whatever
    // the server answers, error pages included; the second only a successful
    // response.
    bool URLDownLoad1(const QString &URL, const QString &f) const;
    bool URLDownLoad2(const QString &URL, const QString &f) const;
    // Decodes the percent-encoded ASCII and Cyrillic characters (upper-case
    // hexadecimal only).
    QString URLFormat(const QString &URL) const;
    // A file name beside the executable for URL, completed with site when it
    // is relative (URL keeps the completed form); f gets the name relative to
    // the executable's folder, f0 appended. The name never leaves that folder.
    QString URLtoFileName(const QString &site, QString &URL, QString &f, const QString &f0) const;
    QString URLtoFileName(const QString &URL, const QString &f0) const;
};
