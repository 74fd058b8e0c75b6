/*
 * Checks the general string helpers of NString with Qt Test. These cover pattern replacement with
 * case rules, case changes over index ranges, letter classes, colour parsing and formatting,
 * character codes and console code-page mapping, substring and list helpers, padding, trimming and
 * HTML entity decoding. Most slots are data-driven pairs that read their rows through QFETCH.
 * Index arguments are 1-based and inclusive. Rows such as "start below 1" and "past the end" show
 * that out-of-range indices are clamped instead of failing. A single NString member serves every
 * slot.
 */
#include "lumvar/text/nstring.h"

#include <QTest>

#include <climits>

class tst_Strings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stringReplace_data();
    void stringReplace();
    void caseRange_data();
    void caseRange();
    void letterClasses();
    void samePos_data();
    void samePos();
    void strToColor_data();
    void strToColor();
    void colorToStr_data();
    void colorToStr();
    void colorRoundTrip();
    void codes_data();
    void codes();
    void consolePage();
    void copyDeleteWalksAList();
    void copyI_data();
    void copyI();
    void deleteInsert_data();
    void deleteInsert();
    void posN_data();
    void posN();
    void stringLength_data();
    void stringLength();
    void trims();
    void symbolDeleteAndPalindrome();
    void entities_data();
    void entities();

private:
    NString S;
};

void tst_Strings::stringReplace_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("oldPattern");
    QTest::addColumn<QString>("newPattern");
    QTest::addColumn<bool>("regOld");
    QTest::addColumn<bool>("regNew");
    QTest::addColumn<QString>("expected");
    // regOld false matches regardless of case. regNew false makes the inserted text follow the
    // case of each match, so Кот becomes ПЁС while кот stays пёс.
    QTest::newRow("cyrillic case rule") << "Кот и кот"
                                        << "кот"
                                        << "пёс" << false << false << "ПЁС и пёс";
    // regOld true searches with exact case, so only the lower-case b is replaced.
    QTest::newRow("exact") << "ABC abc"
                           << "b"
                           << "x" << true << true << "ABC axc";
    // regNew true inserts newPattern as given, even into the upper-case match.
    QTest::newRow("ignore case, insert as is") << "ABC abc"
                                               << "b"
                                               << "x" << false << true << "AxC axc";
    // The match B is upper case, so the inserted x becomes X.
    QTest::newRow("ignore case, case rule") << "ABC abc"
                                            << "b"
                                            << "x" << false << false << "AXC axc";
    // Scanning resumes after the inserted text, so replacing a with aa runs once per original a.
    QTest::newRow("inserted text not searched again") << "aa"
                                                      << "a"
                                                      << "aa" << true << true << "aaaa";
    // Matches do not overlap: aaa yields one aa match and leaves the last a.
    QTest::newRow("no overlap") << "aaa"
                                << "aa"
                                << "b" << true << true << "ba";
    // An empty pattern returns the text unchanged instead of matching everywhere.
    QTest::newRow("empty pattern") << "abc"
                                   << ""
                                   << "x" << false << false << "abc";
    QTest::newRow("empty text") << ""
                                << "a"
                                << "x" << false << false << "";
    QTest::newRow("removal") << "a-b-c"
                             << "-"
                             << "" << false << false << "abc";
    // A match with any upper-case letter gets all upper case, so kОт still produces ПЁС.
    QTest::newRow("mixed-case match is upper") << "кОт"
                                               << "кот"
                                               << "пёс" << false << false << "ПЁС";
    // Only the listed letters count: an upper-case Greek match inserts lower case.
    QTest::newRow("letters outside the classes") << "Ω"
                                                 << "ω"
                                                 << "x" << false << false << "x";
    // One character that lower-cases to two must not shift the rest.
    QTest::newRow("length kept") << "İx"
                                 << "x"
                                 << "y" << false << false << "İy";
}

void tst_Strings::stringReplace()
{
    QFETCH(QString, s);
    QFETCH(QString, oldPattern);
    QFETCH(QString, newPattern);
    QFETCH(bool, regOld);
    QFETCH(bool, regNew);
    QFETCH(QString, expected);
    QCOMPARE(S.StringReplace(s, oldPattern, newPattern, regOld, regNew), expected);
}

void tst_Strings::caseRange_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("i1");
    QTest::addColumn<int>("i2");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    // An i2 of 0 means "to the end", so 1..0 covers the whole text, including Ё and ё.
    QTest::newRow("whole") << "AbЁё" << 1 << 0 << "abёё"
                           << "ABЁЁ";
    // The range is 1-based and inclusive: 2..3 of abcd covers bc.
    QTest::newRow("middle") << "abcd" << 2 << 3 << "abcd"
                            << "aBCd";
    // A start below 1 is treated as 1, so -5..2 covers AB.
    QTest::newRow("start below 1") << "ABCD" << -5 << 2 << "abCD"
                                   << "ABCD";
    // An end past the text is cut at the last character.
    QTest::newRow("end past the text") << "abcd" << 3 << 99 << "abcd"
                                       << "abCD";
    QTest::newRow("start past the text") << "abcd" << 9 << 0 << "abcd"
                                         << "abcd";
    // A start after the end leaves the text unchanged; it is not treated as an empty error.
    QTest::newRow("reversed range unchanged") << "abcd" << 3 << 2 << "abcd"
                                              << "abcd";
    QTest::newRow("empty") << "" << 1 << 0 << ""
                           << "";
}

void tst_Strings::caseRange()
{
    QFETCH(QString, s);
    QFETCH(int, i1);
    QFETCH(int, i2);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QCOMPARE(S.AnsiLowerCase(s, i1, i2), lower);
    QCOMPARE(S.AnsiUpperCase(s, i1, i2), upper);
}

void tst_Strings::letterClasses()
{
    // The upper class covers A..Z, А..Я and Ё; the lower loop below covers a..z, а..я and ё.
    for (QChar c : QStringLiteral("AZАЯЁ")) {
        QVERIFY(S.RegistrCharUpper(c));
        QVERIFY(!S.RegistrCharLower(c));
    }
    for (QChar c : QStringLiteral("azаяё")) {
        QVERIFY(S.RegistrCharLower(c));
        QVERIFY(!S.RegistrCharUpper(c));
    }
    // Neighbours of the ranges and letters of other alphabets are not letters here.
    for (QChar c : QStringLiteral("@[`{ЀЏѐџÄäΩω5 ")) {
        // Ѐ..Џ and ѐ..џ share the Cyrillic block with Ё and ё. Only those two letters are taken
        // from outside А..я.
        QVERIFY2(!S.RegistrCharUpper(c) && !S.RegistrCharLower(c), qPrintable(QString(c)));
    }
    // A string passes when it holds at least one letter of the class, as ABc shows for lower case.
    // Digits and spaces do not count. An empty string passes neither check.
    QVERIFY(S.RegistrStringUpper(QStringLiteral("12 Ё")));
    QVERIFY(!S.RegistrStringUpper(QStringLiteral("12 ё")));
    QVERIFY(S.RegistrStringLower(QStringLiteral("ABc")));
    QVERIFY(!S.RegistrStringLower(QString()));
    QVERIFY(!S.RegistrStringUpper(QString()));
}

void tst_Strings::samePos_data()
{
    QTest::addColumn<QString>("s0");
    QTest::addColumn<QString>("s1");
    QTest::addColumn<bool>("expected");
    // True when either string contains the other, ignoring case. An empty string matches only
    // another empty string.
    QTest::newRow("equal ignoring case") << "Привет"
                                         << "пРИВЕТ" << true;
    QTest::newRow("first inside second") << "ВЕТ"
                                         << "привет" << true;
    QTest::newRow("second inside first") << "привет"
                                         << "ПРИ" << true;
    QTest::newRow("unrelated") << "abc"
                               << "abd" << false;
    QTest::newRow("empty and text") << ""
                                    << "abc" << false;
    QTest::newRow("text and empty") << "abc"
                                    << "" << false;
    QTest::newRow("both empty") << ""
                                << "" << true;
}

void tst_Strings::samePos()
{
    QFETCH(QString, s0);
    QFETCH(QString, s1);
    QFETCH(bool, expected);
    QCOMPARE(S.SamePos(s0, s1), expected);
}

void tst_Strings::strToColor_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<bool>("rgb");
    QTest::addColumn<uint>("expected");
    // TColor keeps red in the low byte, so red is 0x0000FF. A name gives the same colour whatever
    // rgb is.
    QTest::newRow("name") << "Red" << true << 0x0000FFu;
    // Names are searched inside the text, so clRed and dark red both find red.
    QTest::newRow("name inside text") << "clRed" << false << 0x0000FFu;
    QTest::newRow("name with words") << "dark red" << true << 0x0000FFu;
    // A fragment of a name also matches and gives the colour of the name that contains it.
    QTest::newRow("part of a name") << "ee" << true << 0x008000u;
    // When a fragment fits several names, the earlier table entry wins.
    QTest::newRow("table order decides") << "ac" << true << 0x000000u;
    // rgb true reads hex as RRGGBB and swaps it into TColor order. rgb false takes the digits as
    // stored.
    QTest::newRow("hex rgb") << "FF0000" << true << 0x0000FFu;
    QTest::newRow("hex bgr") << "FF0000" << false << 0xFF0000u;
    QTest::newRow("hash prefix") << "#00ff00" << true << 0x00FF00u;
    QTest::newRow("dollar prefix bgr") << "$123456" << false << 0x123456u;
    // Short hex text is padded with zeros on the left. ff becomes 0000ff, which with rgb true is
    // blue, 0xFF0000.
    QTest::newRow("short text padded") << "ff" << true << 0xFF0000u;
    // Longer text keeps its last six digits: 99123456 reads as 123456, and rgb then swaps it to
    // 0x563412.
    QTest::newRow("long text keeps the last six") << "99123456" << true << 0x563412u;
    QTest::newRow("empty") << "" << true << 0x000000u;
}

void tst_Strings::strToColor()
{
    QFETCH(QString, s);
    QFETCH(bool, rgb);
    QFETCH(uint, expected);
    QCOMPARE(S.StrToColor(s, rgb), TColor(expected));
}

void tst_Strings::colorToStr_data()
{
    QTest::addColumn<uint>("color");
    QTest::addColumn<bool>("text");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("rgb");
    QTest::addColumn<QString>("expected");
    // text true writes the colour's name when the table has one.
    QTest::newRow("name") << 0x0000FFu << true << "#" << true << "red";
    QTest::newRow("rgb") << 0x0000FFu << false << "#" << true << "#FF0000";
    QTest::newRow("bgr") << 0x0000FFu << false << "$" << false << "$0000FF";
    // Without a name, text true falls back to hex after the prefix: 0x123456 written as RGB is
    // 563412.
    QTest::newRow("not in the table") << 0x123456u << true << "#" << true << "#563412";
    // With rgb false, values above 0xFFFFFF are written with all eight digits.
    QTest::newRow("system colour has eight digits") << 0x80000005u << false << "" << false << "80000005";
    // With rgb true, only the low three bytes are kept and swapped, so 0x80000005 gives 050000.
    QTest::newRow("rgb drops the top byte") << 0x80000005u << false << "" << true << "050000";
}

void tst_Strings::colorToStr()
{
    QFETCH(uint, color);
    QFETCH(bool, text);
    QFETCH(QString, prefix);
    QFETCH(bool, rgb);
    QFETCH(QString, expected);
    QCOMPARE(S.ColorToStr(TColor(color), text, prefix, rgb), expected);
}

void tst_Strings::colorRoundTrip()
{
    // Hex digits can spell a name ("ac" is in "black"), so only colours
    // whose text holds no name come back through StrToColor unchanged.
    for (TColor c : {TColor(0x123456), TColor(0x0102F3), TColor(0x999999)}) {
        // Each colour goes through both hex orders, and the # prefix is accepted by StrToColor in
        // either mode.
        for (bool rgb : {true, false})
            QCOMPARE(S.StrToColor(S.ColorToStr(c, false, QStringLiteral("#"), rgb), rgb), c);
    }
}

void tst_Strings::codes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    // Each # starts one decimal code unit; leading zeros are allowed.
    QTest::newRow("padded") << "#065#066"
                            << "AB";
    QTest::newRow("text before the first hash ignored") << "x#65#66"
                                                        << "AB";
    // A # with no digits after it gives code 0.
    QTest::newRow("empty field is U+0000") << "x#65#" << QStringLiteral("A") + QChar(u'\0');
    QTest::newRow("no hash") << "abc"
                             << "";
    // Non-digits inside a field are skipped, so #6a5 reads as 65.
    QTest::newRow("non-digits dropped") << "#6a5"
                                        << "A";
    // Only the low 16 bits are kept: 65601 is 65536 + 65, which gives A.
    QTest::newRow("low 16 bits") << "#65601"
                                 << "A";
    QTest::newRow("cyrillic") << "#1046"
                              << "Ж";
}

void tst_Strings::codes()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QCOMPARE(S.CodeToStr(code), text);
}

void tst_Strings::consolePage()
{
    // The whole map both ways: every listed 866 code lands on its 1251 code.
    QString dos;
    QString win;
    // Codes 0x80..0xAF move up by 0x40, to 0xC0..0xEF.
    for (char16_t c = 0x80; c <= 0xAF; ++c) {
        dos += QChar(c);
        win += QChar(char16_t(c + 0x40));
    }
    // Codes 0xE0..0xEF move up by 0x10, to 0xF0..0xFF.
    for (char16_t c = 0xE0; c <= 0xEF; ++c) {
        dos += QChar(c);
        win += QChar(char16_t(c + 0x10));
    }
    // Three single codes complete the map, paired position by position with the line below.
    dos += QString::fromUtf16(u"\u00F0\u00F1\u00F8");
    win += QString::fromUtf16(u"\u00A8\u00B8\u00B0");
    // The same strings are checked in both directions, so the map must be one-to-one.
    QCOMPARE(S.CmdToStr(dos), win);
    QCOMPARE(S.StrToCmd(win), dos);
    // Unlisted codes stay, in both directions.
    QCOMPARE(S.CmdToStr(QString::fromUtf16(u"Az09 \u00B1\u00F5")), QString::fromUtf16(u"Az09 \u00B1\u00F5"));
    QCOMPARE(S.StrToCmd(QString::fromUtf16(u"Az09 \u00A9\u0416")), QString::fromUtf16(u"Az09 \u00A9\u0416"));
    // Encoding reads back for any code unit.
    const QString text = QString::fromUtf16(u"AЖ\u0000\uFFFF");
    // The second argument is the digit width: 3 pads each code to three digits, and 0 adds no
    // padding.
    QCOMPARE(S.StrToCode(QStringLiteral("AB"), 3), QStringLiteral("#065#066"));
    QCOMPARE(S.StrToCode(QStringLiteral("AB"), 0), QStringLiteral("#65#66"));
    // The text includes 0 and 0xFFFF, the two ends of a 16-bit code unit.
    QCOMPARE(S.CodeToStr(S.StrToCode(text, 5)), text);
}

void tst_Strings::copyDeleteWalksAList()
{
    // Each call returns the text before the first separator and removes that text and the
    // separator from s. After "bc;" s is empty, so the loop adds no trailing empty field, while
    // the ;; in the middle gives one empty field.
    QString s = QStringLiteral("a;;bc;");
    QStringList fields;
    while (!s.isEmpty())
        fields << S.CopyDelete(s, u';');
    QCOMPARE(fields, QStringList({"a", "", "bc"}));
    // With no separator, the whole text is returned and s is emptied, which ends a loop like the
    // one above.
    s = QStringLiteral("last");
    QCOMPARE(S.CopyDelete(s, u';'), QStringLiteral("last"));
    QCOMPARE(s, QString());
}

void tst_Strings::copyI_data()
{
    QTest::addColumn<int>("i1");
    QTest::addColumn<int>("i2");
    QTest::addColumn<QString>("expected");
    // The inclusive range 2..4 of abcdef is bcd.
    QTest::newRow("middle") << 2 << 4 << "bcd";
    // The span -1..2 is 4 characters long. The start moves to 1 and the length stays 4, which
    // gives abcd.
    QTest::newRow("start below 1 keeps the count") << -1 << 2 << "abcd";
    QTest::newRow("cut at the end") << 5 << 99 << "ef";
    QTest::newRow("reversed") << 4 << 2 << "";
    QTest::newRow("past the end") << 9 << 12 << "";
    // The count INT_MAX - INT_MIN + 1 exceeds int, yet the whole text must come back.
    QTest::newRow("extremes") << INT_MIN << INT_MAX << "abcdef";
}

void tst_Strings::copyI()
{
    QFETCH(int, i1);
    QFETCH(int, i2);
    QFETCH(QString, expected);
    QCOMPARE(S.CopyI(QStringLiteral("abcdef"), i1, i2), expected);
}

void tst_Strings::deleteInsert_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("len");
    QTest::addColumn<QString>("expected");
    // Deletes len characters at the 1-based index, then inserts sub there. An index past the end
    // pads with spaces: ab at index 5 becomes ab, two spaces, then XY.
    QTest::newRow("gap filled") << "ab"
                                << "XY" << 5 << 1 << "ab  XY";
    QTest::newRow("replace range") << "abcdef"
                                   << "XY" << 2 << 3 << "aXYef";
    // len is cut at the end, so everything from index 2 onwards is replaced.
    QTest::newRow("delete past the end") << "abc"
                                         << "X" << 2 << 10 << "aX";
    QTest::newRow("pure insert") << "abc"
                                 << "X" << 2 << 0 << "aXbc";
    // An index below 1 is treated as 1.
    QTest::newRow("index below 1") << "abc"
                                   << "X" << 0 << 1 << "Xbc";
}

void tst_Strings::deleteInsert()
{
    QFETCH(QString, s);
    QFETCH(QString, sub);
    QFETCH(int, index);
    QFETCH(int, len);
    QFETCH(QString, expected);
    // sub comes first, and s is changed in place.
    S.DeleteInsert(sub, s, index, len);
    QCOMPARE(s, expected);
}

void tst_Strings::posN_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<int>("expected");
    // Searches abcab for sub at or after the 1-based index. It returns the 1-based position of the
    // match, or 0 if there is none.
    QTest::newRow("first") << 1 << "ab" << 1;
    QTest::newRow("at or after index") << 2 << "ab" << 4;
    QTest::newRow("exactly at index") << 4 << "ab" << 4;
    // An index below 1 searches from the start.
    QTest::newRow("index below 1") << -3 << "b" << 2;
    QTest::newRow("absent after index") << 5 << "ab" << 0;
    QTest::newRow("index past the end") << 50 << "a" << 0;
    // An empty sub gives 0 rather than matching at the index.
    QTest::newRow("empty sub") << 1 << "" << 0;
}

void tst_Strings::posN()
{
    QFETCH(int, index);
    QFETCH(QString, sub);
    QFETCH(int, expected);
    QCOMPARE(S.PosN(index, sub, QStringLiteral("abcab")), expected);
}

void tst_Strings::stringLength_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("len");
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("expected");
    // Centring splits the gap evenly and rounds an odd gap up. For len 5 the gap of 3 becomes 2 on
    // each side, so the result has 6 characters.
    QTest::newRow("centre odd gap") << "ab" << 5 << int(taCenter) << "**ab**";
    QTest::newRow("centre even gap") << "ab" << 6 << int(taCenter) << "**ab**";
    QTest::newRow("left") << "ab" << 4 << int(taLeftJustify) << "ab**";
    QTest::newRow("right") << "ab" << 4 << int(taRightJustify) << "**ab";
    // Text longer than len is returned whole.
    QTest::newRow("never cut") << "abcdef" << 3 << int(taCenter) << "abcdef";
    // A negative len leaves the text unchanged.
    QTest::newRow("negative len") << "ab" << -4 << int(taLeftJustify) << "ab";
}

void tst_Strings::stringLength()
{
    QFETCH(QString, s);
    QFETCH(int, len);
    QFETCH(int, align);
    QFETCH(QString, expected);
    QCOMPARE(S.StringLength(s, len, u'*', TAlignment(align)), expected);
}

void tst_Strings::trims()
{
    // Only the given character is trimmed, never whitespace. Inner dashes stay.
    QCOMPARE(S.TrimSym(QStringLiteral("--a-b--"), u'-'), QStringLiteral("a-b"));
    QCOMPARE(S.TrimLeftSym(QStringLiteral("--a-"), u'-'), QStringLiteral("a-"));
    QCOMPARE(S.TrimRightSym(QStringLiteral("-a--"), u'-'), QStringLiteral("-a"));
    // The outer spaces shield the dashes, so nothing is removed.
    QCOMPARE(S.TrimSym(QStringLiteral(" -a- "), u'-'), QStringLiteral(" -a- "));
    // Text made only of the trim character becomes empty.
    QCOMPARE(S.TrimSym(QStringLiteral("----"), u'-'), QString());
}

void tst_Strings::symbolDeleteAndPalindrome()
{
    // Removes every character listed in the second string, ignoring case, so A, B and C go too.
    QCOMPARE(S.SymbolDelete(QStringLiteral("AbcABCabc"), QStringLiteral("abc")), QString());
    QCOMPARE(S.SymbolDelete(QStringLiteral("a.b.c"), QStringLiteral(".")), QStringLiteral("abc"));
    // Palindrome returns the characters in reverse order.
    QCOMPARE(S.Palindrome(QStringLiteral("Абв1")), QStringLiteral("1вбА"));
    QCOMPARE(S.Palindrome(QString()), QString());
}

void tst_Strings::entities_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("expected");
    // Replaces named HTML entities with the characters they stand for.
    QTest::newRow("basic") << "a &lt;b&gt; &amp; c"
                           << "a <b> & c";
    // &amp; is decoded first, so &amp;lt; becomes &lt; and then <.
    QTest::newRow("amp goes first") << "&amp;lt;"
                                    << "<";
    // Entity names match regardless of case.
    QTest::newRow("upper-case names") << "&LT;&NBSP;" << QStringLiteral("<\u00A0");
    // &minus; becomes the plain hyphen-minus, not U+2212.
    QTest::newRow("dashes and signs") << "&ndash;&minus;&mdash;&deg;&sect;&hellip;"
                                      << QStringLiteral("\u2013-\u2014\u00B0\u00A7\u2026");
    // &thinsp; and &nbsp; both become U+00A0.
    QTest::newRow("spaces") << "1&thinsp;2&nbsp;3" << QStringLiteral("1\u00A02\u00A03");
    // This three-unit sequence is also turned into U+00A0.
    QTest::newRow("thin space read as 1251") << QStringLiteral("1\u0432\u0402\u20302") << QStringLiteral("1\u00A02");
    // Unlisted entities are left as they are.
    QTest::newRow("unknown entity stays") << "&copy;"
                                          << "&copy;";
}

void tst_Strings::entities()
{
    QFETCH(QString, s);
    QFETCH(QString, expected);
    QCOMPARE(S.Utf8ToAnsiSym(s), expected);
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(tst_Strings)
#include "tst_strings.moc"
