/*
 * Checks PhraseMatcher's line finding against slower references. plain() loads the whole file
 * through Lumvar->SL->LoadFromFile and lower-cases each line, as the 8-bit rule. referenceLines()
 * rebuilds by hand the block cuts at zero bytes, the byte-order marks, the line splitting and the
 * per-line choice of encoding, as the rule with recognition on. fast() runs the matcher with a
 * sink that decodes each line by the encoding it is given. compareBoth and compareWithUnicode
 * write content to one fixture file and compare the two sides phrase by phrase. Data tables place
 * bytes at exact block offsets, and seeded random rounds cover the rest.
 */
#include "platform/os/ansi.h"
#include "platform/os/codepage.h"
#include "search/phrasematcher.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QStringDecoder>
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
    void unicodeLines_data();
    void unicodeLines();
    void randomFilesWithUnicode();
    void windows1251ProseUnchanged();
    void lineNumbers_data();
    void lineNumbers();
    void hitLinesAfterStretchesOfEveryLength();
    void longLineComesInItsOwnBuffer_data();
    void longLineComesInItsOwnBuffer();
    void stopInsideLongLine();
    void longUtf8LineCheckedInPieces_data();
    void longUtf8LineCheckedInPieces();
    void russianPages_data();
    void russianPages();

private:
    // Made once in initTestCase and dropped in cleanupTestCase. Every test writes its files into
    // this one folder through fx->path, so each test overwrites whatever an earlier one left under
    // the same name.
    std::unique_ptr<LumvarFixture> fx;
    QStringList plain(const QString &file, const QString &phrase) const;
    // When unicode is true, lines may be taken as UTF-8 or UTF-16. When numbers is given, it
    // receives each found line's number in the same order as the returned lines.
    QStringList fast(const QString &file, const QString &phrase, bool unicode = false,
                     QList<qint64> *numbers = nullptr) const;
    void compareBoth(const QByteArray &content, const QStringList &phrases);
    void compareWithUnicode(const QByteArray &content, const QStringList &phrases);
};

namespace {

// Many rows are built from this size, so that a zero, a break or a phrase falls on a chosen offset
// of a chosen block.
constexpr qsizetype Block = PhraseMatcher::BlockSize;

QByteArray filler(qsizetype n, char c = 'x')
{
    return QByteArray(n, c);
}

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

// Empty phrases are rejected before contains(), which on its own would report an empty phrase
// inside every line. This keeps the reference in step with a matcher whose canMatch() is false.
QStringList tst_Matcher::plain(const QString &file, const QString &phrase) const
{
    TStringList lines;
    Lumvar->SL->LoadFromFile(lines, file);
    const QString p = phrase.toLower();
    QStringList out;
    for (const QString &line : lines)
        if (!p.isEmpty() && line.toLower().contains(p))
            out.append(line);
    return out;
}

QStringList tst_Matcher::fast(const QString &file, const QString &phrase, bool unicode, QList<qint64> *numbers) const
{
    // The matcher is given the lowered phrase, as the search itself lowers it. The phrases in the
    // tests therefore keep whatever case they are written in.
    PhraseMatcher m(phrase.toLower(), unicode);
    QStringList out;
    m.matchFile(
        file.toUtf8(),
        [&](QByteArrayView line, PhraseMatcher::Encoding encoding, qint64 number) {
            // Each line is decoded by the encoding the matcher reports for it: UTF-8 through
            // fromUtf8 and all others through the ANSI decoder.
            out.append(encoding == PhraseMatcher::Encoding::Utf8 ? QString::fromUtf8(line)
                                                                 : platform::ansi::decode(line));
            if (numbers)
                numbers->append(number);
            // Returning true asks for the next line, so every match in the file is collected.
            return true;
        },
        PhraseMatcher::BlockHook());
    return out;
}

void tst_Matcher::compareBoth(const QByteArray &content, const QStringList &phrases)
{
    const QString file = fx->path(QStringLiteral("probe.txt"));
    QVERIFY(writeBytes(file, content));
    for (const QString &phrase : phrases) {
        const QStringList want = plain(file, phrase);
        const QStringList got = fast(file, phrase);
        // Before the comparison fails, the first line where the two sides differ is logged, cut to
        // 80 characters with its full size. Lines here can run over several blocks.
        if (got != want) {
            qWarning() << "phrase" << phrase << "file size" << content.size() << "want" << want.size() << "lines, got"
                       << got.size();
            for (qsizetype i = 0; i < qMax(want.size(), got.size()); ++i) {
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

void tst_Matcher::lowerTableAgreesWithToLower()
{
    // The table maps each byte to its lowered byte. Each of the 256 entries is checked by decoding
    // both through the page and comparing with QString::toLower.
    const auto &t = PhraseMatcher::lowerTable();
    for (int b = 0; b < 256; ++b) {
        const QString c(QChar(platform::ansi::toUnicode(uchar(b))));
        QCOMPARE(QString(QChar(platform::ansi::toUnicode(t[b]))), c.toLower());
    }
    // A line lowered whole equals a line lowered code by code.
    QByteArray all;
    // Bytes 1 to 255 go into one string, so a context-dependent lowering of the whole string would
    // show up against the byte-by-byte result.
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    QByteArray lowered = all;
    for (char &c : lowered)
        c = char(t[uchar(c)]);
    QCOMPARE(platform::ansi::decode(lowered), platform::ansi::decode(all).toLower());
}

void tst_Matcher::phrasesThatCannotMatch_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<bool>("inUnicode");
    // The empty phrase and phrases holding a line break or a zero cannot match in either mode:
    // lines never hold a break, and zero bytes cut blocks. The two CJK phrases match only with
    // recognition on, where UTF-8 lines can hold them.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("no Windows-1251 form") << QStringLiteral("日本") << true;
    QTest::newRow("partly without a form") << QStringLiteral("ab€日") << true;
    QTest::newRow("line break") << QStringLiteral("a\nb") << false;
    QTest::newRow("carriage return") << QStringLiteral("a\rb") << false;
    QTest::newRow("zero") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << false;
}

void tst_Matcher::phrasesThatCannotMatch()
{
    QFETCH(QString, phrase);
    QFETCH(bool, inUnicode);
    // With recognition off, no phrase of this table can match.
    QVERIFY(!PhraseMatcher(phrase.toLower(), false).canMatch());
    QCOMPARE(PhraseMatcher(phrase.toLower(), true).canMatch(), inUnicode);
    // The content holds each kind of break and the phrases' own pieces, so a matcher that ignored
    // the rule would find something that plain() does not.
    compareBoth(QByteArray("a\nb\r\nab\rA B") + cp1251(QStringLiteral("日本 ab€")), {phrase});
}

void tst_Matcher::sameLinesAsPlainPath_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("phrases");
    const QStringList abc{"abc", "ABC", "b", "cab"};
    QTest::newRow("empty file") << QByteArray() << abc;
    QTest::newRow("one line, no break") << QByteArray("xxABCxx") << abc;
    // Each CR LF is one break, and each other CR or LF is one break. "\n\r" is therefore two
    // breaks with an empty line between them.
    QTest::newRow("every line-end mix") << QByteArray("abc\r\nabc\rabc\nabc\n\rabc\r\r\nabc\n\nAbc\r") << abc;
    QTest::newRow("three hits, breaks kept out") << QByteArray("1 abc\r\n2 aBc\r\nnone\r\n3 ABC\r\n") << abc;
    QTest::newRow("empty lines only") << QByteArray("\r\n\r\n\n\r") << abc;
    // In a block, all bytes from its first zero to its end are dropped. This content fits in one
    // block, so "c\nabc\n" is lost and only the lines "abc" and "ab" remain.
    QTest::newRow("zero in first block") << QByteArray("abc\nab") + '\0' + QByteArray("c\nabc\n") << abc;
    QTest::newRow("zero at offset 0") << QByteArray(1, '\0') + QByteArray("abc\n") << abc;
    // Block one keeps Block - 1 x's and loses its last byte. Block two adds "abc" to the same
    // line, so "xa" and "xab" are found across the edge.
    QTest::newRow("zero at the last byte of a block")
        << filler(Block - 1) + '\0' + QByteArray("abc\nx") << QStringList{"x", "xa", "abc", "xab"};
    // "\nab" ends block one exactly, and block two begins with the zero, so all of block two is
    // dropped. Only "ab" can be found; "zz" and "abzz" cannot.
    QTest::newRow("zero at the first byte of a block")
        << filler(Block - 3) + "\nab" + '\0' + QByteArray("zzc\nx") << QStringList{"abc", "ab", "zz", "abzz"};
    // Block one is exactly "xx\nab", the zero and the z's, and the cut keeps "xx\nab". Block two
    // goes on with "cd", so the second line reads "abcd".
    QTest::newRow("zero cut joins a line across blocks")
        << QByteArray("xx\nab") + '\0' + filler(Block - 6, 'z') + QByteArray("cd\r\nabcd") << QStringList{"abcd", "bc"};
    // "AB" are the last two bytes of block one and "CD" open block two, so every phrase from "ab"
    // to "xabcd" needs both blocks.
    QTest::newRow("phrase straddles the block edge")
        << filler(Block - 2) + QByteArray("ABCD\r\n") + filler(10) << QStringList{"xabcd", "ab", "bc", "cd", "xx"};
    // The CR is the last byte of block one and the LF the first of block two. Together they make
    // one break, so no empty line sits between the two "abc" lines.
    QTest::newRow("CR ends a block, LF starts the next")
        << filler(Block - 4) + QByteArray("abc\r\nabc\n") << QStringList{"abc", "c", "xabc"};
    // The cut keeps "1abc\r", and the "\n" opens the next block. The pair still counts as one
    // break, and none of the q's survive the cut.
    QTest::newRow("CR before a zero cut, LF in the next block")
        << QByteArray("1abc\r") + '\0' + filler(Block - 6, 'q') + QByteArray("\n2abc\n") << QStringList{"abc", "q"};
    // "ab" survives block one, and block two is dropped whole from its leading zero. Block three's
    // "cd" completes "abcd" across an empty block.
    QTest::newRow("empty blocks between the halves of a phrase")
        << QByteArray("ab") + '\0' + filler(Block - 3) + QByteArray(1, '\0') + filler(Block - 1) + QByteArray("cd\n")
        << QStringList{"abcd", "abc", "bcd"};
    // The line is 3 * Block + 100 bytes long, so it spans four blocks and holds one hit in each
    // case form.
    QByteArray longLine = filler(3 * Block + 100, 'y');
    longLine.replace(Block - 1, 3, "ABC");
    longLine.replace(2 * Block + 5, 3, "abc");
    QTest::newRow("long line over several blocks")
        << QByteArray("head abc\n") + longLine + QByteArray("\nafter abc") << QStringList{"abc", "yab", "yyyy"};
    // The last line has no break and starts in block two. It still counts as a line.
    QTest::newRow("last line open at the end") << filler(Block + 5) + QByteArray("abc") << QStringList{"abc", "xab"};
    // Phrases longer than some lines must not be matched by running into the next line.
    QTest::newRow("needle longer than a short line")
        << QByteArray("abcabcabc\nabcab\ncabc\n") << QStringList{"abcabcabca", "abcabcabc", "cabcab"};
    // Letters beyond the Russian alphabet, in both cases. They test that the page's lower table
    // and QString::toLower agree on them.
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

void tst_Matcher::everyLetterCasePair()
{
    // Each code on a line of its own, a line of every code, and both cases
    // of each letter as phrase.
    QByteArray content;
    // CR and LF would split their own probe line, and a zero would cut the block, so these three
    // bytes get no line.
    for (int b = 1; b < 256; ++b) {
        if (b == '\r' || b == '\n')
            continue;
        content.append("<");
        content.append(char(b));
        content.append(">\r\n");
    }
    QStringList phrases;
    for (int b = 1; b < 256; ++b) {
        const QChar c(platform::ansi::toUnicode(uchar(b)));
        // Only bytes whose character has a case form become phrases. Each appears alone and in
        // angle brackets, and the bracketed form finds exactly the lines of its two case forms.
        if (c.toLower() != c || c.toUpper() != c) {
            phrases.append(QStringLiteral("<") + c + QStringLiteral(">"));
            phrases.append(QString(c));
        }
    }
    // These checks make sure the extra Cyrillic letters of the page are among the cased ones, so
    // the loop above really covers them.
    QVERIFY(phrases.contains(QStringLiteral("Ё")) && phrases.contains(QStringLiteral("ў")));
    QVERIFY(phrases.contains(QStringLiteral("Ї")) && phrases.contains(QStringLiteral("ґ")));
    compareBoth(content, phrases);
}

void tst_Matcher::randomFiles()
{
    // Files over several blocks from a small alphabet, so that phrases,
    // breaks and zeros meet the block edges in every way.
    QRandomGenerator rng(20240611);
    const QByteArray letters = cp1251(QStringLiteral("aAбБёЁіІ"));
    const char breaks[] = {'\r', '\n'};
    for (int round = 0; round < 40; ++round) {
        // Sizes range from 0 up to just under four blocks.
        const qsizetype size = rng.bounded(qint64(4 * Block));
        // In each fourth round, breaks come at about 1 in 1000 bytes instead of 58 in 1000. Lines
        // then run over block edges.
        const bool longLines = round % 4 == 0;
        QByteArray content;
        content.reserve(size);
        while (content.size() < size) {
            // Values 0 and 1 give a zero byte, about 0.2% of bytes. Values from 2 up to the break
            // limit give a CR or an LF. All others give a letter.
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
            // The fourth phrase may be up to 12 letters long, which is long enough to straddle a
            // break or a cut. The others are up to 4.
            const int len = 1 + int(rng.bounded(k == 3 ? 12 : 4));
            for (int i = 0; i < len; ++i)
                p.append(letters[rng.bounded(int(letters.size()))]);
            phrases.append(platform::ansi::decode(p));
        }
        compareBoth(content, phrases);
        // The rounds stop at the first failure, so only one file's difference is reported.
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
    // This overload takes the line as a QString. The sink returns false after the second line, so
    // the third is never given, yet matchFile still returns true.
    QVERIFY(m.matchFile(file.toUtf8(), [&](const QString &line) {
        got.append(line);
        return got.size() < 2;
    }));
    QCOMPARE(got, (QStringList{"abc 1", "abc 2"}));
}

void tst_Matcher::unopenableFileHasNoLines_data()
{
    QTest::addColumn<QString>("name");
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
    // The two links and the FIFO are made again for every row. The old ones are removed first, so
    // that link and mkfifo find the names free.
    QFile::remove(fx->path(QStringLiteral("folder-link")));
    QFile::remove(fx->path(QStringLiteral("zero-link")));
    QFile::remove(fx->path(QStringLiteral("fifo")));
    QVERIFY(QFile::link(fx->dir.path(), fx->path(QStringLiteral("folder-link"))));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), fx->path(QStringLiteral("zero-link"))));
    QCOMPARE(::mkfifo(QFile::encodeName(fx->path(QStringLiteral("fifo"))).constData(), 0600), 0);
    PhraseMatcher m(QStringLiteral("abc"));
    int lines = 0;
    // Counts any line handed on and always asks for more, so any line at all shows in the count.
    const auto count = [&](const QString &) { return ++lines > 0; };
    QCOMPARE(m.matchFile(QFile::encodeName(fx->path(name)), count), opened);
    QCOMPARE(lines, 0);
}

namespace {

QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

// The rule written plainly: the whole file as the library reads it (each
// block cut at its first zero byte, no cut for UTF-16), lines split, each
// line classified and tested on its own; with numbers, each found line's
// number among the lines split.
QStringList referenceLines(const QByteArray &content, const QString &phrase, QList<qint64> *numbers = nullptr)
{
    // An empty phrase lowered stays empty and would match every line here. The tests that use this
    // function pass only non-empty phrases.
    const QString lowered = phrase.toLower();
    // Lines taken as Unicode are compared case-folded. Lines taken as 8-bit are compared after
    // toLower.
    const QString folded = lowered.toCaseFolded();
    // An ASCII phrase matches ASCII letters only: "ſ" and the Kelvin sign,
    // which fold to ASCII, are not looked for.
    const bool asciiPhrase = std::all_of(folded.begin(), folded.end(), [](QChar c) { return c.unicode() < 0x80; });
    QStringList out;
    qint64 number = 0;
    auto test = [&](const QString &text, bool unicode) {
        ++number;
        QString seen = text;
        // For an all-ASCII phrase, every non-ASCII character of a Unicode line becomes U+FFFD
        // before folding. "heiſenbug" thus stays unfound by "heisenbug", while the phrase "ſ"
        // itself still folds to "s".
        if (unicode && asciiPhrase)
            for (QChar &c : seen)
                if (c.unicode() >= 0x80)
                    c = QChar(QChar::ReplacementCharacter);
        if (!(unicode ? seen.toCaseFolded().contains(folded) : text.toLower().contains(lowered)))
            return;
        out.append(text);
        if (numbers)
            numbers->append(number);
    };
    // A file starting with either UTF-16 mark is decoded whole, with no zero cut. It is split at
    // LF alone, and one trailing CR is dropped from each line, so a lone CR stays inside its line.
    if (content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF")) {
        // FE FF means big-endian. The only other case reaching here is FF FE, little-endian.
        QStringDecoder d(content.startsWith("\xFE") ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
        const QStringList lines = QString(d(content)).split(u'\n');
        for (QString line : lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            test(line, true);
        }
        return out;
    }
    QByteArray kept;
    // Each block is cut at its first zero, and the kept parts are joined. A line broken by a cut
    // thus goes on in the next block.
    for (qsizetype at = 0; at < content.size(); at += Block) {
        const QByteArray block = content.mid(at, Block);
        const qsizetype zero = block.indexOf('\0');
        kept += zero < 0 ? block : block.left(zero);
    }
    // The UTF-8 mark is looked for only after the cuts, and once removed it makes every line of
    // the file Unicode.
    const bool marked = kept.startsWith("\xEF\xBB\xBF");
    if (marked)
        kept.remove(0, 3);
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (kept[i] != '\r' && kept[i] != '\n')
            continue;
        lines.append(kept.mid(start, i - start));
        // A CR followed by LF is one break. A last piece without a break is kept only when
        // non-empty, so a file ending in a break gets no extra empty line.
        if (kept[i] == '\r' && i + 1 < kept.size() && kept[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < kept.size())
        lines.append(kept.mid(start));
    for (const QByteArray &line : lines) {
        // A fresh stateless decoder for each line, so one line's error or partial character cannot
        // affect the next.
        QStringDecoder d(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = d(line);
        const bool multiByte = std::any_of(line.begin(), line.end(), [](char c) { return uchar(c) >= 0x80; });
        // A line is taken as UTF-8 when the file is marked, or when it has some byte of 0x80 or
        // above and decodes without error. ASCII-only lines and invalid lines go the 8-bit way.
        if (marked || (multiByte && !d.hasError()))
            test(text, true);
        else
            test(platform::ansi::decode(line), false);
    }
    return out;
}

} // namespace

void tst_Matcher::compareWithUnicode(const QByteArray &content, const QStringList &phrases)
{
    const QString file = fx->path(QStringLiteral("probe.txt"));
    QVERIFY(writeBytes(file, content));
    for (const QString &phrase : phrases) {
        QList<qint64> wantNumbers, gotNumbers;
        const QStringList want = referenceLines(content, phrase, &wantNumbers);
        // Unlike compareBoth, this also compares the line numbers, from the reference and from the
        // matcher with recognition on.
        const QStringList got = fast(file, phrase, true, &gotNumbers);
        if (got != want)
            qWarning() << "phrase" << phrase << "want" << want << "got" << got;
        QCOMPARE(got, want);
        QCOMPARE(gotNumbers, wantNumbers);
    }
}

void tst_Matcher::unicodeLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QStringList>("lines");
    const QString ru = QStringLiteral("Таблица умножения");
    QTest::newRow("UTF-8, capitals find small")
        << utf8(QStringLiteral("x\n") + ru + QStringLiteral("\n")) << QStringLiteral("ТАБЛИЦА") << QStringList{ru};
    QTest::newRow("UTF-8 and Windows-1251 lines in one file")
        << cp1251(QStringLiteral("таблица раз\r\n")) + utf8(QStringLiteral("ТАБЛИЦА два\r\n"))
        << QStringLiteral("Таблица") << QStringList{QStringLiteral("таблица раз"), QStringLiteral("ТАБЛИЦА два")};
    QTest::newRow("Ё folds to ё") << utf8(QStringLiteral("ЁЛКА\nелка\n")) << QStringLiteral("ёлка")
                                  << QStringList{QStringLiteral("ЁЛКА")};
    // The folding is simple, so "ß" stays "ß" and "STRASSE" finds only its own line.
    QTest::newRow("simple folding: ß is not ss") << utf8(QStringLiteral("straße\nSTRASSE\nSTRAẞE\n"))
                                                 << QStringLiteral("STRASSE") << QStringList{QStringLiteral("STRASSE")};
    QTest::newRow("capital ß folds to ß")
        << utf8(QStringLiteral("STRAẞE\n")) << QStringLiteral("straße") << QStringList{QStringLiteral("STRAẞE")};
    // The Cyrillic letters make the line valid multi-byte UTF-8, and the phrase is not ASCII.
    // Nothing is masked, so "ſ" folds to "s" and the line is found.
    QTest::newRow("long s folds to s beside Cyrillic")
        << utf8(QStringLiteral("Ёж heiſenbug\nЁж 5 \u212A\n")) << QStringLiteral("ЁЖ HEISENBUG")
        << QStringList{QStringLiteral("Ёж heiſenbug")};
    QTest::newRow("Kelvin sign folds to k beside Cyrillic")
        << utf8(QStringLiteral("Ёж heiſenbug\nЁж 5 \u212A\n")) << QStringLiteral("ж 5 k")
        << QStringList{QStringLiteral("Ёж 5 \u212A")};
    QTest::newRow("an ASCII phrase does not look for the long s")
        << utf8(QStringLiteral("Ёж heiſenbug\nЁж heisenbug\n")) << QStringLiteral("heisenbug")
        << QStringList{QStringLiteral("Ёж heisenbug")};
    // The phrase "ſ" folds to "s" in the UTF-8 line. The ASCII-only line goes the 8-bit way, where
    // the lowered "ſ" is not among its letters.
    QTest::newRow("long s phrase finds s in UTF-8 lines alone")
        << utf8(QStringLiteral("ёж s\n")) + "plain s\n"
        << QStringLiteral("ſ") << QStringList{QStringLiteral("ёж s")};
    QTest::newRow("characters Windows-1251 lacks")
        << utf8(QStringLiteral("一 日本語\n₽ 100\n")) << QStringLiteral("日本")
        << QStringList{QStringLiteral("一 日本語")};
    QTest::newRow("Greek final sigma") << utf8(QStringLiteral("ΟΔΟΣ\n")) << QStringLiteral("οδος")
                                       << QStringList{QStringLiteral("ΟΔΟΣ")};
    // Invalid UTF-8 stays Windows-1251: its bytes do not spell the phrase.
    QTest::newRow("invalid UTF-8 line") << utf8(QStringLiteral("таблица")) + "\xFF\n"
                                        << QStringLiteral("таблица") << QStringList{};
    // A short capital word and a "»" make valid UTF-8: the line reads as
    // UTF-8 and its Windows-1251 words are not found.
    QTest::newRow("ambiguous Windows-1251 line")
        << cp1251(QStringLiteral("Pos Я»\n")) << QStringLiteral("я»") << QStringList{};
    // Under the mark a bad byte becomes U+FFFD, and the line is still tested and shown with it.
    QTest::newRow("UTF-8 mark: invalid bytes as U+FFFD")
        << QByteArray("\xEF\xBB\xBF") + utf8(QStringLiteral("таблица ")) + "\xFF\r\nx\n"
        << QStringLiteral("ТАБЛИЦА") << QStringList{QStringLiteral("таблица \uFFFD")};
    // The mark makes the 8-bit line UTF-8, so its bytes decode with errors and do not spell the
    // phrase.
    QTest::newRow("UTF-8 mark: a Windows-1251 line is not one")
        << QByteArray("\xEF\xBB\xBF") + cp1251(QStringLiteral("таблица\n")) << QStringLiteral("таблица")
        << QStringList{};
    QTest::newRow("UTF-16 LE") << utf16Marked(QStringLiteral("Таблица\r\nнет\nтаблица два\r\n"), false)
                               << QStringLiteral("ТАБЛИЦА")
                               << QStringList{QStringLiteral("Таблица"), QStringLiteral("таблица два")};
    QTest::newRow("UTF-16 BE, ASCII phrase") << utf16Marked(QStringLiteral("日本 Word\nnone"), true)
                                             << QStringLiteral("word") << QStringList{QStringLiteral("日本 Word")};
    // Without its mark, the little-endian "table" has a zero after its first byte. The cut leaves
    // only "t" of the first block, so nothing is found.
    QTest::newRow("UTF-16 without its mark: the zero-byte cut")
        << utf16Marked(QStringLiteral("table"), false).mid(2) << QStringLiteral("table") << QStringList{};
    // The mark and Block / 2 - 2 code units fill Block - 2 bytes. The emoji's four bytes therefore
    // run from Block - 2 to Block + 1, and its surrogate pair is split between the blocks.
    QTest::newRow("UTF-16 line over blocks, a surrogate pair split")
        << utf16Marked(QString(int(Block / 2) - 2, u'x') + QStringLiteral("\U0001F600 日本\n"), false)
        << QStringLiteral("日本") << QStringList{QString(int(Block / 2) - 2, u'x') + QStringLiteral("\U0001F600 日本")};
    // The filler and its break fill Block - 4 bytes. "ё" and "Л" end block one and "Ка" opens
    // block two, so the phrase is split at the edge.
    QTest::newRow("UTF-8 phrase across the block edge")
        << filler(Block - 5) + "\n" + utf8(QStringLiteral("ёЛКа и")) + "\n"
        << QStringLiteral("ЁЛКА") << QStringList{QStringLiteral("ёЛКа и")};
    // The zero falls Block - 7 bytes in, so the junk bytes up to the block's end are cut. The line
    // then joins "ё ", the x's and "Ёлка" as valid UTF-8.
    QTest::newRow("UTF-8 line over blocks with a zero cut")
        << utf8(QStringLiteral("ё ")) + filler(Block - 10) + '\0' + "junk\xFF\xFF" + utf8(QStringLiteral("Ёлка\n"))
        << QStringLiteral("ёлка")
        << QStringList{QStringLiteral("ё ") + QString(int(Block - 10), u'x') + QStringLiteral("Ёлка")};
}

void tst_Matcher::unicodeLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, phrase);
    QFETCH(QStringList, lines);
    const QString file = fx->path(QStringLiteral("unicode.txt"));
    QVERIFY(writeBytes(file, content));
    QList<qint64> numbers, wantNumbers;
    // The expected list checks the matcher and the reference each on their own, and their numbers
    // must also agree.
    QCOMPARE(fast(file, phrase, true, &numbers), lines);
    QCOMPARE(referenceLines(content, phrase, &wantNumbers), lines);
    QCOMPARE(numbers, wantNumbers);
}

void tst_Matcher::randomFilesWithUnicode()
{
    // Lines of Windows-1251 letters, of UTF-8 letters (some with folding
    // forms of their own) or of both, with junk bytes, zeros and breaks,
    // over several blocks.
    QRandomGenerator rng(20261217);
    // 8-bit pieces: ASCII letters and the page's bytes for some Cyrillic letters and "»".
    const QList<QByteArray> ansi = {"a",
                                    "A",
                                    "s",
                                    "k",
                                    cp1251(QStringLiteral("б")),
                                    cp1251(QStringLiteral("Б")),
                                    cp1251(QStringLiteral("ё")),
                                    cp1251(QStringLiteral("Ё")),
                                    cp1251(QStringLiteral("ц")),
                                    cp1251(QStringLiteral("»"))};
    // UTF-8 pieces, among them "ſ" and the Kelvin sign, which fold to ASCII, and a character from
    // outside the Basic Multilingual Plane.
    const QStringList letters = {QStringLiteral("a"),         QStringLiteral("s"),      QStringLiteral("k"),
                                 QStringLiteral("б"),         QStringLiteral("Б"),      QStringLiteral("ё"),
                                 QStringLiteral("Ё"),         QStringLiteral("ц"),      QStringLiteral("Ц"),
                                 QStringLiteral("ſ"),         QStringLiteral("\u212A"), QStringLiteral("日"),
                                 QStringLiteral("\U0001F600")};
    for (int round = 0; round < 40; ++round) {
        const qsizetype size = rng.bounded(qint64(3 * Block));
        // In every fourth round a line may hold up to 5000 pieces, enough to cross block edges.
        // Otherwise lines hold up to 12.
        const int lineLength = round % 4 == 0 ? 5000 : 12;
        // The leading "x" keeps the file from starting with any of the marks that referenceLines
        // checks.
        QByteArray content("x");
        while (content.size() < size) {
            const quint32 kind = rng.bounded(3);
            const int n = 1 + int(rng.bounded(lineLength));
            for (int i = 0; i < n; ++i) {
                // Kind 0 gives 8-bit lines, kind 1 UTF-8 lines, and kind 2 chooses for each piece.
                const bool u = kind == 1 || (kind == 2 && rng.bounded(2));
                content += u ? utf8(letters[rng.bounded(int(letters.size()))]) : ansi[rng.bounded(int(ansi.size()))];
                // About one piece in 500 is followed by a zero or by a lone 0x80 byte. A zero cuts
                // the block; a lone 0x80 breaks the line's UTF-8.
                if (rng.bounded(500) == 0)
                    content += rng.bounded(2) ? QByteArray(1, '\0') : QByteArray("\x80");
            }
            // Two lines in three end with LF, and the rest split evenly between CR LF and a lone
            // CR.
            content += rng.bounded(3) ? "\n" : (rng.bounded(2) ? "\r\n" : "\r");
        }
        QStringList phrases;
        for (int k = 0; k < 4; ++k) {
            QString p;
            const int len = 1 + int(rng.bounded(k == 3 ? 6 : 3));
            for (int i = 0; i < len; ++i)
                p += letters[rng.bounded(int(letters.size()))];
            phrases.append(p);
        }
        compareWithUnicode(content, phrases);
        if (QTest::currentTestFailed())
            return;
    }
}

void tst_Matcher::windows1251ProseUnchanged()
{
    // Russian prose in Windows-1251, every letter of the page among it:
    // recognition finds exactly the lines the 8-bit rule finds.
    QByteArray content;
    // Each line carries one byte from 0x80 to 0xFF among Windows-1251 prose. With recognition on,
    // the matcher must give exactly the lines that plain() gives.
    for (int b = 0x80; b < 0x100; ++b) {
        content += cp1251(QStringLiteral("Таблица и ёлка, №5 «ЖУРНАЛ» — ТАБЛИЦА "));
        content += char(b);
        content += cp1251(QStringLiteral(" конец\r\n"));
    }
    const QStringList phrases = {QStringLiteral("таблица"), QStringLiteral("ЁЛКА"), QStringLiteral("№5"),
                                 QStringLiteral("»"), QStringLiteral("конец")};
    const QString file = fx->path(QStringLiteral("prose.txt"));
    QVERIFY(writeBytes(file, content));
    for (const QString &phrase : phrases)
        QCOMPARE(fast(file, phrase, true), plain(file, phrase));
}

// Line numbers as the lines are split, whether counting begins with the
// first block or only at a hit blocks later (the blocks before read again),
// with line ends at and across block edges.
void tst_Matcher::lineNumbers_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("unicode");
    QTest::addColumn<QList<qint64>>("numbers");
    // Block - 5 filler bytes, sized so that "hit\n" plus this filler puts the next byte at Block -
    // 1.
    const QByteArray x = filler(Block - 5);
    QTest::newRow("CR LF, LF and CR") << QByteArray("one hit\r\nnothing\nHIT two\rthree hit\r\nlast\r\n") << false
                                      << QList<qint64>{1, 3, 4};
    QTest::newRow("CR LF across the edge, counting on") << "hit\n" + x + "\r\nhit\n" << false << QList<qint64>{1, 3};
    // No hit before the edge, so counting of the blocks before must give the CR LF pair one break
    // and number the hit 2.
    QTest::newRow("CR LF across the edge, first hit after") << filler(Block - 1) + "\r\nhit\n"
                                                            << false << QList<qint64>{2};
    QTest::newRow("lone CR at the edge, counting on") << "hit\n" + x + "\rx\rhit\n" << false << QList<qint64>{1, 4};
    QTest::newRow("lone CR at the edge, first hit after") << filler(Block - 1) + "\rx\rhit\n"
                                                          << false << QList<qint64>{3};
    QTest::newRow("LF at the edge") << filler(Block - 1) + "\nhit\n" << false << QList<qint64>{2};
    QTest::newRow("line and phrase across the edge") << "a\nb\n" + filler(Block - 6) + "hitzz\nhit\n"
                                                     << false << QList<qint64>{3, 4};
    // Block lines of three bytes, three blocks in all, so a hit right after them is line Block +
    // 1.
    QByteArray threeBlocks;
    for (qsizetype i = 0; i < Block; ++i)
        threeBlocks += "ab\n";
    QTest::newRow("first hit in the fourth block") << threeBlocks + "hit\n" << false << QList<qint64>{Block + 1};
    QByteArray often;
    QList<qint64> everyThousand;
    // Four-byte lines, with a five-byte hit line at every thousandth line, until four blocks are
    // filled. Hits land in every block at unaligned offsets.
    for (qint64 n = 1; often.size() < 4 * Block; ++n) {
        often += n % 1000 == 0 ? "hit\r\n" : "ab\r\n";
        if (n % 1000 == 0)
            everyThousand.append(n);
    }
    QTest::newRow("hits in every block") << often << false << everyThousand;
    QTest::newRow("last line without an end, blocks on") << threeBlocks + "x\rhit" << false << QList<qint64>{Block + 2};
    QTest::newRow("last line over two blocks")
        << "hit\n" + threeBlocks.first(Block) + filler(Block) + "hit" << false << QList<qint64>{1, Block / 3 + 2};
    QTest::newRow("last line over two blocks, the only hit")
        << threeBlocks.first(Block) + "c\n" + filler(Block) + "hit" << false << QList<qint64>{Block / 3 + 2};
    // gap lines of four bytes fill 2.5 blocks. The last hit, after "x" and "y", is line gap + 4,
    // two or more blocks after the first.
    const qint64 gap = Block * 5 / 8;
    QTest::newRow("next hit blocks later, the last line without an end")
        << "a hit\n" + QByteArray("ab\r\n").repeated(gap) + "x\ry\rlast hit" << false << QList<qint64>{1, gap + 4};
    QTest::newRow("hit line begins at the block edge") << "hit\n" + filler(Block - 5) + "\nhit\n"
                                                       << false << QList<qint64>{1, 3};
    QTest::newRow("hit line ends at the block edge") << "x\n" + filler(Block - 6) + "hit\nhit\n"
                                                     << false << QList<qint64>{2, 3};
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFone\r\n") + utf8(QStringLiteral("Таблица два\n")) << true
                                << QList<qint64>{2};
    QTest::newRow("UTF-8 line across the edge")
        << "a\n" + filler(Block - 6) + utf8(QStringLiteral("ТАБЛИЦА\n")) << true << QList<qint64>{2};
    QTest::newRow("UTF-16 LE, CR LF") << utf16Marked(QStringLiteral("first\r\nТаблица\r\nthird таблица"), false) << true
                                      << QList<qint64>{2, 3};
    QTest::newRow("UTF-16 BE, a lone CR ends no line")
        << utf16Marked(QStringLiteral("a\rb\nтаблица\n"), true) << true << QList<qint64>{2};
    // Block / 2 lines of "x\n" come before the hit, spread over blocks of UTF-16.
    QTest::newRow("UTF-16 over blocks") << utf16Marked(
        QString(QStringLiteral("x\n")).repeated(Block / 2) + QStringLiteral("таблица"), false)
                                        << true << QList<qint64>{Block / 2 + 1};
}

void tst_Matcher::lineNumbers()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, unicode);
    QFETCH(QList<qint64>, numbers);
    const QString file = fx->path(QStringLiteral("numbered.txt"));
    QVERIFY(writeBytes(file, content));
    const QString phrase = unicode ? QStringLiteral("таблица") : QStringLiteral("hit");
    QList<qint64> got;
    fast(file, phrase, unicode, &got);
    QCOMPARE(got, numbers);
    QList<qint64> reference;
    referenceLines(content, phrase, &reference);
    QCOMPARE(reference, numbers);
}

// Hit lines after stretches of every length, some ASCII, some with a
// UTF-8 letter or an 8-bit one at either end: each keeps its encoding and
// number, however the stretch falls on the counting's vectors and blocks.
void tst_Matcher::hitLinesAfterStretchesOfEveryLength()
{
    // "ё" in two forms: two UTF-8 bytes, or one Windows-1251 byte.
    const QByteArray wide = utf8(QStringLiteral("ё"));
    const QByteArray narrow = cp1251(QStringLiteral("ё"));
    QByteArray content;
    for (int round = 0; content.size() < 2 * Block + 5000; ++round) {
        // Stretches of 0 to 299 bytes step through every length, so the hit lines fall at every
        // alignment of the vectors and blocks.
        const int pad = round % 300;
        content += filler(pad, 'b');
        content += round % 7 == 0 ? "\r\n" : (round % 11 == 0 ? "\r" : "\n");
        // The rounds cycle UTF-8, 8-bit and ASCII hit lines. Odd rounds put the letter before
        // "hit", even rounds after the line's tail.
        const QByteArray high = round % 3 == 0 ? wide : (round % 3 == 1 ? narrow : QByteArray());
        if (round % 2)
            content += high + "hit" + filler(pad % 37, 'c') + "\n";
        else
            content += "hit" + filler(pad % 41, 'c') + high + "\n";
    }
    compareWithUnicode(content, {QStringLiteral("hit")});
}

void tst_Matcher::longLineComesInItsOwnBuffer_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("after");
    // The bytes the sink must be left with: the line as read, or as converted.
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<qint64>("number");
    // The line is 3 * Block + 100 bytes with "HIT" at Block + 7, so the hit comes only after a
    // whole block of the line.
    QByteArray ascii = filler(3 * Block + 100);
    ascii.replace(Block + 7, 3, "HIT");
    QTest::newRow("hit blocks in, line ended")
        << QByteArray("a\r\nb\n") << ascii << QByteArray("\r\nc\n") << ascii << qint64(3);
    QTest::newRow("last line without an end")
        << QByteArray("hit\n") << "hit " + ascii << QByteArray() << "hit " + ascii << qint64(2);
    const QByteArray cyrillic = cp1251(QStringLiteral("Таблица ")).repeated(Block / 2);
    QTest::newRow("Windows-1251") << QByteArray() << cyrillic << QByteArray("\n") << cyrillic << qint64(1);
    const QByteArray wide = utf8(QStringLiteral("таблица ёлка ")).repeated(Block / 4);
    QTest::newRow("UTF-8 line") << QByteArray("x\n") << wide << QByteArray("\n") << wide << qint64(2);
    // Under the mark the bad 0x80 byte is replaced by the three UTF-8 bytes of U+FFFD. The sink
    // must get the converted line in the buffer.
    QTest::newRow("UTF-8 mark, a bad byte mended")
        << QByteArray("\xEF\xBB\xBF") << wide + "\x80" << QByteArray() << wide + "\xEF\xBF\xBD" << qint64(1);
}

// A matching line read over several blocks, or converted, is handed on in a
// buffer the sink may keep, so that a huge line is never held twice.
void tst_Matcher::longLineComesInItsOwnBuffer()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, shown);
    QFETCH(qint64, number);
    const QString file = fx->path(QStringLiteral("long.txt"));
    QVERIFY(writeBytes(file, before + line + after));
    // The ASCII rows' lines start with the filler's "x" or with "hit ". The others start with
    // Cyrillic bytes.
    const bool ascii = line.startsWith('x') || line.startsWith('h');
    PhraseMatcher m(ascii ? QStringLiteral("hit") : QStringLiteral("таблица"));
    QByteArray kept;
    qint64 keptNumber = 0;
    int longLines = 0;
    bool inBuffer = true;
    QVERIFY(m.matchFile(
        file.toUtf8(),
        [&](PhraseMatcher::Line got, PhraseMatcher::Encoding, qint64 n) {
            // Lines shorter than a block, such as the "hit" line before one row's long line, are
            // let through unchecked.
            if (got.bytes.size() < Block)
                return true;
            ++longLines;
            // The view must cover the whole buffer, start to end. The sink may then take the
            // buffer itself instead of copying the view.
            inBuffer = inBuffer && got.buffer && got.bytes.data() == got.buffer->constData()
                       && got.bytes.size() == got.buffer->size();
            // Taken away, as the results do with it.
            kept = got.buffer ? std::move(*got.buffer) : got.bytes.toByteArray();
            keptNumber = n;
            return true;
        },
        PhraseMatcher::BlockHook()));
    // Exactly one long line per row, and it came in its own buffer with the expected bytes and
    // number.
    QCOMPARE(longLines, 1);
    QVERIFY(inBuffer);
    QCOMPARE(kept, shown);
    QCOMPARE(keptNumber, number);
}

// A stop between blocks of a matching line still open: the line, never
// finished, is not handed on, and the file counts as read.
void tst_Matcher::stopInsideLongLine()
{
    const QString file = fx->path(QStringLiteral("long.txt"));
    QVERIFY(writeBytes(file, "hit first\nhit " + filler(20 * Block) + "\nhit last\n"));
    PhraseMatcher m(QStringLiteral("hit"));
    QList<qsizetype> sizes;
    int blocks = 0;
    QVERIFY(m.matchFile(
        file.toUtf8(),
        [&](QByteArrayView line, PhraseMatcher::Encoding, qint64) {
            sizes.append(line.size());
            return true;
        },
        [&] { return ++blocks < 10; }));
    // The hook is not called again after it said stop.
    QCOMPARE(blocks, 10);
    // Only "hit first", 9 bytes, reached the sink.
    QCOMPARE(sizes, QList<qsizetype>{9});
}

void tst_Matcher::russianPages_data()
{
    using platform::codepage::CodePage;
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<bool>("unicode");
    // Each found line as "ENCODING:text", the text decoded as the line was.
    QTest::addColumn<QStringList>("found");
    // Each page's rows are built from the same Russian text, turned into that page's bytes.
    const auto in = [](CodePage page, QStringView text) { return platform::codepage::encode(page, text); };
    const QString sentence = QStringLiteral("Каждый охотник желает знать, где сидит фазан.");
    const QString prose = QStringLiteral("Программа ищет в дереве папок файлы со словом.\n"
                                         "Регистр букв не важен, а папки без доступа пропускаются.\n"
                                         "Найденные строки показываются сразу.\n");
    const struct
    {
        CodePage page;
        const char *name;
    } pages[] = {{CodePage::Windows1251, "Ansi"}, {CodePage::Koi8R, "Koi8R"}, {CodePage::Cp866, "Cp866"}};
    for (const auto &p : pages) {
        // Row names lead with the page's name, so each row name is unique across the loop.
        const QString tag = platform::codepage::name(p.page) + u' ';
        const QString enc = QString::fromLatin1(p.name) + u':';
        QTest::newRow(qPrintable(tag + "one word"))
            << in(p.page, u"таблица") << QStringLiteral("ТАБЛИЦА") << true << QStringList{enc + "таблица"};
        QTest::newRow(qPrintable(tag + "word in capitals"))
            << in(p.page, u"ТАБЛИЦА\n") << QStringLiteral("таблица") << true << QStringList{enc + "ТАБЛИЦА"};
        QTest::newRow(qPrintable(tag + "title"))
            << in(p.page, u"Руководство пользователя\r\n") << QStringLiteral("пользовател") << true
            << QStringList{enc + "Руководство пользователя"};
        QTest::newRow(qPrintable(tag + "sentence"))
            << in(p.page, sentence) << QStringLiteral("ФАЗАН") << true << QStringList{enc + sentence};
        QTest::newRow(qPrintable(tag + "prose"))
            << in(p.page, prose) << QStringLiteral("регистр") << true
            << QStringList{enc + "Регистр букв не важен, а папки без доступа пропускаются."};
        // Mostly ASCII lines with one Russian comment line; the matcher must still find it in the
        // right page.
        QTest::newRow(qPrintable(tag + "ASCII source, one Russian comment"))
            << in(p.page, u"int n = 0;\n// Считаем строки до конца файла\nreturn n;\n") << QStringLiteral("строки")
            << true << QStringList{enc + "// Считаем строки до конца файла"};
        // An ASCII phrase finds the line; the file's page shows it.
        QTest::newRow(qPrintable(tag + "ASCII phrase, Russian line"))
            << in(p.page, prose + QStringLiteral("return n; // Возвращаем число строк\n")) << QStringLiteral("RETURN")
            << true << QStringList{enc + "return n; // Возвращаем число строк"};
    }
    // Read in its own page the other page's bytes of the phrase say
    // something else: no hit.
    QTest::newRow("Windows-1251 prose holding the KOI8-R bytes")
        << in(CodePage::Windows1251, prose) + in(CodePage::Koi8R, u"таблица") + "\n"
        << QStringLiteral("таблица") << true << QStringList();
    QTest::newRow("KOI8-R prose holding the Windows-1251 bytes")
        << in(CodePage::Koi8R, prose) + in(CodePage::Windows1251, u"таблица") + "\n"
        << QStringLiteral("таблица") << true << QStringList();
    // UTF-8 lines around KOI8-R prose: each found line is reported with its own encoding, and only
    // the prose line holding "строк" is found.
    QTest::newRow("UTF-8 lines beside KOI8-R lines")
        << QStringLiteral("первая строка в UTF-8\n").toUtf8() + in(CodePage::Koi8R, prose)
               + QStringLiteral("и снова строка UTF-8\n").toUtf8()
        << QStringLiteral("строк") << true
        << QStringList{"Utf8:первая строка в UTF-8", "Koi8R:Найденные строки показываются сразу.",
                       "Utf8:и снова строка UTF-8"};
    // Without recognition every file is Windows-1251, byte for byte.
    QTest::newRow("KOI8-R prose, recognition off")
        << in(CodePage::Koi8R, prose) << QStringLiteral("регистр") << false << QStringList();
    QTest::newRow("Windows-1251 prose, recognition off")
        << in(CodePage::Windows1251, prose) << QStringLiteral("регистр") << false
        << QStringList{"Ansi:Регистр букв не важен, а папки без доступа пропускаются."};
}

void tst_Matcher::russianPages()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, phrase);
    QFETCH(bool, unicode);
    QFETCH(QStringList, found);
    const QString file = fx->path(QStringLiteral("pages.txt"));
    QVERIFY(writeBytes(file, content));
    // With unicode false, every file is read as Windows-1251, as the two rows marked "recognition
    // off" expect.
    PhraseMatcher m(phrase.toLower(), unicode);
    QStringList out;
    m.matchFile(file.toUtf8(),
                [&](PhraseMatcher::Line line, PhraseMatcher::Encoding encoding, qint64) {
                    // Indexed by the Encoding value, so this order must follow the enum for the
                    // labels to match.
                    static const char *const names[] = {"Ansi", "Utf8", "Koi8R", "Cp866"};
                    const QString text = encoding == PhraseMatcher::Encoding::Utf8
                                             ? QString::fromUtf8(line.bytes)
                                             : platform::codepage::decode(PhraseMatcher::pageOf(encoding), line.bytes);
                    out.append(QString::fromLatin1(names[int(encoding)]) + u':' + text);
                    return true;
                },
                {});
    QCOMPARE(out, found);
}

QTEST_MAIN(tst_Matcher)

void tst_Matcher::longUtf8LineCheckedInPieces_data()
{
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<qsizetype>("at");
    QTest::addColumn<QString>("inLine");
    QTest::addColumn<bool>("found");
    // A line of several MiB is decoded and folded a MiB at a time: a place
    // across the cut, or just after it, must still be found, and a near miss
    // across it must not be.
    const qsizetype cut = qsizetype(1) << 20;
    for (const QByteArray &mark : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        const char *kind = mark.isEmpty() ? "UTF-8" : "UTF-8 with a mark";
        // At cut - 5, the phrase's 14 bytes run from five bytes before the cut to eight after it.
        QTest::addRow("%s, across the cut", kind) << mark << cut - 5 << QStringLiteral("ТАБЛИЦА") << true;
        QTest::addRow("%s, after the cut", kind) << mark << cut + 3 << QStringLiteral("ТАБЛИЦА") << true;
        // "ТАБЛИЦ " is the phrase with its last letter changed to a space. It must not be found,
        // even when split at the cut.
        QTest::addRow("%s, near miss across the cut", kind) << mark << cut - 5 << QStringLiteral("ТАБЛИЦ ") << false;
    }
}

void tst_Matcher::longUtf8LineCheckedInPieces()
{
    QFETCH(QByteArray, mark);
    QFETCH(qsizetype, at);
    QFETCH(QString, inLine);
    QFETCH(bool, found);
    // A line of 5 MiB of 'x', big enough for five pieces.
    QByteArray line = filler(5 << 20);
    line.replace(at, utf8(inLine).size(), utf8(inLine));
    // A multi-byte character far away, so that the line counts as UTF-8
    // without a mark.
    line.replace(line.size() - 10, 2, utf8(QStringLiteral("ё")));
    const QString file = fx->path(QStringLiteral("long.txt"));
    QVERIFY(writeBytes(file, mark + "first\n" + line + "\nlast\n"));
    PhraseMatcher m(QStringLiteral("таблица"));
    QList<qsizetype> sizes;
    QVERIFY(m.matchFile(
        file.toUtf8(),
        [&](PhraseMatcher::Line got, PhraseMatcher::Encoding encoding, qint64 n) {
            sizes.append(got.bytes.size());
            // Valid already: handed on as it is.
            return encoding == PhraseMatcher::Encoding::Utf8 && n == 2 && got.bytes == QByteArrayView(line);
        },
        PhraseMatcher::BlockHook()));
    // A hit gives one line of the full size; a near miss gives none.
    QCOMPARE(sizes, found ? QList<qsizetype>{line.size()} : QList<qsizetype>());
}

#include "tst_matcher.moc"
