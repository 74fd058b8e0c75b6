#pragma once

#include <QString>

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
};
