/*
 * Spells numbers in Russian words, picks the noun form that follows a count, and rewrites text
 * between alphabets and keyboard layouts. NumberWords splits the magnitude into groups of three
 * digits and spells each one with NumberWordsBelowThousand, adding the scale word in the form
 * chosen by NumberWordFormOf; DeclensionNouns uses the same form rule. Transliteration, layout
 * conversion and Shift mapping each run StringReplace over a pair table one row at a time, so the
 * row order decides the result. WordRandom keeps drawing random byte codes until it has enough
 * allowed characters.
 */
#include "lumvar/text/nnumber.h"
#include "lumvar/text/nstring.h"
#include "lumvar/text/numberwords.h"
#include "platform/os/random.h"

#include <algorithm>
#include <cstdint>

namespace {

struct Pair
{
    QStringView a;
    QStringView b;
};

// Cyrillic, Latin. Both directions walk the rows in this order: the first
// row of a letter wins towards Latin, and multi-letter groups are read
// before their single letters towards Cyrillic.
const Pair TranslitTable[] = {
    {u"щ", u"sch"}, {u"ё", u"yo"}, {u"ж", u"zh"}, {u"ц", u"ts"}, {u"ч", u"ch"}, {u"ш", u"sh"}, {u"ы", u"yi"},
    {u"э", u"ye"},  {u"ю", u"yu"}, {u"я", u"ya"}, {u"а", u"a"},  {u"б", u"b"},  {u"в", u"v"},  {u"в", u"w"},
    {u"г", u"g"},   {u"д", u"d"},  {u"е", u"e"},  {u"з", u"z"},  {u"и", u"i"},  {u"й", u"j"},  {u"к", u"k"},
    {u"л", u"l"},   {u"м", u"m"},  {u"н", u"n"},  {u"о", u"o"},  {u"п", u"p"},  {u"р", u"r"},  {u"с", u"s"},
    {u"т", u"t"},   {u"у", u"u"},  {u"ф", u"f"},  {u"х", u"h"},  {u"ц", u"c"},  {u"ъ", u"''"}, {u"ы", u"y"},
    {u"ь", u"'"},   {u"ь", u"`"},
};

// Russian key, English key: the letter row. The order keeps the chain of
// replacements from feeding itself ("?" becomes "&" before "," becomes "?").
const Pair LetterKeys[] = {
    {u"й", u"q"}, {u"ц", u"w"},  {u"у", u"e"}, {u"к", u"r"}, {u"е", u"t"}, {u"н", u"y"}, {u"г", u"u"},
    {u"ш", u"i"}, {u"щ", u"o"},  {u"з", u"p"}, {u"ф", u"a"}, {u"ы", u"s"}, {u"в", u"d"}, {u"а", u"f"},
    {u"п", u"g"}, {u"р", u"h"},  {u"о", u"j"}, {u"л", u"k"}, {u"д", u"l"}, {u"я", u"z"}, {u"ч", u"x"},
    {u"с", u"c"}, {u"м", u"v"},  {u"и", u"b"}, {u"т", u"n"}, {u"ь", u"m"}, {u"?", u"&"}, {u".", u"/"},
    {u",", u"?"}, {u"\"", u"@"}, {u"№", u"#"}, {u";", u"$"}, {u":", u"^"},
};

// The keys whose two cases sit on different English keys.
const Pair BracketKeys[] = {
    {u"х", u"["},  {u"Х", u"{"}, {u"ъ", u"]"}, {u"Ъ", u"}"}, {u"ж", u";"}, {u"Ж", u":"}, {u"э", u"'"},
    {u"Э", u"\""}, {u"б", u","}, {u"Б", u"<"}, {u"ю", u"."}, {u"Ю", u">"}, {u"ё", u"`"}, {u"Ё", u"~"},
};

// Keys whose shifted forms are the same on both layouts; KeyShift applies these before the layout
// table.
const Pair ShiftCommon[] = {
    {u"1", u"!"}, {u"5", u"%"}, {u"8", u"*"}, {u"9", u"("}, {u"0", u")"}, {u"-", u"_"}, {u"=", u"+"},
};

// The Russian layout's own shifted forms; no output here is the input of a later row, so no key is
// shifted twice.
const Pair ShiftRu[] = {
    {u"2", u"\""}, {u"3", u"№"}, {u"4", u";"}, {u"6", u":"}, {u"7", u"?"}, {u"\\", u"/"},
};

const Pair ShiftEn[] = {
    {u"`", u"~"}, {u"2", u"@"}, {u"3", u"#"}, {u"4", u"$"},  {u"6", u"^"}, {u"7", u"&"}, {u"\\", u"|"},
    {u"[", u"{"}, {u"]", u"}"}, {u";", u":"}, {u"'", u"\""}, {u",", u"<"}, {u".", u">"}, {u"/", u"?"},
};

// One group of three digits with its scale word; g 0 has none. The
// feminine "одна", "две" stand before "тысяча".
QString NumberWordsTriad(int v, int g)
{
    QString text = NumberWordsBelowThousand(v, g == 1);
    // A zero group gets no scale word, so 1000000 reads "один миллион" with no "тысяч". A 64-bit
    // magnitude reaches group 6, the last row of NumberWordScales.
    if (g > 0 && !text.isEmpty()) {
        text += u' ';
        // The form follows the group's own last two digits: 21 thousand gives "двадцать одна
        // тысяча", while 12 thousand gives "двенадцать тысяч".
        text += NumberWordScales[g][NumberWordFormOf(quint64(v))];
    }
    return text;
}

} // namespace

QString NumberWordsBelowThousand(int v, bool fem)
{
    const int h = v / 100;
    const int r = v % 100;
    // unit receives the whole remainder when it is below 20, so 11 and 12 keep their only forms,
    // while 1, 2, 21 and 22 turn feminine.
    auto unit = [fem](int k) { return fem && (k == 1 || k == 2) ? NumberWordUnitsFem[k] : NumberWordUnits[k]; };
    QString text;
    if (h > 0)
        text += NumberWordHundreds[h];
    // A space is added only when there is something on each side: 305 gives "триста пять", and 40
    // gives "сорок".
    if (r > 0 && !text.isEmpty())
        text += u' ';
    if (r >= 20) {
        text += NumberWordTens[r / 10];
        if (r % 10 > 0) {
            text += u' ';
            text += unit(r % 10);
        }
    } else if (r > 0) {
        text += unit(r);
    }
    return text;
}

QString NNumber::NumberWords(qint64 n) const
{
    // The magnitude in unsigned arithmetic: the most negative value has one too.
    std::uint64_t m = n < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    QString result;
    // Groups are taken from the lowest up and each non-empty one goes in front. For 2005, g 0
    // gives "пять" and g 1 gives "две тысячи", so the result is "две тысячи пять".
    for (int g = 0; m > 0; ++g, m /= 1000) {
        const QString w = NumberWordsTriad(static_cast<int>(m % 1000), g);
        if (!w.isEmpty())
            result = result.isEmpty() ? w : w + u' ' + result;
    }
    // Only 0 leaves result empty.
    if (result.isEmpty())
        return NumberWordUnits[0].toString();
    return n < 0 ? QStringLiteral("минус ") + result : result;
}

QString NString::DeclensionNouns(qint64 n, const QString &count1, const QString &count234, const QString &count5) const
{
    const std::uint64_t m = n < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    const QString *forms[] = {&count1, &count234, &count5};
    // The text keeps the sign while the form comes from the magnitude: -21 with "ошибку",
    // "ошибки", "ошибок" gives "-21 ошибку".
    return QString::number(n) + u' ' + *forms[NumberWordFormOf(m)];
}

QString NString::DeclensionNouns(const QString &n, const QString &count1, const QString &count234,
                                 const QString &count5) const
{
    // The parsed value is printed back through QString::number, not the text as it was given.
    return DeclensionNouns(NNumber().StrToInt(n), count1, count234, count5);
}

QString NString::TranslitRuEn(const QString &s, bool En) const
{
    QString r = s;
    // Each row is applied to the whole string, case ignored, and a match that holds a capital is
    // replaced fully in capitals. So "Щи" gives "SCHi", and "SCHI" read back gives "ЩИ".
    for (const Pair &p : TranslitTable) {
        if (En)
            r = StringReplace(r, p.a.toString(), p.b.toString(), false, false);
        else
            r = StringReplace(r, p.b.toString(), p.a.toString(), false, false);
    }
    return r;
}

TTranslit NString::TranslitChar(QChar s) const
{
    const char16_t u = s.unicode();
    if ((u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451)
        return Ru;
    if (u >= u'A' && u <= u'z')
        return En;
    if (u >= u'0' && u <= u'9')
        return Num;
    return Sym;
}

bool NString::TranslitString(const QString &s, TTranslit t) const
{
    return std::any_of(s.begin(), s.end(), [this, t](QChar c) { return TranslitChar(c) == t; });
}

QString NString::ConvertRuEn(const QString &s, bool En) const
{
    QString r = s;
    if (En) {
        // Letters run first, because run after the brackets they would turn the ';' made from 'ж'
        // into '$'. Capitals carry across, so "Привет" gives "Ghbdtn".
        for (const Pair &p : LetterKeys)
            r = StringReplace(r, p.a.toString(), p.b.toString(), false, false);
        for (const Pair &p : BracketKeys)
            r = StringReplace(r, p.a.toString(), p.b.toString(), true, false);
        return r;
    }
    // Brackets run first here, because the letter rows produce ';', ':', ',' and '.', which these
    // rows would then take for keys. RegNew puts each Cyrillic letter in exactly as the row gives
    // it.
    for (auto p = std::rbegin(BracketKeys); p != std::rend(BracketKeys); ++p)
        r = StringReplace(r, p->b.toString(), p->a.toString(), false, true);
    for (auto p = std::rbegin(LetterKeys); p != std::rend(LetterKeys); ++p)
        r = StringReplace(r, p->b.toString(), p->a.toString(), false, false);
    return r;
}

QString NString::KeyShift(const QString &s, TTranslit t) const
{
    QString r = s;
    auto apply = [&](const auto &table) {
        for (const Pair &p : table)
            r = StringReplace(r, p.a.toString(), p.b.toString(), false, false);
    };
    apply(ShiftCommon);
    if (t == Ru)
        apply(ShiftRu);
    else if (t == En)
        apply(ShiftEn);
    return r;
}

QString NString::WordRandom(int len, bool PROPIS, bool rus, bool eng, bool num) const
{
    // With no alphabet chosen no code is ever allowed, and the drawing loop below would never end.
    if (!(rus || eng || num) || len <= 0)
        return QString();
    // Byte codes as in the 8-bit Cyrillic code page: 192..223 А..Я, 224..255 а..я.
    auto allowed = [=](int code) {
        if (code >= '0' && code <= '9')
            return num;
        if (code >= 'a' && code <= 'z')
            return eng;
        if (code >= 'A' && code <= 'Z')
            return eng && PROPIS;
        if (code >= 224)
            return rus;
        if (code >= 192)
            return rus && PROPIS;
        return false;
    };
    QString r;
    r.reserve(len);
    while (r.size() < len) {
        const int code = platform::random(256);
        if (!allowed(code))
            continue;
        // Codes 192 and above map to 0x0410 + code - 192, so 192 becomes А and 255 becomes я. Ё
        // and ё are never produced.
        r += code >= 192 ? QChar(char16_t(0x0410 + code - 192)) : QChar(char16_t(code));
    }
    return r;
}
