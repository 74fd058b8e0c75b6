/*
 * Reads and writes key=value settings held in a caller's string list, with no state of its own.
 * IndexOf finds the first line whose identifier matches in any letter case, and every read and
 * write goes through it. Reads take the text from ReadString and then parse it: ReadInteger with
 * readInteger, ReadBool through ReadInteger, ReadFloat with NNumber. Writes turn the value into
 * text, and WriteString either overwrites the found line or appends a new one.
 */
#include "lumvar/files/nfileini.h"

#include "lumvar/text/nnumber.h"
#include "platform/os/locale.h"

namespace {

// Letters count only in base 16: for base 10, 'a' gives 10, which fails d < base, so the result is
// -1.
int digitOf(QChar c, int base)
{
    const char16_t u = c.unicode();
    int d = -1;
    if (u >= u'0' && u <= u'9')
        d = u - u'0';
    else if (u >= u'a' && u <= u'f')
        d = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        d = u - u'A' + 10;
    return d < base ? d : -1;
}

// An optional sign, then decimal digits or "$" and hexadecimal digits, and
// nothing else. Hexadecimal takes any 32-bit pattern, so a colour written as
// $FFFFFFFF reads back as -1 rather than failing.
bool readInteger(const QString &s, int &value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+')) {
        negative = s.at(i) == u'-';
        ++i;
    }
    const bool hex = i < s.size() && s.at(i) == u'$';
    if (hex)
        ++i;
    // Empty text, a lone sign or a lone "$" (for example "-" or "$") is unreadable.
    if (i == s.size())
        return false;
    const int base = hex ? 16 : 10;
    // A negative decimal may reach 2147483648, so "-2147483648" reads as the int minimum. Checking
    // after each digit keeps v below 2^32 before the next multiply, so the quint64 never
    // overflows.
    const quint64 limit = hex ? 0xFFFFFFFFu : negative ? 2147483648u : 2147483647u;
    quint64 v = 0;
    for (; i < s.size(); ++i) {
        const int d = digitOf(s.at(i), base);
        if (d < 0)
            return false;
        v = v * quint64(base) + quint64(d);
        if (v > limit)
            return false;
    }
    // Negating in 32-bit unsigned gives the two's complement pattern: "-1" becomes 0xFFFFFFFF,
    // which is -1 as an int, and "$FFFFFFFF" gives the same value.
    quint32 bits = quint32(v);
    if (negative)
        bits = 0u - bits;
    value = int(bits);
    return true;
}

} // namespace

int NFileIni::IndexOf(const TStringList &sl, const QString &Ident, int Default) const
{
    // A Default past the end is cut to the line count, so WriteString's Default of sl.size() means
    // "append". A Default of -1 stays -1.
    if (sl.size() < Default)
        Default = int(sl.size());
    // Both sides lowered at the identifier's own length, so that the value
    // always starts right after its "=" even where lowering changes a length.
    const qsizetype n = Ident.size();
    const QString ident = Ident.toLower();
    for (qsizetype i = 0; i < sl.size(); ++i) {
        const QString &line = sl.at(i);
        if (line.size() > n && line.at(n) == u'=' && line.left(n).toLower() == ident)
            return int(i);
    }
    return Default;
}

bool NFileIni::ValueExists(const TStringList &sl, const QString &Ident) const
{
    return IndexOf(sl, Ident, -1) >= 0;
}

QString NFileIni::ReadString(const TStringList &sl, const QString &Ident, const QString &Default) const
{
    int index = -1;
    return ReadString(sl, index, Ident, Default);
}

QString NFileIni::ReadString(const TStringList &sl, int &Index, const QString &Ident, const QString &Default) const
{
    Index = IndexOf(sl, Ident, -1);
    if (Index < 0)
        return Default;
    // The value starts after the identifier and its "=", at the same position n that IndexOf
    // checked.
    return sl.at(Index).mid(Ident.size() + 1);
}

int NFileIni::ReadInteger(const TStringList &sl, const QString &Ident, int Default) const
{
    // Default travels as its decimal text, so an absent setting parses back to Default. For
    // example, "0x1F" becomes "$1F" and reads as 31. A bare "0x" is left as it is and fails on the
    // 'x'.
    QString s = ReadString(sl, Ident, QString::number(Default));
    if (s.size() > 2 && (s.startsWith(QLatin1String("0x")) || s.startsWith(QLatin1String("0X"))))
        s.replace(0, 2, u'$');
    int value = 0;
    return readInteger(s, value) ? value : Default;
}

bool NFileIni::ReadBool(const TStringList &sl, const QString &Ident, bool Default) const
{
    // Default goes in as 1 or 0. Any readable non-zero value, such as "2" or "-1", is true.
    return ReadInteger(sl, Ident, Default ? 1 : 0) != 0;
}

double NFileIni::ReadFloat(const TStringList &sl, const QString &Ident, double Default) const
{
    // An absent setting gives Default itself: a trip through its 15-digit
    // text would change a value such as 1/3 and turn NaN into 0.
    int index = -1;
    const QString s = ReadString(sl, index, Ident, QString());
    if (index < 0)
        return Default;
    return NNumber().StrToFloat(s);
}

QString NFileIni::Strings(const QString &Ident, const QString &Value) const
{
    return Ident + u'=' + Value;
}

void NFileIni::WriteString(TStringList &sl, const QString &Ident, const QString &Value) const
{
    // An absent identifier gives index == sl.size(), so the loop adds exactly one empty line for
    // Strings to fill.
    const int index = IndexOf(sl, Ident, int(sl.size()));
    while (sl.size() <= index)
        sl.append(QString());
    sl[index] = Strings(Ident, Value);
}

void NFileIni::WriteInteger(TStringList &sl, const QString &Ident, int Value) const
{
    WriteString(sl, Ident, QString::number(Value));
}

void NFileIni::WriteBool(TStringList &sl, const QString &Ident, bool Value) const
{
    WriteString(sl, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void NFileIni::WriteFloat(TStringList &sl, const QString &Ident, double Value) const
{
    WriteString(sl, Ident, platform::formatGeneral(Value));
}
