#pragma once

#include <QString>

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
