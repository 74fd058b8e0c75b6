/*
 * Tests the three Russian code pages. Decoding of bytes 0x80 to 0xFF is compared with the
 * toolkit's own decoders, and every decoded character must encode back to its byte. Each page's
 * lowercase table is checked against the toolkit's lowering. The guess of which page a byte string
 * is in is checked on each page's bytes of the same text, and RussianGuess is fed text in pieces
 * to show that it adds them up as one text.
 */
#include "platform/os/ansi.h"
#include "platform/os/codepage.h"
#include "platform/os/codepageguess.h"

#include <QStringDecoder>
#include <QTest>

using platform::codepage::CodePage;
Q_DECLARE_METATYPE(CodePage)

class tst_CodePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesAgreeWithTheSystemsConverters_data();
    void pagesAgreeWithTheSystemsConverters();
    void lowerTablesLowerAsTheToolkitDoes();
    void guess_data();
    void guess();
    void piecesAddUpAsOneText();
};

void tst_CodePage::pagesAgreeWithTheSystemsConverters_data()
{
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<QByteArray>("icuName");
    QTest::newRow("Windows-1251") << CodePage::Windows1251 << QByteArray("windows-1251");
    QTest::newRow("KOI8-R") << CodePage::Koi8R << QByteArray("KOI8-R");
    QTest::newRow("CP866") << CodePage::Cp866 << QByteArray("IBM866");
}

void tst_CodePage::pagesAgreeWithTheSystemsConverters()
{
    QFETCH(CodePage, page);
    QFETCH(QByteArray, icuName);
    QStringDecoder reference(icuName.constData());
    // QStringDecoder gives an invalid decoder for names the toolkit build does not know, so the
    // row is skipped rather than failed.
    if (!reference.isValid())
        QSKIP("the toolkit was built without these code pages");
    // Byte 0 is left out, so byte b sits at index b - 1 in both decoded strings; for example, byte
    // 0x80 is at index 0x7F.
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    const QString ours = platform::codepage::decode(page, all);
    const QString theirs = reference.decode(all);
    // The converters of IBM's pages swap a few control codes below 0x80;
    // ASCII is ASCII in all three.
    for (int b = 0x80; b < 256; ++b) {
        // Windows-1251 keeps its one hole (0x98) as a character of its own.
        if (page == CodePage::Windows1251 && b == 0x98)
            continue;
        QVERIFY2(ours.at(b - 1) == theirs.at(b - 1), qPrintable(QString::number(b, 16)));
    }
    // Every character read back to its byte.
    QCOMPARE(platform::codepage::encode(page, ours), all);
    // A character the page has no byte for becomes one '?'. Only Windows-1251 has a byte for the
    // first of the two characters.
    QCOMPARE(platform::codepage::encode(page, u"€日"), page == CodePage::Windows1251 ? QByteArray("\x88?") : "??");
}

void tst_CodePage::lowerTablesLowerAsTheToolkitDoes()
{
    for (const CodePage page : platform::codepage::All) {
        const auto &table = platform::codepage::lowerTable(page);
        // The table must give, for every byte, the byte of its lowercase form. Where the toolkit's
        // lowercase of the character is not in the page at all, the table must leave the byte as
        // it is.
        for (int b = 0; b < 256; ++b) {
            const QChar c(platform::codepage::toUnicode(page, uchar(b)));
            const QChar lowered(platform::codepage::toUnicode(page, table[std::size_t(b)]));
            unsigned char back = 0;
            if (platform::codepage::fromUnicode(page, c.toLower().unicode(), back))
                QCOMPARE(lowered, c.toLower());
            else
                QCOMPARE(table[std::size_t(b)], uchar(b));
        }
    }
}

void tst_CodePage::guess_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sure");
    // Whether each page's bytes of the text must be judged surely right; an
    // unsure guess leaves the choice to the page the phrase was found in.
    QTest::newRow("one word") << QStringLiteral("таблица") << true;
    QTest::newRow("sentence") << QStringLiteral("Каждый охотник желает знать, где сидит фазан.") << true;
    QTest::newRow("title in capitals") << QStringLiteral("РУКОВОДСТВО ПОЛЬЗОВАТЕЛЯ") << true;
    QTest::newRow("long") << QStringLiteral("Программа ищет в дереве папок файлы, в которых есть слово или фраза, "
                                            "и показывает найденные строки. Регистр букв не важен.\n"
                                            "Папки, которые нельзя прочитать, пропускаются с сообщением.\n")
                          << true;
    QTest::newRow("ASCII source with one Russian comment")
        << QStringLiteral("int main()\n{\n    // Считаем строки до конца файла\n    return count;\n}\n") << true;
    // Two Cyrillic letters in a line of ASCII are too little to be sure of, whatever the page.
    QTest::newRow("two letters") << QStringLiteral("x = 1; // да") << false;
}

void tst_CodePage::guess()
{
    QFETCH(QString, text);
    QFETCH(bool, sure);
    for (const CodePage page : platform::codepage::All) {
        const QByteArray bytes = platform::codepage::encode(page, text);
        const platform::codepage::Guess g = platform::codepage::guessRussian(bytes);
        const QString where = platform::codepage::name(page);
        // Sureness is checked for every page, while the page itself is checked only when the guess
        // must be sure.
        QCOMPARE(g.sure, sure);
        if (sure)
            QVERIFY2(g.page == page, qPrintable(where + " taken for " + platform::codepage::name(g.page)));
    }
    // No Cyrillic at all: the program's own page, unsure.
    const platform::codepage::Guess ascii = platform::codepage::guessRussian("plain ASCII text");
    QCOMPARE(ascii.page, CodePage::Windows1251);
    QVERIFY(!ascii.sure);
}

void tst_CodePage::piecesAddUpAsOneText()
{
    // Pieces add up as one text would.
    platform::codepage::RussianGuess pieces;
    pieces.add(platform::codepage::encode(CodePage::Koi8R, u"первая строка"));
    pieces.add(platform::codepage::encode(CodePage::Koi8R, u"вторая строка"));
    QCOMPARE(pieces.guess().page, CodePage::Koi8R);
    QVERIFY(pieces.guess().sure);
}

QTEST_GUILESS_MAIN(tst_CodePage)
#include "tst_codepage.moc"
