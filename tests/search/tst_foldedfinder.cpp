/*
 * Tests FoldedFinder by comparing it with a reference search that folds the whole haystack through
 * the same table and then calls QByteArray::indexOf. The caller folds the needle before building a
 * finder, while find receives raw haystack bytes and folds them itself. Fixed rows cover boundary
 * and Cyrillic cases at every start alignment, and seeded random rounds cover overlapping partial
 * matches. Further tests check which needle bytes are chosen as anchors, the drop to the scalar
 * engine for tables it cannot handle, and an empty needle.
 */
#include "platform/os/ansi.h"
#include "search/foldedfinder.h"
#include "search/phrasematcher.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>

// Every engine against a plain byte-by-byte search. Haystacks live in
// buffers of exactly their size, so a vector load past the end shows up
// under the address sanitizer.
class tst_FoldedFinder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownPositions_data();
    void knownPositions();
    void randomAgainstPlain();
    void anchorsOnRareLetters_data();
    void anchorsOnRareLetters();
    void tooManyVariantsFallsBack();
    void emptyNeedleFindsNothing();
};

Q_DECLARE_METATYPE(FoldedFinder::Engine)

namespace {

using uchar = unsigned char;

const FoldedFinder::Table &lower()
{
    // The shared lowercase table is used by every test except the fallback test, which builds its
    // own table.
    return PhraseMatcher::lowerTable();
}

QByteArray folded(const QByteArray &raw, const FoldedFinder::Table &t)
{
    QByteArray out = raw;
    // Indexes through uchar so bytes at or above 0x80, where the Cyrillic letters live, do not
    // become negative indices.
    for (char &c : out)
        c = char(t[uchar(c)]);
    return out;
}

qsizetype plainFind(const QByteArray &hay, const QByteArray &needle, const FoldedFinder::Table &t)
{
    // Folding maps each byte to exactly one byte, so positions in the folded copy are positions in
    // the raw haystack.
    const QByteArray f = folded(hay, t);
    return f.indexOf(needle);
}

// The haystack in a heap block of exactly its size.
qsizetype engineFind(FoldedFinder &finder, FoldedFinder::Engine e, const QByteArray &hay)
{
    finder.useEngine(e);
    const auto size = size_t(hay.size());
    // An empty haystack still gets a one-byte block so there is a real pointer, and begin equals
    // end so nothing is read.
    std::unique_ptr<uchar[]> exact(new uchar[size ? size : 1]);
    std::memcpy(exact.get(), hay.constData(), size);
    const uchar *hit = finder.find(exact.get(), exact.get() + size);
    // A null result means no match and becomes -1, the same value indexOf uses.
    return hit ? hit - exact.get() : -1;
}

QString engineName(FoldedFinder::Engine e)
{
    switch (e) {
    case FoldedFinder::Engine::Scalar:
        return QStringLiteral("scalar");
    case FoldedFinder::Engine::Sse2:
        return QStringLiteral("sse2");
    case FoldedFinder::Engine::Avx2:
        return QStringLiteral("avx2");
    }
    return {};
}

QByteArray cp(const QString &s)
{
    // Encodes each Cyrillic letter as one byte, as the row "cyrillic across 32" relies on: 27
    // bytes plus "табличный " (10 bytes) puts the hit at 37.
    return platform::ansi::encode(s);
}

} // namespace

void tst_FoldedFinder::knownPositions_data()
{
    QTest::addColumn<QByteArray>("hay");
    QTest::addColumn<QByteArray>("needle"); // raw; folded by the test
    QTest::addColumn<qsizetype>("expected");

    // 40 bytes of padding push a hit past the first 32-byte vector step.
    const QByteArray x40(40, 'x');
    QTest::newRow("at start") << QByteArray("Heisenbug and more text") << QByteArray("heisenbug") << qsizetype(0);
    QTest::newRow("at very end") << x40 + "HEISENBUG" << QByteArray("heisenbug") << qsizetype(40);
    QTest::newRow("cut one short") << x40 + "HEISENBU" << QByteArray("heisenbug") << qsizetype(-1);
    // The hit covers bytes 12 to 18, across a 16-byte lane boundary; the next row covers 29 to 35,
    // across the 32-byte boundary.
    QTest::newRow("across 16") << QByteArray(12, 'x') + "IncLude" + x40 << QByteArray("include") << qsizetype(12);
    QTest::newRow("across 32") << QByteArray(29, 'x') + "incLUDE" + x40 << QByteArray("include") << qsizetype(29);
    QTest::newRow("second of two") << QByteArray("inclu include") << QByteArray("include") << qsizetype(6);
    QTest::newRow("one byte") << x40 + "Q" << QByteArray("q") << qsizetype(40);
    QTest::newRow("one byte absent") << x40 << QByteArray("q") << qsizetype(-1);
    // The folded haystack is 71 a's then b, so "aaab" can only start at 71 - 3 = 68 after many
    // failed partial matches.
    QTest::newRow("repeated bytes") << QByteArray(70, 'a') + "Ab" << QByteArray("aaab") << qsizetype(68);
    QTest::newRow("needle longer") << QByteArray("abc") << QByteArray("abcd") << qsizetype(-1);
    QTest::newRow("empty hay") << QByteArray() << QByteArray("a") << qsizetype(-1);
    QTest::newRow("cyrillic yo") << x40 + cp(QStringLiteral("ЁЖИК")) << cp(QStringLiteral("ёжик")) << qsizetype(40);
    QTest::newRow("ukrainian i") << cp(QStringLiteral("ІЇЄҐ")) + x40 << cp(QStringLiteral("іїєґ")) << qsizetype(0);
    // Latin i and Ukrainian і are different letters.
    QTest::newRow("i is not і") << x40 + cp(QStringLiteral("І")) << QByteArray("i") << qsizetype(-1);
    QTest::newRow("zero bytes around") << QByteArray(20, '\0') + "Zz" + QByteArray(20, '\0') << QByteArray("zz")
                                       << qsizetype(20);
    QTest::newRow("cyrillic mixed case") << x40 + cp(QStringLiteral("ТабЛИЦА")) + x40 << cp(QStringLiteral("таблица"))
                                         << qsizetype(40);
    QTest::newRow("cyrillic across 32") << QByteArray(27, 'x') + cp(QStringLiteral("табличный ТАБЛИЦА"))
                                        << cp(QStringLiteral("таблица")) << qsizetype(37);
    QTest::newRow("cyrillic near miss") << x40 + cp(QStringLiteral("таблицы табличка")) << cp(QStringLiteral("таблица"))
                                        << qsizetype(-1);
    QTest::newRow("yo in mixed phrase") << cp(QStringLiteral("Qt ОБЪЁМ")) + x40 << cp(QStringLiteral("qt объём"))
                                        << qsizetype(0);
    QTest::newRow("ye is not yo") << x40 + cp(QStringLiteral("ОБЪЕМ")) << cp(QStringLiteral("объём")) << qsizetype(-1);
}

void tst_FoldedFinder::knownPositions()
{
    QFETCH(QByteArray, hay);
    QFETCH(QByteArray, needle);
    QFETCH(qsizetype, expected);
    // A single finder serves every engine and shift, so useEngine must switch engines without
    // rebuilding anything.
    FoldedFinder finder(folded(needle, lower()), lower());
    QCOMPARE(plainFind(hay, folded(needle, lower()), lower()), expected);
    for (auto e : FoldedFinder::availableEngines()) {
        // Every start alignment, so the vector steps meet the hit at every lane.
        for (int shift = 0; shift < 33; ++shift) {
            const QByteArray shifted = QByteArray(shift, '.') + hay;
            // The '.' prefix moves a hit by exactly shift bytes, and a miss stays -1.
            const qsizetype want = expected < 0 ? -1 : expected + shift;
            if (engineFind(finder, e, shifted) != want)
                QFAIL(qPrintable(QStringLiteral("%1, shift %2").arg(engineName(e)).arg(shift)));
        }
    }
}

void tst_FoldedFinder::randomAgainstPlain()
{
    // A small alphabet with both cases makes partial and overlapping matches common.
    const QByteArray alphabet = "abAB" + cp(QStringLiteral("ёЁяЯ")) + "\n\r";
    // A fixed seed makes every failure reproducible from its round number.
    QRandomGenerator rng(20261216);
    auto randomBytes = [&](qsizetype n) {
        QByteArray out(n, '\0');
        for (char &c : out)
            c = alphabet.at(rng.bounded(int(alphabet.size())));
        return out;
    };
    for (int round = 0; round < 3000; ++round) {
        const QByteArray hay = randomBytes(rng.bounded(0, 140));
        QByteArray needle;
        // In two rounds out of three the needle is cut from the haystack, so a match is certain;
        // mid clamps a length of 1 to 11 at the haystack end.
        if (!hay.isEmpty() && rng.bounded(3) != 0) {
            const int at = rng.bounded(int(hay.size()));
            needle = hay.mid(at, rng.bounded(1, 12));
        } else {
            needle = randomBytes(rng.bounded(1, 6));
        }
        const QByteArray n = folded(needle, lower());
        FoldedFinder finder(n, lower());
        const qsizetype want = plainFind(hay, n, lower());
        for (auto e : FoldedFinder::availableEngines()) {
            const qsizetype got = engineFind(finder, e, hay);
            if (got != want)
                QFAIL(qPrintable(QStringLiteral("%1: round %2, hay %3, needle %4: %5 instead of %6")
                                     .arg(engineName(e))
                                     .arg(round)
                                     .arg(QString::fromLatin1(hay.toHex()), QString::fromLatin1(needle.toHex()))
                                     .arg(got)
                                     .arg(want)));
        }
    }
}

void tst_FoldedFinder::anchorsOnRareLetters_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("anchors"); // the rarest letter, then the second rarest

    QTest::newRow("таблица") << QStringLiteral("таблица") << QStringLiteral("цб");
    QTest::newRow("щука") << QStringLiteral("щука") << QStringLiteral("щу");
    QTest::newRow("ёжик") << QStringLiteral("ЁЖИК") << QStringLiteral("ёж");
    QTest::newRow("объём") << QStringLiteral("объём") << QStringLiteral("ёъ");
    QTest::newRow("repeated rare") << QStringLiteral("цаца") << QStringLiteral("ца");
    QTest::newRow("latin rarer") << QStringLiteral("Qt виджет") << QStringLiteral("qж");
    QTest::newRow("cyrillic rarer") << QStringLiteral("дом hello") << QStringLiteral("дм");
}

void tst_FoldedFinder::anchorsOnRareLetters()
{
    QFETCH(QString, phrase);
    QFETCH(QString, anchors);
    // The phrase is encoded and folded like a needle, so ЁЖИК anchors on lowercase ёж.
    const QByteArray n = folded(cp(phrase), lower());
    const FoldedFinder finder(n, lower());
    const auto [first, second] = finder.anchorOffsets();
    // Both anchors must sit at different offsets even when the rarest letter repeats, as in цаца,
    // where the second anchor falls to а.
    QVERIFY(first != second);
    QCOMPARE(QByteArray() + n.at(first) + n.at(second), cp(anchors));
}

void tst_FoldedFinder::tooManyVariantsFallsBack()
{
    // A folding where eight bytes fold to 'a' cannot be tested lane by lane.
    FoldedFinder::Table t;
    // Starts from the identity table, so only the bytes changed below fold.
    for (int b = 0; b < 256; ++b)
        t[size_t(b)] = uchar(b);
    // The eight bytes A to G and a all fold to a, more variants than the vector engines accept for
    // one needle byte.
    for (char c : QByteArray("ABCDEFGa"))
        t[uchar(c)] = 'a';
    FoldedFinder finder(QByteArray("aa"), t);
    for (auto e : FoldedFinder::availableEngines()) {
        finder.useEngine(e);
        // Whichever engine is requested, the finder keeps reporting the scalar one.
        QCOMPARE(finder.engine(), FoldedFinder::Engine::Scalar);
    }
    const QByteArray hay = QByteArray(50, 'x') + "xDGx";
    // D at 51 and G at 52 both fold to a, so "aa" is found at 51.
    QCOMPARE(engineFind(finder, FoldedFinder::Engine::Scalar, hay), qsizetype(51));
}

void tst_FoldedFinder::emptyNeedleFindsNothing()
{
    FoldedFinder finder(QByteArray(), lower());
    const uchar hay[4] = {'a', 'b', 'c', 'd'};
    // An empty needle gives null rather than a match at the start of the haystack.
    QVERIFY(finder.find(hay, hay + 4) == nullptr);
}

// Runs without a GUI application, since only byte buffers are involved.
QTEST_GUILESS_MAIN(tst_FoldedFinder)
#include "tst_foldedfinder.moc"
