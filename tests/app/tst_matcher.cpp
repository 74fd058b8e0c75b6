/*
 * Checks PhraseMatcher, which reports the lines of a file that hold a lower-cased phrase, against
 * a reference that loads the whole file through Lumvar->SL and tests each lower-cased line with
 * contains(). Most cases write bytes to one probe file and require both paths to give the same
 * lines in the same order. This way line ends, zero bytes, Windows-1251 case pairs and phrases
 * lying across PhraseMatcher::BlockSize edges are judged by agreement, not by fixed expectations.
 * Separate cases check the lowering table byte by byte, that a sink returning false ends the walk,
 * and what matchFile returns for names that are not plain readable files.
 */
#include "app/phrasematcher.h"
#include "platform/os/ansi.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QTest>

#include <sys/stat.h>

// The fast matcher against the plain path: the whole file read into a list,
// each line lower-cased and tested with contains().
class tst_Matcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void lowerTableAgreesWithToLower();
    void phrasesThatCannotMatch_data();
    void phrasesThatCannotMatch();
    void sameLinesAsPlainPath_data();
    void sameLinesAsPlainPath();
    void everyLetterCasePair();
    void randomFiles();
    void sinkCanStop();
    void unopenableFileHasNoLines_data();
    void unopenableFileHasNoLines();

private:
    // Made in initTestCase and dropped in cleanupTestCase, so one folder serves every case; all
    // probe, stop and link files are written under fx->path().
    std::unique_ptr<LumvarFixture> fx;
    QStringList plain(const QString &file, const QString &phrase) const;
    QStringList fast(const QString &file, const QString &phrase) const;
    void compareBoth(const QByteArray &content, const QStringList &phrases);
};

namespace {

// Lets data rows place bytes relative to a block edge: filler(Block - 1) + '\0' fills offsets 0 to
// Block-2, so the zero lands on Block-1, the last byte of the first block.
constexpr qsizetype Block = PhraseMatcher::BlockSize;

QByteArray filler(qsizetype n, char c = 'x')
{
    return QByteArray(n, c);
}

// Gives the Windows-1251 bytes of a text, for rows that need Cyrillic letters as they would sit on
// disk.
QByteArray cp1251(const QString &s)
{
    return platform::ansi::encode(s);
}

} // namespace

void tst_Matcher::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
}

void tst_Matcher::cleanupTestCase()
{
    fx.reset();
}

// The reference side of every comparison: the whole file is loaded into a list of lines, and each
// line is lower-cased before the search, so case folding goes through QString::toLower.
QStringList tst_Matcher::plain(const QString &file, const QString &phrase) const
{
    TStringList lines;
    Lumvar->SL->LoadFromFile(lines, file);
    const QString p = phrase.toLower();
    QStringList out;
    // The empty-phrase guard is needed because contains() with an empty string is true for every
    // line; without it the reference would report all lines where the matcher reports none.
    for (const QString &line : lines)
        if (!p.isEmpty() && line.toLower().contains(p))
            out.append(line);
    return out;
}

QStringList tst_Matcher::fast(const QString &file, const QString &phrase) const
{
    // The phrase is lowered here as in plain(), so both sides fold the phrase the same way and
    // only the folding of the file's bytes is under test.
    PhraseMatcher m(phrase.toLower());
    QStringList out;
    // The sink returns true for each line so the walk runs to the file's end; the path goes in as
    // UTF-8 bytes.
    m.matchFile(file.toUtf8(), [&](const QString &line) {
        out.append(line);
        return true;
    });
    return out;
}

void tst_Matcher::compareBoth(const QByteArray &content, const QStringList &phrases)
{
    // Every phrase of every row reuses probe.txt, so each call overwrites what the previous row
    // left.
    const QString file = fx->path(QStringLiteral("probe.txt"));
    QVERIFY(writeBytes(file, content));
    for (const QString &phrase : phrases) {
        const QStringList want = plain(file, phrase);
        const QStringList got = fast(file, phrase);
        // On a mismatch the first differing line is printed before QCOMPARE fails, since QCOMPARE
        // on two long lists shows little of where they part.
        if (got != want) {
            qWarning() << "phrase" << phrase << "file size" << content.size() << "want" << want.size() << "lines, got"
                       << got.size();
            for (qsizetype i = 0; i < qMax(want.size(), got.size()); ++i) {
                // value(i) gives an empty string past the end of the shorter list, so a line
                // missing on one side shows as an empty text of size 0.
                const QString w = want.value(i), g = got.value(i);
                if (w != g) {
                    qWarning() << "first difference at line" << i << "want" << w.left(80) << w.size() << "got"
                               << g.left(80) << g.size();
                    break;
                }
            }
        }
        QCOMPARE(got, want);
    }
}

// For every byte, the table's lowered byte must decode to the same character that QString::toLower
// gives for the decoded byte.
void tst_Matcher::lowerTableAgreesWithToLower()
{
    const auto &t = PhraseMatcher::lowerTable();
    for (int b = 0; b < 256; ++b) {
        const QString c(QChar(platform::ansi::toUnicode(uchar(b))));
        QCOMPARE(QString(QChar(platform::ansi::toUnicode(t[b]))), c.toLower());
    }
    // A line lowered whole equals a line lowered code by code.
    QByteArray all;
    // Bytes 1 to 255 each once; lowering the string byte by byte through the table and decoding
    // must equal decoding first and lowering the whole string.
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    QByteArray lowered = all;
    for (char &c : lowered)
        c = char(t[uchar(c)]);
    QCOMPARE(platform::ansi::decode(lowered), platform::ansi::decode(all).toLower());
}

// Phrases for which the matcher's canMatch() is false; each row is then also run against the
// reference, which must find nothing either.
void tst_Matcher::phrasesThatCannotMatch_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::newRow("empty") << QString();
    QTest::newRow("no Windows-1251 form") << QStringLiteral("日本");
    QTest::newRow("partly without a form") << QStringLiteral("ab€日");
    QTest::newRow("line break") << QStringLiteral("a\nb");
    QTest::newRow("carriage return") << QStringLiteral("a\rb");
    QTest::newRow("zero") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
}

void tst_Matcher::phrasesThatCannotMatch()
{
    QFETCH(QString, phrase);
    PhraseMatcher m(phrase.toLower());
    QVERIFY(!m.canMatch());
    // The content holds the pieces of these phrases on either side of CR, LF and CRLF breaks, so a
    // matcher that joined lines across a break would report lines the reference does not.
    compareBoth(QByteArray("a\nb\r\nab\rA B") + cp1251(QStringLiteral("日本 ab€")), {phrase});
}

void tst_Matcher::sameLinesAsPlainPath_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("phrases");
    // Upper-case "ABC" is lowered by both paths, so it must find the same lines as "abc"; "cab"
    // checks that a hit needs the letters in order.
    const QStringList abc{"abc", "ABC", "b", "cab"};
    QTest::newRow("empty file") << QByteArray() << abc;
    QTest::newRow("one line, no break") << QByteArray("xxABCxx") << abc;
    QTest::newRow("every line-end mix") << QByteArray("abc\r\nabc\rabc\nabc\n\rabc\r\r\nabc\n\nAbc\r") << abc;
    QTest::newRow("three hits, breaks kept out") << QByteArray("1 abc\r\n2 aBc\r\nnone\r\n3 ABC\r\n") << abc;
    QTest::newRow("empty lines only") << QByteArray("\r\n\r\n\n\r") << abc;
    QTest::newRow("zero in first block") << QByteArray("abc\nab") + '\0' + QByteArray("c\nabc\n") << abc;
    // A zero as the very first byte, before any line has started.
    QTest::newRow("zero at offset 0") << QByteArray(1, '\0') + QByteArray("abc\n") << abc;
    QTest::newRow("zero at the last byte of a block")
        << filler(Block - 1) + '\0' + QByteArray("abc\nx") << QStringList{"x", "xa", "abc", "xab"};
    // filler(Block - 3) ends at Block-4, the LF sits at Block-3, "ab" at Block-2 and Block-1, so
    // the zero is the first byte of the second block.
    QTest::newRow("zero at the first byte of a block")
        << filler(Block - 3) + "\nab" + '\0' + QByteArray("zzc\nx") << QStringList{"abc", "ab", "zz", "abzz"};
    // "xx\nab" fills offsets 0 to 4 and the zero sits at 5; the filler of Block-6 bytes covers 6
    // to Block-1, so "cd" begins exactly at offset Block.
    QTest::newRow("zero cut joins a line across blocks")
        << QByteArray("xx\nab") + '\0' + filler(Block - 6, 'z') + QByteArray("cd\r\nabcd") << QStringList{"abcd", "bc"};
    // The filler ends at Block-3, so "A" and "B" are the last two bytes of the first block and
    // "CD" the first two of the next.
    QTest::newRow("phrase straddles the block edge")
        << filler(Block - 2) + QByteArray("ABCD\r\n") + filler(10) << QStringList{"xabcd", "ab", "bc", "cd", "xx"};
    // "abc\r" ends at Block-1, so the CR closes the first block and its LF opens the second; the
    // pair must count as one break, not two.
    QTest::newRow("CR ends a block, LF starts the next")
        << filler(Block - 4) + QByteArray("abc\r\nabc\n") << QStringList{"abc", "c", "xabc"};
    // "1abc\r" takes offsets 0 to 4 and the zero offset 5; with the filler on 6 to Block-1, the LF
    // is the first byte of the second block.
    QTest::newRow("CR before a zero cut, LF in the next block")
        << QByteArray("1abc\r") + '\0' + filler(Block - 6, 'q') + QByteArray("\n2abc\n") << QStringList{"abc", "q"};
    // "ab" is at 0 and 1, zeros at 2 and at Block, fillers between, and "cd" starts at 2*Block:
    // the phrase halves are two blocks apart.
    QTest::newRow("empty blocks between the halves of a phrase")
        << QByteArray("ab") + '\0' + filler(Block - 3) + QByteArray(1, '\0') + filler(Block - 1) + QByteArray("cd\n")
        << QStringList{"abcd", "abc", "bcd"};
    QByteArray longLine = filler(3 * Block + 100, 'y');
    // "ABC" is placed at Block-1 to Block+1, across the first block edge, and "abc" below at
    // 2*Block+5, inside the third block of the same line.
    longLine.replace(Block - 1, 3, "ABC");
    longLine.replace(2 * Block + 5, 3, "abc");
    QTest::newRow("long line over several blocks")
        << QByteArray("head abc\n") + longLine + QByteArray("\nafter abc") << QStringList{"abc", "yab", "yyyy"};
    // The last line has no break after it and must still be reported.
    QTest::newRow("last line open at the end") << filler(Block + 5) + QByteArray("abc") << QStringList{"abc", "xab"};
    // Phrases longer than the lines "abcab" and "cabc" must not match them nor run on into the
    // next line.
    QTest::newRow("needle longer than a short line")
        << QByteArray("abcabcabc\nabcab\ncabc\n") << QStringList{"abcabcabca", "abcabcabc", "cabcab"};
    // Cyrillic letters including Ё, Ї, Ґ and Ў, whose Windows-1251 codes lie apart from the main
    // run of Cyrillic letters, so their case pairs need table entries of their own.
    QTest::newRow("Windows-1251 bytes") << cp1251(QStringLiteral("Привет МИР\r\nмир\nЁлка ёЛКА\r\nЇжак ґанок Ўсё\n"))
                                        << QStringList{QStringLiteral("мир"), QStringLiteral("ЁЛКА"),
                                                       QStringLiteral("їж"), QStringLiteral("ўсЁ"),
                                                       QStringLiteral("Ґ")};
}

void tst_Matcher::sameLinesAsPlainPath()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, phrases);
    compareBoth(content, phrases);
}

// Builds one line "<c>" per byte so each hit is a distinct line, and asks for every byte whose
// decoded character changes under toLower or toUpper, both bare and inside the angle brackets.
void tst_Matcher::everyLetterCasePair()
{
    // Each code on a line of its own, a line of every code, and both cases
    // of each letter as phrase.
    QByteArray content;
    for (int b = 1; b < 256; ++b) {
        // CR and LF are left out because they would split the line they sit on.
        if (b == '\r' || b == '\n')
            continue;
        content.append("<");
        content.append(char(b));
        content.append(">\r\n");
    }
    QStringList phrases;
    for (int b = 1; b < 256; ++b) {
        const QChar c(platform::ansi::toUnicode(uchar(b)));
        // Only characters with a case partner become phrases; others add nothing to folding and
        // would only lengthen the run.
        if (c.toLower() != c || c.toUpper() != c) {
            phrases.append(QStringLiteral("<") + c + QStringLiteral(">"));
            phrases.append(QString(c));
        }
    }
    // Confirms the loop above picked up these letters, so the comparison does cover the
    // Windows-1251 case pairs outside the main Cyrillic run.
    QVERIFY(phrases.contains(QStringLiteral("Ё")) && phrases.contains(QStringLiteral("ў")));
    QVERIFY(phrases.contains(QStringLiteral("Ї")) && phrases.contains(QStringLiteral("ґ")));
    compareBoth(content, phrases);
}

// A fixed seed makes every round repeat on each run, so a failure can be reproduced.
void tst_Matcher::randomFiles()
{
    // Files over several blocks from a small alphabet, so that phrases,
    // breaks and zeros meet the block edges in every way.
    QRandomGenerator rng(20240611);
    const QByteArray letters = cp1251(QStringLiteral("aAбБёЁіІ"));
    const char breaks[] = {'\r', '\n'};
    for (int round = 0; round < 40; ++round) {
        // Sizes run from 0 up to just under four blocks, so files end anywhere within the first
        // four blocks, including empty files.
        const qsizetype size = rng.bounded(qint64(4 * Block));
        const bool longLines = round % 4 == 0;
        QByteArray content;
        content.reserve(size);
        while (content.size() < size) {
            // Out of each 1000 draws, 2 give a zero byte; a break takes 1 in normal rounds against
            // 58 in others, so every fourth round has lines long enough to cross block edges.
            const quint32 r = rng.bounded(1000);
            if (r < 2)
                content.append('\0');
            else if (r < (longLines ? 3u : 60u))
                content.append(breaks[rng.bounded(2)]);
            else
                content.append(letters[rng.bounded(int(letters.size()))]);
        }
        QStringList phrases;
        for (int k = 0; k < 4; ++k) {
            QByteArray p;
            // Three phrases of 1 to 4 letters and a fourth of 1 to 12, drawn from the same letters
            // so that they often match.
            const int len = 1 + int(rng.bounded(k == 3 ? 12 : 4));
            for (int i = 0; i < len; ++i)
                p.append(letters[rng.bounded(int(letters.size()))]);
            phrases.append(platform::ansi::decode(p));
        }
        compareBoth(content, phrases);
        // Later rounds are skipped after the first failure, so the log shows only the first
        // mismatch.
        if (QTest::currentTestFailed())
            return;
    }
}

void tst_Matcher::sinkCanStop()
{
    const QString file = fx->path(QStringLiteral("stop.txt"));
    QVERIFY(writeBytes(file, "abc 1\nabc 2\nabc 3\n"));
    PhraseMatcher m(QStringLiteral("abc"));
    QStringList got;
    QVERIFY(m.matchFile(file.toUtf8(), [&](const QString &line) {
        got.append(line);
        // The sink returns false on its second call, so only the first two lines arrive; matchFile
        // still returns true since the file was opened.
        return got.size() < 2;
    }));
    QCOMPARE(got, (QStringList{"abc 1", "abc 2"}));
}

void tst_Matcher::unopenableFileHasNoLines_data()
{
    QTest::addColumn<QString>("name");
    // The opened column is what matchFile must return: only the FIFO opens, and even it gives no
    // lines.
    QTest::addColumn<bool>("opened");
    // Names listed as files that are something else by the time they are
    // opened: none may hang the search or give lines.
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("folder") << "." << false;
    QTest::newRow("link to a folder") << "folder-link" << false;
    QTest::newRow("link to an endless device") << "zero-link" << false;
    QTest::newRow("FIFO without a writer") << "fifo" << true;
}

void tst_Matcher::unopenableFileHasNoLines()
{
    QFETCH(QString, name);
    QFETCH(bool, opened);
    // Each data row runs this function again in the same folder, and QFile::link and mkfifo fail
    // on a name already taken, so the three names are removed first.
    QFile::remove(fx->path(QStringLiteral("folder-link")));
    QFile::remove(fx->path(QStringLiteral("zero-link")));
    QFile::remove(fx->path(QStringLiteral("fifo")));
    QVERIFY(QFile::link(fx->dir.path(), fx->path(QStringLiteral("folder-link"))));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), fx->path(QStringLiteral("zero-link"))));
    QCOMPARE(::mkfifo(QFile::encodeName(fx->path(QStringLiteral("fifo"))).constData(), 0600), 0);
    PhraseMatcher m(QStringLiteral("abc"));
    int lines = 0;
    // The sink counts lines and keeps the walk going, so any line delivered would show up as a
    // nonzero count.
    const auto count = [&](const QString &) { return ++lines > 0; };
    QCOMPARE(m.matchFile(QFile::encodeName(fx->path(name)), count), opened);
    QCOMPARE(lines, 0);
}

QTEST_MAIN(tst_Matcher)
#include "tst_matcher.moc"
