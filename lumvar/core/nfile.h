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

    // Placing names beside the executable.
    QString ProgramFileName(const QString &FileName) const;
};
