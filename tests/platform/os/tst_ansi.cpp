/*
 * Checks the program's single-byte code page conversion three ways: byte by byte against glibc's
 * iconv, as a decode-then-encode round trip over all 256 bytes, and as encode over a table of
 * texts with their expected bytes. The tests need no application object.
 */
#include "platform/os/ansi.h"

#include <QTest>

#include <iconv.h>

class tst_Ansi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithIconv();
    void roundTripsEveryByte();
    void encode_data();
    void encode();
};

// glibc's converter is an independent reading of the same code page.
void tst_Ansi::agreesWithIconv()
{
    iconv_t cd = iconv_open("UTF-16LE", "CP1251");
    QVERIFY(cd != iconv_t(-1));
    int compared = 0;
    for (int b = 1; b < 256; ++b) {
        char in = char(b);
        char16_t out = 0;
        char *ip = &in;
        char *op = reinterpret_cast<char *>(&out);
        size_t il = 1, ol = 2;
        // Resets the converter before each byte, so a byte that failed cannot leave state behind
        // for the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1))
            continue; // 0x98 has no character
        QCOMPARE(platform::ansi::toUnicode(uchar(b)), out);
        ++compared;
    }
    iconv_close(cd);
    // Bytes 1 to 255 are 255 tries, so 254 means exactly one byte had no mapping in iconv and
    // every other byte matched.
    QCOMPARE(compared, 254);
}

void tst_Ansi::roundTripsEveryByte()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Byte 0 and the byte iconv cannot map must also decode to characters that encode back to
    // themselves.
    QCOMPARE(platform::ansi::encode(platform::ansi::decode(all)), all);
}

void tst_Ansi::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("abc") << QByteArray("abc");
    QTest::newRow("cyrillic") << QStringLiteral("Ёж яЯ") << QByteArray("\xA8\xE6 \xFF\xDF");
    QTest::newRow("ukrainian") << QStringLiteral("ЄєІіЇїҐґ") << QByteArray("\xAA\xBA\xB2\xB3\xAF\xBF\xA5\xB4");
    QTest::newRow("unmappable") << QStringLiteral("a€中b") << QByteArray("a\x88?b");
    // The emoji is two UTF-16 units yet gives one '?', and a lone surrogate also gives one '?'.
    QTest::newRow("surrogate pair is one char") << QString::fromUtf8("x\xF0\x9F\x98\x80y") << QByteArray("x?y");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
}

void tst_Ansi::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(platform::ansi::encode(text), bytes);
}

QTEST_APPLESS_MAIN(tst_Ansi)
#include "tst_ansi.moc"
