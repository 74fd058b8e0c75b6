/*
 * Checks UTF-8 detection, decoding of one code point, simple case folding and the reverse lookup
 * of fold variants. Where possible the answers are compared with Qt's own UTF-8 decoder and
 * `QString::toCaseFolded`. Raw byte probes are built with the local `bytes` helper.
 */
#include "platform/os/unicodetext.h"

#include <QStringDecoder>
#include <QTest>

#include <initializer_list>
#include <map>

namespace uc = platform::unicode;

namespace {

// Builds a byte array from ints, so probes can hold any byte from 0 to 255, including invalid lead
// bytes, without string literal escapes.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace

class tst_UnicodeText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void multiByteUtf8_data();
    void multiByteUtf8();
    void decodeAgreesWithQt();
    void foldVariantsOfEveryCharacter();
    void foldInPlace_data();
    void foldInPlace();
};

void tst_UnicodeText::multiByteUtf8_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("utf8");
    // Empty and pure ASCII text both count as not multi-byte UTF-8, so at least one multi-byte
    // sequence is needed for true.
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("ASCII alone") << QByteArray("plain text, 40 bytes long and more of it") << false;
    QTest::newRow("Russian") << QStringLiteral("Таблица умножения").toUtf8() << true;
    QTest::newRow("four-byte") << QStringLiteral("x \U0001F600").toUtf8() << true;
    // The check must still find a multi-byte sequence that comes after a long ASCII run.
    QTest::newRow("past a long ASCII run")
        << QByteArray(100, 'a') + QStringLiteral("ё").toUtf8() + QByteArray(37, 'b') << true;
    QTest::newRow("Windows-1251 Russian") << QByteArray("\xd2\xe0\xe1\xeb\xe8\xf6\xe0") << false;
    // These two bytes happen to form a valid two-byte sequence, so this text counts as UTF-8.
    QTest::newRow("Windows-1251 capital and »") << QByteArray("Pos \xdf\xbb") << true;
    QTest::newRow("cut short") << QStringLiteral("ёж").toUtf8().chopped(1) << false;
    // One invalid sequence (overlong, surrogate, above U+10FFFF, cut short or stray continuation)
    // makes the whole text false.
    QTest::newRow("overlong") << QByteArray("a\xc0\xafz") << false;
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    QTest::newRow("stray continuation") << QByteArray("ok \x80") << false;
}

void tst_UnicodeText::multiByteUtf8()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, utf8);
    QCOMPARE(uc::isMultiByteUtf8(text), utf8);
}

// Every two-byte sequence and the three- and four-byte ones around the
// edges of validity, against Qt's decoder.
void tst_UnicodeText::decodeAgreesWithQt()
{
    QList<QByteArray> probes;
    // Every pair whose first byte is 0x80 or above: 128 × 256 probes.
    for (int a = 0x80; a < 0x100; ++a)
        for (int b = 0; b < 0x100; ++b)
            probes.append(bytes({a, b}));
    // Second bytes from 0x70 to 0xCF reach below and above the continuation range 0x80..0xBF. The
    // third byte sits at the edges of that range, and the fourth byte 0x41 is not a continuation
    // byte.
    for (int a : {0xE0, 0xE1, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5})
        for (int b = 0x70; b < 0xD0; ++b)
            for (int c : {0x7F, 0x80, 0xBF, 0xC0})
                for (int d : {0x80, 0xBF, 0x41})
                    probes.append(bytes({a, b, c, d}));
    for (const QByteArray &p : probes) {
        const auto *b = reinterpret_cast<const unsigned char *>(p.constData());
        char32_t cp = 0;
        // A return of 0 means the first sequence is invalid; otherwise `cp` holds the decoded code
        // point.
        const int len = uc::decodeUtf8(b, b + p.size(), cp);
        // Stateless, so each probe is decoded on its own. `ConvertInitialBom`, so a leading EF BB
        // BF gives U+FEFF instead of being dropped, which keeps the first code point comparable.
        QStringDecoder d(QStringConverter::Utf8,
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        const QString whole = d(p);
        // Only the first decoded character is compared with Qt; the returned length is not.
        if (len == 0) {
            QVERIFY2(whole.startsWith(QChar(QChar::ReplacementCharacter)), p.toHex().constData());
        } else {
            QVERIFY2(!whole.startsWith(QChar(QChar::ReplacementCharacter)), p.toHex().constData());
            QCOMPARE(whole.toUcs4().value(0), uint(cp));
        }
    }
}

// The table behind the variants covers every character that folding changes.
void tst_UnicodeText::foldVariantsOfEveryCharacter()
{
    std::map<char32_t, std::vector<char32_t>> all;
    // Groups every code point by what it folds to. Values go in ascending order and never include
    // the folded character itself, so `foldVariants` must return them the same way.
    for (char32_t c = 0; c < 0x110000; ++c) {
        const char32_t f = uc::fold(c);
        if (f != c)
            all[f].push_back(c);
    }
    QVERIFY(all.size() > 1000);
    for (const auto &[f, variants] : all)
        QCOMPARE(uc::foldVariants(f), variants);
    // For example, 'т' is the fold of 'Т' and of two more code points.
    QCOMPARE(uc::foldVariants(U'т'), (std::vector<char32_t>{U'Т', 0x1C84, 0x1C85}));
    QCOMPARE(uc::foldVariants(U's'), (std::vector<char32_t>{U'S', 0x17F}));
    QVERIFY(uc::foldVariants(U'日').empty());
}

void tst_UnicodeText::foldInPlace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("Russian") << QStringLiteral("ЁЛКА Таблица") << QStringLiteral("ёлка таблица");
    // Simple folding maps ẞ to ß and keeps ß, instead of expanding it to "ss".
    QTest::newRow("simple, not full") << QStringLiteral("STRAẞE straße") << QStringLiteral("straße straße");
    // The final sigma folds to σ like the other sigma.
    QTest::newRow("Greek sigmas") << QStringLiteral("ΟΔΟΣ οδος") << QStringLiteral("οδοσ οδοσ");
    QTest::newRow("outside the BMP") << QStringLiteral("\U00010400 \U0001F600")
                                     << QStringLiteral("\U00010428 \U0001F600");
    // An unpaired high surrogate passes through unchanged, and the letter after it is still
    // folded.
    QTest::newRow("lone surrogate kept") << QString(QChar(0xD801)) + u'A' << QString(QChar(0xD801)) + u'a';
}

void tst_UnicodeText::foldInPlace()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(uc::folded(text), folded);
    // The same text is also checked against Qt's own case folding.
    QCOMPARE(uc::folded(text), text.toCaseFolded());
}

QTEST_MAIN(tst_UnicodeText)
#include "tst_unicodetext.moc"
