#pragma once

#include "lumvar/files/nstringlist.h"

#include <QString>

// Key=value lines held in a string list, reached as Lumvar->FI.
//
// A setting is a line that starts with its identifier (any letter case)
// directly followed by "="; the value is the rest of the line as it stands,
// nothing trimmed. The first such line wins; other lines are kept and ignored.
class NFileIni
{
public:
    // The first line of Ident, else Default (cut down to the line count).
    int IndexOf(const TStringList &sl, const QString &Ident, int Default) const;
    bool ValueExists(const TStringList &sl, const QString &Ident) const;
    QString ReadString(const TStringList &sl, const QString &Ident, const QString &Default) const;
    // Index gets the line of Ident or -1.
    QString ReadString(const TStringList &sl, int &Index, const QString &Ident, const QString &Default) const;
    // Decimal, or hexadecimal after "$", "0x" or "0X"; Default when unreadable.
    int ReadInteger(const TStringList &sl, const QString &Ident, int Default) const;
    // Any integer but 0 is true.
    bool ReadBool(const TStringList &sl, const QString &Ident, bool Default) const;
    // Read by NNumber::StrToFloat, so a value it cannot read is reported and
    // gives 0; an absent setting gives Default unchanged.
    double ReadFloat(const TStringList &sl, const QString &Ident, double Default) const;

    QString Strings(const QString &Ident, const QString &Value) const;
    // An existing setting keeps its line; a new one is appended.
    void WriteString(TStringList &sl, const QString &Ident, const QString &Value) const;
    void WriteInteger(TStringList &sl, const QString &Ident, int Value) const;
    // "0" or "1".
    void WriteBool(TStringList &sl, const QString &Ident, bool Value) const;
    // Up to 15 significant digits with the user's decimal separator.
    void WriteFloat(TStringList &sl, const QString &Ident, double Value) const;
};
