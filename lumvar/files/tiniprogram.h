#pragma once

#include "lumvar/files/nstringlist.h"

#include <QString>

// The program's own settings file, "Программа.ini" beside the executable,
// kept in memory. Reads may reload the file first (Load) and writes may save
// it after (Save); without Load, reads see unsaved writes, with it they are lost.
class TIniProgram
{
public:
    TIniProgram();
    virtual ~TIniProgram();
    TIniProgram(const TIniProgram &) = delete;
    TIniProgram &operator=(const TIniProgram &) = delete;

    const QString &FileName() const { return f; }

    int IndexOf(const QString &Ident, int Default, bool Load);
    // Never reloads.
    bool ValueExists(const QString &Ident) const;
    QString ReadString(const QString &Ident, const QString &Default, bool Load);
    QString ReadString(int &Index, const QString &Ident, const QString &Default, bool Load);
    int ReadInteger(const QString &Ident, int Default, bool Load);
    bool ReadBool(const QString &Ident, bool Default, bool Load);
    double ReadFloat(const QString &Ident, double Default, bool Load);

    QString Strings(const QString &Ident, const QString &Value) const;
    void WriteString(const QString &Ident, const QString &Value, bool Save);
    void WriteInteger(const QString &Ident, int Value, bool Save);
    void WriteBool(const QString &Ident, bool Value, bool Save);
    void WriteFloat(const QString &Ident, double Value, bool Save);

    // Rebuilding the file in a fixed order: TmpAddAppTitle, one TmpAdd per
    // setting in file order, then TmpRev(true) leaves the header line and
    // exactly those settings.
    void TmpAddAppTitle();
    // Ident with its value in sl as it stands, or Default.
    void TmpAdd(const QString &Ident, const QString &Default);
    void TmpRev(bool Save);

    TStringList sl;
    TStringList sl_tmp;

private:
    void LoadIf(bool Load);
    void SaveIf(bool Save) const;

    QString f;
};

// Created by the library's start-up, freed by its shut-down.
extern TIniProgram *IniProgram;
