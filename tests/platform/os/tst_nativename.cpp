/*
 * Tests fromNativeName and toNativeName, which turn file-name bytes into a QString and back. The
 * rows show that valid UTF-8 decodes as text. Each byte outside a valid sequence becomes the code
 * unit 0xDC00 plus that byte, which lets toNativeName restore the exact bytes.
 */
#include "platform/os/nativename.h"

#include <QRandomGenerator>
#include <QTest>

class tst_NativeName : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void randomBytesRoundTrip();
};

void tst_NativeName::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ascii") << QByteArray("Makefile.am") << QStringLiteral("Makefile.am");
    QTest::newRow("utf8") << QByteArray("Папка") << QStringLiteral("Папка");
    // For example, the lone byte 0xE9 becomes U+DCE9, and its neighbours stay plain text.
    QTest::newRow("latin1 byte") << QByteArray("a\xE9z") << (QStringLiteral("a") + QChar(0xDCE9) + QStringLiteral("z"));
    QTest::newRow("truncated sequence") << QByteArray("\xD0") << QString(QChar(0xDCD0));
    // An overlong two-byte form is not accepted as a character; each of its bytes is mapped on its
    // own.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << (QString(QChar(0xDCC0)) + QChar(0xDCAF));
    // A surrogate written in UTF-8 is likewise mapped byte by byte, so it never yields a real
    // surrogate.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80")
                                       << (QString(QChar(0xDCED)) + QChar(0xDCA0) + QChar(0xDC80));
    // A valid four-byte sequence decodes as a surrogate pair and stays text.
    QTest::newRow("astral") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x80");
}

void tst_NativeName::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QCOMPARE(platform::fromNativeName(bytes), name);
    QCOMPARE(platform::toNativeName(name), bytes);

    // Into a string used before: longer, and shared with a copy kept
    // elsewhere, which must not change.
    QString reused = QStringLiteral("a much longer name than any row");
    const QString kept = reused;
    // This overload writes into an existing string. It must shrink the string to the result and
    // detach from the copy in kept.
    platform::fromNativeName(bytes, reused);
    QCOMPARE(reused, name);
    QCOMPARE(kept, QStringLiteral("a much longer name than any row"));
    // A second call into a string that already holds the result must give the same result.
    platform::fromNativeName(bytes, reused);
    QCOMPARE(reused, name);
}

void tst_NativeName::randomBytesRoundTrip()
{
    // A fixed seed of 42 makes every run test the same 2000 byte strings.
    QRandomGenerator rng(42);
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 1 to 23 bytes. bounded(1, 256) never yields 0, so no zero byte appears
        // in a name.
        QByteArray b(int(rng.bounded(1, 24)), '\0');
        for (char &c : b)
            c = char(rng.bounded(1, 256));
        QCOMPARE(platform::toNativeName(platform::fromNativeName(b)), b);
    }
}

QTEST_APPLESS_MAIN(tst_NativeName)
#include "tst_nativename.moc"
