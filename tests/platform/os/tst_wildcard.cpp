/*
 * Tests three matchers against rows of name, mask and expected answer. `matchesWildcard` is a
 * plain case-insensitive pattern with only * and ?. `matchesMask` adds file-mask rules for "*.*"
 * and "*.". `MaskList` splits on ';'. The paired rows show where the plain pattern and the mask
 * rules differ.
 */
#include "platform/os/wildcard.h"

#include <QTest>

class tst_Wildcard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wildcard_data();
    void wildcard();
    void masks_data();
    void masks();
    void maskLists_data();
    void maskLists();
};

void tst_Wildcard::wildcard_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("match");
    QTest::newRow("empty both") << ""
                                << "" << true;
    // An empty mask matches only the empty name.
    QTest::newRow("empty mask, a name") << "a"
                                        << "" << false;
    QTest::newRow("star matches empty") << ""
                                        << "*" << true;
    QTest::newRow("question mark needs a letter") << ""
                                                  << "?" << false;
    QTest::newRow("stars only") << "abc"
                                << "***" << true;
    // Here the dot is literal, so "*.*" needs a dot in the name, unlike `matchesMask`.
    QTest::newRow("star dot star needs a dot") << "README"
                                               << "*.*" << false;
    QTest::newRow("dot is literal") << "aXb"
                                    << "a.b" << false;
    // Brackets and backslashes are ordinary characters: there are no character classes and no
    // escapes.
    QTest::newRow("brackets are literal") << "[a]"
                                          << "[a]" << true;
    QTest::newRow("bracket is no class") << "a"
                                         << "[a]" << false;
    QTest::newRow("backslash is literal") << "a\\b"
                                          << "a\\b" << true;
    // The star has to give back letters: against "aaab", "ab" only matches at the last two
    // characters.
    QTest::newRow("star then a run that repeats") << "aaab"
                                                  << "*ab" << true;
    QTest::newRow("star must reach the end") << "abx"
                                             << "*b" << false;
    QTest::newRow("question marks count letters") << "abc"
                                                  << "???" << true;
    QTest::newRow("question marks, one short") << "ab"
                                               << "???" << false;
    QTest::newRow("letter case, latin") << "ReadMe.TXT"
                                        << "readme.txt" << true;
    QTest::newRow("letter case, cyrillic ё") << QStringLiteral("ЁЛКА") << QStringLiteral("ёлка") << true;
    // The emoji takes two UTF-16 units, and the star must take both.
    QTest::newRow("outside the basic plane") << QStringLiteral("a😀b") << QStringLiteral("a*b") << true;
    // With many ways to split the name among the stars and no 'b' to end on, the answer must still
    // come back false.
    QTest::newRow("many stars, long name, no match") << QString(200, u'a') << QString(20, u'*') + "b" << false;
}

void tst_Wildcard::wildcard()
{
    QFETCH(QString, name);
    QFETCH(QString, mask);
    QFETCH(bool, match);
    QCOMPARE(platform::matchesWildcard(name, mask), match);
}

void tst_Wildcard::masks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("match");
    QTest::newRow("star") << "a.txt"
                          << "*" << true;
    QTest::newRow("empty mask") << "a.txt"
                                << "" << false;
    // As a mask, "*.*" matches every name, even one without a dot.
    QTest::newRow("star dot star, no dot") << "README"
                                           << "*.*" << true;
    QTest::newRow("star dot star, dot") << "a.b.c"
                                        << "*.*" << true;
    // "*." matches only names without a dot.
    QTest::newRow("star dot, no dot") << "Makefile"
                                      << "*." << true;
    QTest::newRow("star dot, dot") << "a.txt"
                                   << "*." << false;
    QTest::newRow("extension, other case") << "NOTE.TXT"
                                           << "*.txt" << true;
    // The extension must end the name; a later ".bak" spoils the match.
    QTest::newRow("extension is the end") << "a.txt.bak"
                                          << "*.txt" << false;
    QTest::newRow("question mark one letter") << "a1.c"
                                              << "a?.c" << true;
    QTest::newRow("question mark not zero letters") << "a.c"
                                                    << "a?.c" << false;
    // Case-insensitive matching covers Cyrillic, ё included.
    QTest::newRow("Cyrillic without case") << QStringLiteral("Отчёт.TXT") << QStringLiteral("оТЧЁТ*") << true;
    QTest::newRow("several stars, backtracking") << "aXbYbZc"
                                                 << "a*b*c" << true;
    QTest::newRow("several stars, no end") << "aXbY"
                                           << "a*b*c" << false;
    QTest::newRow("hidden name") << ".profile"
                                 << ".*" << true;
    QTest::newRow("literal name") << "Makefile"
                                  << "makefile" << true;
    QTest::newRow("literal name, longer") << "Makefile.am"
                                          << "makefile" << false;
}

void tst_Wildcard::masks()
{
    QFETCH(QString, name);
    QFETCH(QString, mask);
    QFETCH(bool, match);
    QCOMPARE(platform::matchesMask(name, mask), match);
}

void tst_Wildcard::maskLists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("match");
    QTest::newRow("first part") << "a.txt"
                                << "*.txt;*.ini" << true;
    QTest::newRow("second part, other case") << "B.INI"
                                             << "*.txt;*.ini" << true;
    QTest::newRow("no part") << "c.dat"
                             << "*.txt;*.ini" << false;
    // Each part is trimmed of blanks before matching.
    QTest::newRow("blanks around parts") << "c.ini"
                                         << " *.txt ; *.ini " << true;
    // Empty parts between separators are dropped, and a list of only separators matches nothing.
    QTest::newRow("empty parts dropped") << "c.ini"
                                         << ";;*.ini;" << true;
    QTest::newRow("only separators") << "c.ini"
                                     << ";" << false;
    QTest::newRow("every name in one part") << "c.dat"
                                            << "*.txt;*.*" << true;
    QTest::newRow("trailing dot in a part") << "Makefile"
                                            << "*.txt;*." << true;
    // A mask without ';' is used as is, blanks included, so this one needs a leading space in the
    // name.
    QTest::newRow("single mask keeps its blanks") << "a.txt"
                                                  << " *.txt" << false;
    QTest::newRow("single empty mask") << "a.txt"
                                       << "" << false;
}

void tst_Wildcard::maskLists()
{
    QFETCH(QString, name);
    QFETCH(QString, mask);
    QFETCH(bool, match);
    const platform::MaskList list(mask);
    QCOMPARE(list.matches(name), match);
    // For a mask without ';', the list must give the same answer as `matchesMask` on the whole
    // mask.
    if (!mask.contains(u';'))
        QCOMPARE(list.matches(name), platform::matchesMask(name, mask));
}

QTEST_APPLESS_MAIN(tst_Wildcard)

#include "tst_wildcard.moc"
