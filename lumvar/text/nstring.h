#pragma once

#include <QChar>
#include <QString>

#include <bitset>

// A set of 8-bit character codes.
using TSysCharSet = std::bitset<256>;

// Code units above 255 are not members: only the low byte would make 'Ю' a
// '.' and 'а' a '0'.
inline bool charInSet(QChar c, const TSysCharSet &set)
{
    return c.unicode() <= 0xFF && set.test(c.unicode());
}

// A colour laid out as 0x00BBGGRR.
using TColor = quint32;

enum TAlignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

// The class of a character: Cyrillic, Latin, digit, anything else.
enum TTranslit { Ru = 0, En = 1, Num = 2, Sym = 3 };

// String utilities and Russian words, reached as Lumvar->S.
class NString
{
public:
    // --- Basic element helpers ---------------------------------------------
    // Field `index` (from 1; 0 counts as 1) of a list separated by c.
    QString CopyN(const QString &s, quint8 index, QChar c) const;
    // Character i (from 1; below 1 counts as 1) of s, or c past the end.
    QChar SymbolChar(const QString &s, int i, QChar c) const;

    // --- String utilities --------------------------------------------------
    // Letters in the case tests are A-Z, А-Я, Ё and a-z, а-я, ё only.
    // Characters i1..i2 (from 1) converted; i1 below 1 counts as 1, i2 below 1
    // or past the end as the end. i1 > i2 gives s unchanged.
    QString AnsiLowerCase(const QString &s, int i1, int i2) const;
    QString AnsiUpperCase(const QString &s, int i1, int i2) const;
    // Russian letters, ° and Ё/ё between code page 866 and 1251 values.
    QString CmdToStr(const QString &s) const;
    QString StrToCmd(const QString &s) const;
    // "#65#66" <-> "AB"; text before the first '#' is ignored.
    QString CodeToStr(const QString &s) const;
    QString StrToCode(const QString &s, quint8 len) const;
    // A name of the 16-colour table when Text and the colour is in it; else
    // hexadecimal after Prefix, as RRGGBB when RGB, else as the BBGGRR value.
    QString ColorToStr(TColor Color, bool Text, const QString &Prefix, bool RGB) const;
    // The first table name that SamePos matches, else six hex digits read
    // as RRGGBB (RGB) or BBGGRR.
    TColor StrToColor(const QString &s, bool RGB) const;
    // The text before the first c; s loses it and the c (all of s if no c).
    QString CopyDelete(QString &s, QChar c) const;
    QString CopyI(const QString &s, int index1, int index2) const;
    // Substr in place of Len characters at Index, spaces filling any gap.
    void DeleteInsert(const QString &Substr, QString &S, int Index, int Len) const;
    QString Palindrome(const QString &s) const;
    // Position (from 1) of Substr at or after Index; 0 when absent or empty.
    int PosN(int Index, const QString &Substr, const QString &S) const;
    bool RegistrCharLower(QChar c) const;
    bool RegistrCharUpper(QChar c) const;
    bool RegistrStringLower(const QString &s) const;
    bool RegistrStringUpper(const QString &s) const;
    // One contains the other, case ignored; "" matches only "".
    bool SamePos(const QString &s0, const QString &s1) const;
    // Padded with c to at least len; never cut. Centred may end one longer.
    QString StringLength(const QString &s, int len, QChar c, TAlignment Align) const;
    // Every OldPattern replaced, left to right, never overlapping. RegOld:
    // the search keeps case. RegNew: NewPattern goes in as it is; otherwise
    // upper case when the matched text holds an upper-case letter, else lower.
    QString StringReplace(const QString &s, const QString &OldPattern, const QString &NewPattern, bool RegOld,
                          bool RegNew) const;
    // Every occurrence of symbol removed, case ignored.
    QString SymbolDelete(const QString &s, const QString &symbol) const;
    QString TrimLeftSym(const QString &s, QChar sym) const;
    QString TrimRightSym(const QString &s, QChar sym) const;
    QString TrimSym(const QString &s, QChar sym) const;
    // Markup entities (&amp; &lt; &gt; &ndash; &nbsp; ...) as characters.
    QString Utf8ToAnsiSym(const QString &s) const;

    // --- Russian words and keyboard layouts --------------------------------
    // "21 ошибку": n, a space and the noun form for n (1 / 2-4 / 5-20, 11-14).
    // A negative n takes the form of its absolute value.
    QString DeclensionNouns(qint64 n, const QString &count1, const QString &count234, const QString &count5) const;
    QString DeclensionNouns(const QString &n, const QString &count1, const QString &count234,
                            const QString &count5) const;
    // En: Cyrillic to Latin ("щи" -> "schi"); otherwise back, every Latin
    // variant read. A capital makes its whole group capital.
    QString TranslitRuEn(const QString &s, bool En) const;
    TTranslit TranslitChar(QChar s) const;
    // At least one character of s is of class t.
    bool TranslitString(const QString &s, TTranslit t) const;
    // Text typed on the wrong layout: En maps Russian keys to English ones.
    QString ConvertRuEn(const QString &s, bool En) const;
    // s as typed with Shift on layout t (Ru or En; other classes shift only
    // the keys both layouts share).
    QString KeyShift(const QString &s, TTranslit t) const;
    // len random characters: digits (num), a-z (eng), а-я (rus); PROPIS adds
    // the capitals of the chosen alphabets. No alphabet gives "".
    QString WordRandom(int len, bool PROPIS, bool rus, bool eng, bool num) const;
};
