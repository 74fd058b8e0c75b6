/*
 * Implements the NString text helpers: case conversion over ranges, code-page and #code
 * conversion, colour names and hex, substring copying, padding, trimming and pattern replacement.
 * Searches that ignore case run on lowered copies that keep the length of the text, so a position
 * found in a copy also indexes the original string. StringReplace does the replacing for
 * SymbolDelete and Utf8ToAnsiSym, and SamePos does the name lookup in StrToColor. Positions in the
 * interface are 1-based, and values below 1 count as 1.
 */
#include "lumvar/text/nnumber.h"
#include "lumvar/text/nstring.h"

#include <algorithm>

namespace {

struct ColorName
{
    TColor value;
    const char *name;
};

// Values use the TColor layout 0x00BBGGRR, so "red" holds 0x0000FF. StrToColor takes the first row
// that SamePos matches, so a partial name such as "re" already matches "green" before "red" is
// reached.
const ColorName ColorNames[] = {
    {0x000000, "black"},  {0x000080, "maroon"},  {0x008000, "green"}, {0x008080, "olive"},
    {0x800000, "navy"},   {0x800080, "purple"},  {0x808000, "teal"},  {0x808080, "gray"},
    {0xC0C0C0, "silver"}, {0x0000FF, "red"},     {0x00FF00, "lime"},  {0x00FFFF, "yellow"},
    {0xFF0000, "blue"},   {0xFF00FF, "fuchsia"}, {0xFFFF00, "aqua"},  {0xFFFFFF, "white"},
};

// Code page 866 value -> code page 1251 value for the Russian letters; 0 when unlisted.
char16_t consoleToWindows(char16_t c)
{
    // Two ranges move by fixed offsets and three single values are listed. A 0 result tells the
    // caller to keep the character. The values are compared as raw code units, so only characters
    // that hold code-page byte values change, never Unicode Cyrillic.
    if (c >= 0x80 && c <= 0xAF)
        return c + 0x40;
    if (c >= 0xE0 && c <= 0xEF)
        return c + 0x10;
    switch (c) {
    case 0xF0:
        return 0xA8;
    case 0xF1:
        return 0xB8;
    case 0xF8:
        return 0xB0;
    default:
        return 0;
    }
}

char16_t windowsToConsole(char16_t c)
{
    // Undoes consoleToWindows over the same two ranges and three values, so StrToCmd followed by
    // CmdToStr gives back any listed character unchanged.
    if (c >= 0xC0 && c <= 0xEF)
        return c - 0x40;
    if (c >= 0xF0 && c <= 0xFF)
        return c - 0x10;
    switch (c) {
    case 0xA8:
        return 0xF0;
    case 0xB8:
        return 0xF1;
    case 0xB0:
        return 0xF8;
    default:
        return 0;
    }
}

// Per code unit, so the length never changes (a whole-string mapping may
// turn one character into two, which would put the search copy of
// StringReplace out of step with its text).
QString lowerKeepLength(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        c = c.toLower();
    return r;
}

QString upperKeepLength(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        c = c.toUpper();
    return r;
}

QString convertRange(const QString &s, int i1, int i2, QString (*convert)(const QString &))
{
    // Clamps both bounds, then rebuilds the string as head + converted middle + tail. For example,
    // i1 2 and i2 0 on "abcd" give to = 4, so "bcd" is converted. If from lies past the end or
    // past to, s comes back unchanged.
    const qsizetype len = s.size();
    const qsizetype from = i1 < 1 ? 1 : i1;
    const qsizetype to = (i2 < 1 || i2 > len) ? len : i2;
    if (from > len || from > to)
        return s;
    return s.left(from - 1) + convert(s.mid(from - 1, to - from + 1)) + s.mid(to);
}

} // namespace

QString NString::AnsiLowerCase(const QString &s, int i1, int i2) const
{
    return convertRange(s, i1, i2, lowerKeepLength);
}

QString NString::AnsiUpperCase(const QString &s, int i1, int i2) const
{
    return convertRange(s, i1, i2, upperKeepLength);
}

QString NString::CmdToStr(const QString &s) const
{
    QString r = s;
    for (QChar &c : r) {
        if (const char16_t m = consoleToWindows(c.unicode()))
            c = QChar(m);
    }
    return r;
}

QString NString::StrToCmd(const QString &s) const
{
    QString r = s;
    for (QChar &c : r) {
        if (const char16_t m = windowsToConsole(c.unicode()))
            c = QChar(m);
    }
    return r;
}

QString NString::CodeToStr(const QString &s) const
{
    QString r;
    // Each '#' starts a code that runs to the next '#' or to the end. Only the low 16 bits are
    // kept, so "#65#66" gives "AB" and a code of 65601 also gives 'A'.
    qsizetype hash = s.indexOf(u'#');
    while (hash >= 0) {
        const qsizetype next = s.indexOf(u'#', hash + 1);
        const qsizetype end = next < 0 ? s.size() : next;
        const qint64 code = NNumber().StrToInt(s.mid(hash + 1, end - hash - 1));
        r += QChar(static_cast<char16_t>(static_cast<quint64>(code) & 0xFFFF));
        hash = next;
    }
    return r;
}

QString NString::StrToCode(const QString &s, quint8 len) const
{
    QString r;
    // The decimal value is padded with '0' to len digits but never cut. With len 3, "AB" gives
    // "#065#066".
    for (QChar c : s)
        r += u'#' + QString::number(c.unicode()).rightJustified(len, u'0');
    return r;
}

QString NString::ColorToStr(TColor Color, bool Text, const QString &Prefix, bool RGB) const
{
    if (Text) {
        for (const ColorName &row : ColorNames) {
            if (row.value == Color)
                return QString::fromLatin1(row.name);
        }
    }
    // hex2 prints one byte. The RGB form reads the bytes from the lowest up, so 0x0000FF gives
    // "FF0000". The plain form prints the value as it is: "0000FF".
    auto hex2 = [](unsigned v) { return QString::number(v & 0xFF, 16).toUpper().rightJustified(2, u'0'); };
    if (RGB)
        return Prefix + hex2(Color) + hex2(Color >> 8) + hex2(Color >> 16);
    return Prefix + QString::number(Color, 16).toUpper().rightJustified(6, u'0');
}

TColor NString::StrToColor(const QString &s, bool RGB) const
{
    const QString lower = lowerKeepLength(s);
    for (const ColorName &row : ColorNames) {
        if (SamePos(QString::fromLatin1(row.name), lower))
            return row.value;
    }
    // Short input is padded with '0' on the left and long input keeps its last six characters, so
    // "#ff8000" is read as "ff8000". With RGB the first pair goes to the low byte, giving
    // 0x0080FF; without RGB it gives 0xFF8000.
    const QString hex = lower.rightJustified(6, u'0').right(6);
    const TColor p1 = static_cast<TColor>(NNumber().SystemNum16to10(hex.mid(0, 2)) & 0xFF);
    const TColor p2 = static_cast<TColor>(NNumber().SystemNum16to10(hex.mid(2, 2)) & 0xFF);
    const TColor p3 = static_cast<TColor>(NNumber().SystemNum16to10(hex.mid(4, 2)) & 0xFF);
    return RGB ? p1 | (p2 << 8) | (p3 << 16) : p3 | (p2 << 8) | (p1 << 16);
}

QString NString::CopyDelete(QString &s, QChar c) const
{
    const qsizetype p = s.indexOf(c);
    if (p < 0) {
        QString r = s;
        s.clear();
        return r;
    }
    QString r = s.left(p);
    s.remove(0, p + 1);
    return r;
}

QString NString::CopyI(const QString &s, int index1, int index2) const
{
    // count is computed in 64 bits so that index2 - index1 + 1 cannot overflow int. Indexes 2 and
    // 4 of "abcdef" give start 2, count 3, "bcd".
    const qint64 count = qint64(index2) - qint64(index1) + 1;
    const qsizetype start = index1 < 1 ? 1 : index1;
    if (count < 1 || start > s.size())
        return QString();
    return s.mid(start - 1, static_cast<qsizetype>(std::min<qint64>(count, s.size())));
}

void NString::DeleteInsert(const QString &Substr, QString &S, int Index, int Len) const
{
    // Padding S to Index characters makes position Index exist, so the insert point Index - 1
    // always lies inside the string.
    const qsizetype at = Index < 1 ? 1 : Index;
    if (S.size() < at)
        S += QString(at - S.size(), u' ');
    if (Len > 0)
        S.remove(at - 1, Len);
    S.insert(at - 1, Substr);
}

QString NString::Palindrome(const QString &s) const
{
    QString r = s;
    std::reverse(r.begin(), r.end());
    return r;
}

int NString::PosN(int Index, const QString &Substr, const QString &S) const
{
    if (Substr.isEmpty())
        return 0;
    const qsizetype from = Index < 1 ? 0 : Index - 1;
    if (from >= S.size())
        return 0;
    // indexOf returns -1 when Substr is absent, and the + 1 turns that into 0.
    return static_cast<int>(S.indexOf(Substr, from) + 1);
}

bool NString::RegistrCharLower(QChar c) const
{
    const char16_t u = c.unicode();
    // The Unicode blocks а..я and А..Я do not include ё or Ё, which is why both are tested
    // separately.
    return (u >= u'a' && u <= u'z') || (u >= u'а' && u <= u'я') || u == u'ё';
}

bool NString::RegistrCharUpper(QChar c) const
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'А' && u <= u'Я') || u == u'Ё';
}

// True as soon as any one character is lower case, so mixed text counts as both lower and upper.
bool NString::RegistrStringLower(const QString &s) const
{
    return std::any_of(s.begin(), s.end(), [this](QChar c) { return RegistrCharLower(c); });
}

bool NString::RegistrStringUpper(const QString &s) const
{
    // StringReplace relies on this to choose the upper-case replacement when even one capital
    // appears in the match.
    return std::any_of(s.begin(), s.end(), [this](QChar c) { return RegistrCharUpper(c); });
}

bool NString::SamePos(const QString &s0, const QString &s1) const
{
    const QString a = lowerKeepLength(s0);
    const QString b = lowerKeepLength(s1);
    // Equal texts, including two empty ones, match here first. After that an empty side never
    // matches, because every string contains "".
    if (a == b)
        return true;
    if (a.isEmpty() || b.isEmpty())
        return false;
    return a.contains(b) || b.contains(a);
}

QString NString::StringLength(const QString &s, int len, QChar c, TAlignment Align) const
{
    const qsizetype missing = len - s.size();
    if (missing <= 0)
        return s;
    switch (Align) {
    case taLeftJustify:
        return s + QString(missing, c);
    case taRightJustify:
        return QString(missing, c) + s;
    case taCenter: {
        // Each side gets (missing + 1) / 2 fill characters, so an odd gap adds one extra: "ab"
        // padded to 5 with '*' gives "**ab**".
        const QString side((missing + 1) / 2, c);
        return side + s + side;
    }
    }
    return s;
}

QString NString::StringReplace(const QString &s, const QString &OldPattern, const QString &NewPattern, bool RegOld,
                               bool RegNew) const
{
    // With an empty pattern indexOf would find a match at from on every pass and the loop would
    // never advance.
    if (OldPattern.isEmpty() || s.isEmpty())
        return s;
    // Matches are found in the lowered copy, but the kept pieces and the matched text are taken
    // from s at the same positions. For example, "Abc abc" with "abc" replaced by "x" and both
    // flags false gives "X x".
    const QString text = RegOld ? s : lowerKeepLength(s);
    const QString pattern = RegOld ? OldPattern : lowerKeepLength(OldPattern);
    QString upper;
    QString lower;
    if (!RegNew) {
        upper = upperKeepLength(NewPattern);
        lower = lowerKeepLength(NewPattern);
    }
    QString r;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(pattern, from);
        if (at < 0)
            break;
        r += QStringView(s).mid(from, at - from);
        if (RegNew)
            r += NewPattern;
        else
            r += RegistrStringUpper(s.mid(at, OldPattern.size())) ? upper : lower;
        // The search resumes after the whole match, so matches never overlap and text already
        // inserted is never searched again.
        from = at + OldPattern.size();
    }
    r += QStringView(s).mid(from);
    return r;
}

QString NString::SymbolDelete(const QString &s, const QString &symbol) const
{
    return StringReplace(s, symbol, QString(), false, false);
}

QString NString::TrimLeftSym(const QString &s, QChar sym) const
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == sym)
        ++i;
    return s.mid(i);
}

QString NString::TrimRightSym(const QString &s, QChar sym) const
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == sym)
        --n;
    return s.left(n);
}

QString NString::TrimSym(const QString &s, QChar sym) const
{
    return TrimRightSym(TrimLeftSym(s, sym), sym);
}

QString NString::Utf8ToAnsiSym(const QString &s) const
{
    static const struct
    {
        const char16_t *text;
        const char16_t *replacement;
    } entities[] = {
        {u"&amp;", u"&"},         {u"&lt;", u"<"},          {u"&gt;", u">"},        {u"&ndash;", u"\u2013"},
        {u"&minus;", u"-"},       {u"&mdash;", u"\u2014"},  {u"&deg;", u"\u00B0"},  {u"&sect;", u"\u00A7"},
        {u"&hellip;", u"\u2026"}, {u"&thinsp;", u"\u00A0"}, {u"&nbsp;", u"\u00A0"}, {u"\u0432\u0402\u2030", u"\u00A0"},
    };
    // Rows are applied in order with case ignored, so "&AMP;" also becomes "&". Because "&amp;" is
    // handled first, "&amp;lt;" ends as "<".
    QString r = s;
    for (const auto &e : entities)
        r = StringReplace(r, QString::fromUtf16(e.text), QString::fromUtf16(e.replacement), false, false);
    return r;
}
