/*
 * Checks NNumber's readers of numbers from text and its number formatters, most of them under both
 * decimal separators. Tests set platform::setDecimalSeparatorOverride before calling NNumber, and
 * cleanup clears it after each test so no row's separator reaches the next. A Notices object made
 * inside a test gathers the messages a reader sends when a cleaned text cannot be read, so rows
 * can assert both the returned value and the message text. The application title set in
 * initTestCase appears in those messages and is cleared in cleanupTestCase.
 */
#include "lumvar/text/nnumber.h"
#include "notices.h"
#include "platform/os/apptitle.h"
#include "platform/os/locale.h"

#include <QTest>

#include <cmath>
#include <limits>

class tst_Numbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void separatorFromLocale();
    void strToNumber_data();
    void strToNumber();
    void strToInt_data();
    void strToInt();
    void strToFloat_data();
    void strToFloat();
    void errorMessageTemplate();
    void floatErrorNamesSeparator();
    void copyInt_data();
    void copyInt();
    void formatReal_data();
    void formatReal();
    void formatPercent_data();
    void formatPercent();
    void intToStrGroup_data();
    void intToStrGroup();
    void intToStrLen();
    void numberLength();

private:
    NNumber N;
};

void tst_Numbers::initTestCase()
{
    // The number messages name the program.
    platform::setApplicationTitle(QStringLiteral("Quillomb"));
}

void tst_Numbers::cleanupTestCase()
{
    // Clears the title so it does not outlive this test case.
    platform::setApplicationTitle(QString());
}

void tst_Numbers::cleanup()
{
    // Gives back the locale's own separator after every test function.
    platform::setDecimalSeparatorOverride(QChar());
}

void tst_Numbers::separatorFromLocale()
{
    // The suite runs under LC_ALL=C.UTF-8; the seam wins while set.
    QCOMPARE(platform::decimalSeparator(), QChar(u'.'));
    platform::setDecimalSeparatorOverride(u',');
    QCOMPARE(platform::decimalSeparator(), QChar(u','));
    // With ',' in force and in sym, the comma is kept and the point dropped: "1.5,5" becomes
    // "15,5".
    QCOMPARE(N.StrToNumber("1.5,5", ","), QStringLiteral("15,5"));
    platform::setDecimalSeparatorOverride(QChar());
    // With '.' in force, the point is kept and the comma dropped instead, giving "1.55".
    QCOMPARE(N.StrToNumber("1.5,5", "."), QStringLiteral("1.55"));
}

void tst_Numbers::strToNumber_data()
{
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("sym");
    QTest::addColumn<QString>("expected");
    // StrToNumber keeps digits, one leading minus and the characters of sym; the one that is the
    // decimal separator is kept only at its first place, and a separator with no digits on one
    // side is dropped. A text with no digits gives "0".
    QTest::newRow("repeated signs and separators") << QChar(u',') << "--1,,2.."
                                                   << ","
                                                   << "-1,2";
    QTest::newRow("point locale keeps the point") << QChar(u'.') << "--1..2,,"
                                                  << "."
                                                  << "-1.2";
    QTest::newRow("leading separator dropped") << QChar(u',') << ",5"
                                               << ","
                                               << "5";
    QTest::newRow("separator after minus dropped") << QChar(u',') << "-,5"
                                                   << ","
                                                   << "-5";
    QTest::newRow("trailing separator dropped") << QChar(u',') << "12,"
                                                << ","
                                                << "12";
    QTest::newRow("separator alone") << QChar(u',') << ","
                                     << ","
                                     << "0";
    QTest::newRow("minus and separator") << QChar(u',') << "-,"
                                         << ","
                                         << "0";
    QTest::newRow("empty") << QChar(u',') << ""
                           << ""
                           << "0";
    QTest::newRow("minus alone") << QChar(u'.') << "-"
                                 << ""
                                 << "0";
    QTest::newRow("letters only") << QChar(u'.') << "abc"
                                  << ""
                                  << "0";
    // The spaces, the letters and the point of "руб." are all dropped, since only ',' is in sym.
    QTest::newRow("units and spaces") << QChar(u',') << QStringLiteral("1 234,5 руб.") << ","
                                      << "1234,5";
    // Only a leading minus is kept; the inner one goes, so "5-3" becomes "53".
    QTest::newRow("inner minus goes") << QChar(u'.') << "5-3"
                                      << ""
                                      << "53";
    // A separator that is neither ',' nor '.' is treated as ',', so only the first comma of
    // "1,2,3" stays.
    QTest::newRow("odd locale separator counts as comma") << QChar(u';') << "1,2,3"
                                                          << ","
                                                          << "1,23";
    // With ',' in force, the points in sym are not separators and every one of them is kept.
    QTest::newRow("sym characters other than sep survive") << QChar(u',') << "1.2.3"
                                                           << "."
                                                           << "1.2.3";
}

void tst_Numbers::strToNumber()
{
    QFETCH(QChar, sep);
    QFETCH(QString, s);
    QFETCH(QString, sym);
    QFETCH(QString, expected);
    platform::setDecimalSeparatorOverride(sep);
    QCOMPARE(N.StrToNumber(s, sym), expected);
}

void tst_Numbers::strToInt_data()
{
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QString>("s");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<QString>("reported"); // the cleaned text in the message, or none
    // Every row runs under both separators, and the integer reader must give the same result
    // either way.
    for (QChar sep : {QChar(u','), QChar(u'.')}) {
        const QString tag = sep == u',' ? QStringLiteral("comma: ") : QStringLiteral("point: ");
        auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(tag + QLatin1String(name))) << sep;
        };
        // A separator of either kind is dropped instead of ending the number, so "12.7" reads as
        // 127.
        row("separators are dropped") << "12.7" << qint64(127) << QString();
        row("comma dropped too") << "12,7" << qint64(127) << QString();
        // Only a leading minus counts; the inner one is dropped, giving -53.
        row("stray minus") << "-5-3" << qint64(-53) << QString();
        // An empty text, a lone minus and plain letters all give 0 without any notice.
        row("empty is silent") << "" << qint64(0) << QString();
        row("minus is silent") << "-" << qint64(0) << QString();
        row("letters are silent") << "abc" << qint64(0) << QString();
        row("units and spaces") << QStringLiteral("  1 000 руб.") << qint64(1000) << QString();
        row("largest") << "9223372036854775807" << std::numeric_limits<qint64>::max() << QString();
        // The whole qint64 range reads exactly, including its smallest value, whose size 2^63 is
        // one past the largest.
        row("smallest") << "-9223372036854775808" << std::numeric_limits<qint64>::min() << QString();
        // A value just out of range gives 0 and a notice that quotes the cleaned text.
        row("one past the largest") << "9223372036854775808" << qint64(0) << "9223372036854775808";
        row("twenty nines") << "99999999999999999999" << qint64(0) << "99999999999999999999";
        // Spaces and the separator are removed before reading, so the notice quotes the 20-digit
        // "-99999999999999999995".
        row("overflow after clean-up") << "-9 999 999 999 999 999 999,5" << qint64(0) << "-99999999999999999995";
    }
}

void tst_Numbers::strToInt()
{
    QFETCH(QChar, sep);
    QFETCH(QString, s);
    QFETCH(qint64, expected);
    QFETCH(QString, reported);
    platform::setDecimalSeparatorOverride(sep);
    // Created before both calls so it gathers the notices each of them sends.
    Notices notices;
    QCOMPARE(N.StrToInt(s), expected);
    // StrToIntToStr must give the decimal text of the same value, 0 on failure.
    QCOMPARE(N.StrToIntToStr(s), QString::number(expected));
    if (reported.isEmpty()) {
        QVERIFY(notices.isEmpty());
    } else {
        // One notice from each of the two calls above; the first must quote the cleaned text.
        QCOMPARE(notices.size(), 2);
        QVERIFY2(notices.all.at(0).text.contains(QStringLiteral("'%1' is not a valid integer value.").arg(reported)),
                 qPrintable(notices.all.at(0).text));
    }
}

void tst_Numbers::strToFloat_data()
{
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QString>("s");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("reported");
    for (QChar sep : {QChar(u','), QChar(u'.')}) {
        const QString tag = sep == u',' ? QStringLiteral("comma: ") : QStringLiteral("point: ");
        // The separator of this pass, used to build the expected notice text.
        const QString dot = QString(sep);
        auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(tag + QLatin1String(name))) << sep;
        };
        // Either ',' or '.' reads as the decimal point, whichever separator is in force.
        row("comma") << "2,5" << 2.5 << QString();
        row("point") << "2.5" << 2.5 << QString();
        row("units and spaces") << QStringLiteral("1 234,5 руб.") << 1234.5 << QString();
        // Only the first separator is the decimal point and later ones are dropped, so
        // "1.234.567,89" reads as 1.23456789.
        row("first separator is the point") << "1.234.567,89" << 1.23456789 << QString();
        row("exponent") << "-12,5e-3" << -0.0125 << QString();
        // A separator with no digit before it is dropped, so ".5" reads as 5.
        row("leading separator dropped") << ".5" << 5.0 << QString();
        row("trailing separator") << "12," << 12.0 << QString();
        // An exponent with no digits is ignored, and so is an 'e' with no digits before it.
        row("empty exponent") << "3e" << 3.0 << QString();
        row("leading E ignored") << "e5" << 5.0 << QString();
        row("empty is silent") << "" << 0.0 << QString();
        row("minus is silent") << "-" << 0.0 << QString();
        row("letters are silent") << "abc" << 0.0 << QString();
        // A value too small to hold reads as 0 silently, while one too large sends a notice.
        row("underflow reads as zero") << "1e-400" << 0.0 << QString();
        row("overflow") << "1e400" << 0.0 << "1E400";
        // The notice quotes the cleaned text with an upper-case E and this pass's separator:
        // "-2,5e999" becomes "-2.5E999" under '.'.
        row("negative overflow") << "-2,5e999" << 0.0 << "-2" + dot + "5E999";
    }
}

void tst_Numbers::strToFloat()
{
    QFETCH(QChar, sep);
    QFETCH(QString, s);
    QFETCH(double, expected);
    QFETCH(QString, reported);
    platform::setDecimalSeparatorOverride(sep);
    Notices notices;
    QCOMPARE(N.StrToFloat(s), expected);
    if (reported.isEmpty()) {
        QVERIFY(notices.isEmpty());
    } else {
        // One notice here, as only one call is made.
        QCOMPARE(notices.size(), 1);
        QVERIFY2(
            notices.all.at(0).text.contains(QStringLiteral("'%1' is not a valid floating point value.").arg(reported)),
            qPrintable(notices.all.at(0).text));
    }
}

void tst_Numbers::errorMessageTemplate()
{
    Notices notices;
    // A single failed call sends exactly one notice.
    QCOMPARE(N.StrToInt("99999999999999999999"), qint64(0));
    QCOMPARE(notices.size(), 1);
    // The full notice: the program title in quotes, the English error, its translation and a list
    // of likely causes, every line ending in \r\n.
    const QString expected = QStringLiteral(
        "Программа \"Quillomb\" выдала ошибку:\r\n"
        "'99999999999999999999' is not a valid integer value.\r\n"
        "\r\n"
        "Перевод ошибки:\r\n"
        "Не могу перевести '99999999999999999999' в целое число.\r\n"
        "\r\n"
        "Возможные причины:\r\n"
        "- Неверно настроен формат отображения чисел. Попробуйте его отобразить правильно: удалите посторонние "
        "символы, оставьте только цифры от 0 до 9 и знак '-'.\r\n"
        "- Вы ввели слишком длинное число. Попробуйте его сократить в разумных пределах.\r\n"
        "- Ваша операционная система работает не по-русски. Попробуйте установить операционную систему, которая "
        "понимает русский язык.\r\n"
        "- Ваш процессор перегрелся. Попробуйте на некоторое время выключить компьютер для охлаждения.\r\n"
        "\r\n"
        "С уважением, автор библиотеки Lumvar!");
    QCOMPARE(notices.all.at(0).text, expected);
    // The system's own box, under the application title (how the library
    // shows it is checked with the library started).
    QVERIFY(notices.all.at(0).kind == lumvar::NoticeKind::SystemError);
    QCOMPARE(notices.all.at(0).caption, QString());
}

void tst_Numbers::floatErrorNamesSeparator()
{
    // The float notice adds a cause naming the separator in force, a line the integer notice above
    // lacks.
    for (QChar sep : {QChar(u','), QChar(u'.')}) {
        platform::setDecimalSeparatorOverride(sep);
        Notices notices;
        // "9e9999" is too large and is quoted as "9E9999".
        QCOMPARE(N.StrToFloat("9e9999"), 0.0);
        QCOMPARE(notices.size(), 1);
        const QString text = notices.all.at(0).text;
        QVERIFY(text.contains(QStringLiteral("Не могу перевести '9E9999' в дробное десятичное число.")));
        QVERIFY2(text.contains(QStringLiteral("- Разделитель целой и дробной части, настроенный Вашей операционной "
                                              "системой - '%1'. Попробуйте его заменить на ',' или '.'.\r\n")
                                   .arg(sep)),
                 qPrintable(text));
    }
}

void tst_Numbers::copyInt_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("expected");
    // CopyInt reads count characters from a 1-based index: from 6 in "2024-05-17", two characters
    // give "05", which is 5.
    QTest::newRow("middle") << "2024-05-17" << 6 << 2 << qint64(5);
    // An index of 0 is taken as 1, giving "12".
    QTest::newRow("index below one counts from the start") << "1234" << 0 << 2 << qint64(12);
    // A count past the end is cut at the end, giving "34".
    QTest::newRow("count past the end") << "1234" << 3 << 100 << qint64(34);
    // An index past the end, or a negative count, gives 0.
    QTest::newRow("index past the end") << "1234" << 5 << 2 << qint64(0);
    QTest::newRow("negative count") << "1234" << 1 << -1 << qint64(0);
}

void tst_Numbers::copyInt()
{
    QFETCH(QString, s);
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(qint64, expected);
    QCOMPARE(N.CopyInt(s, index, count), expected);
}

void tst_Numbers::formatReal_data()
{
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("expected");
    // FormatReal rounds to k decimals and then drops trailing zeros after the separator, and the
    // separator itself if nothing follows it: 2.5 with k = 2 is "2,50", written "2,5".
    QTest::newRow("trailing zero") << QChar(u',') << 2.5 << 2 << "2,5";
    QTest::newRow("point locale") << QChar(u'.') << 2.5 << 2 << "2.5";
    QTest::newRow("whole number") << QChar(u',') << 3.0 << 2 << "3";
    // Zeros before the separator are digits of the whole part and stay.
    QTest::newRow("zeros before the separator stay") << QChar(u',') << 1200.0 << 2 << "1200";
    QTest::newRow("hundred, no decimals") << QChar(u'.') << 100.0 << 0 << "100";
    // 0.004 rounds to 0.00, which is written "0".
    QTest::newRow("rounds away to zero") << QChar(u',') << 0.004 << 2 << "0";
    QTest::newRow("zero") << QChar(u'.') << 0.0 << 3 << "0";
    // 1.2345 rounded to two decimals is 1.23.
    QTest::newRow("rounded") << QChar(u',') << 1.2345 << 2 << "1,23";
    QTest::newRow("negative") << QChar(u'.') << -1.5 << 3 << "-1.5";
}

void tst_Numbers::formatReal()
{
    QFETCH(QChar, sep);
    QFETCH(double, r);
    QFETCH(int, k);
    QFETCH(QString, expected);
    platform::setDecimalSeparatorOverride(sep);
    // The text form below is written with '.', so under ',' it also checks that the text reader
    // accepts the point.
    QCOMPARE(N.FormatReal(r, quint8(k)), expected);
    // The text form reads either separator.
    QCOMPARE(N.FormatReal(QString::number(r, 'f', 6), quint8(k)), expected);
}

void tst_Numbers::formatPercent_data()
{
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    // count is the width without the '%': 12.3456 with 5 leaves 5 - 2 - 1 = 2 decimals after the
    // two digits and the separator, giving "12,35".
    QTest::newRow("two decimals") << QChar(u',') << 12.3456 << 5 << "12,35%";
    QTest::newRow("point locale") << QChar(u'.') << 3.14159 << 4 << "3.14%";
    // When the whole part fills the width, no decimals are written: 123.4 becomes "123".
    QTest::newRow("no room for decimals") << QChar(u',') << 123.4 << 3 << "123%";
    // A whole part wider than count is still written in full, rounded: "12346".
    QTest::newRow("wider than count") << QChar(u',') << 12345.6 << 3 << "12346%";
    // 12.6 with 3 leaves room only for the separator, so no decimals are written and it rounds to
    // 13.
    QTest::newRow("count one more than width: point only") << QChar(u'.') << 12.6 << 3 << "13%";
    // A whole part of -0 takes one character and its sign is not counted: 4 - 1 - 1 = 2 decimals.
    QTest::newRow("negative fraction counts as 0") << QChar(u'.') << -0.5 << 4 << "-0.50%";
    // "-12" takes three characters with its sign: 5 - 3 - 1 = 1 decimal, giving "-12.3".
    QTest::newRow("negative integer part counts its sign") << QChar(u'.') << -12.26 << 5 << "-12.3%";
    // 1e20 is past the qint64 range, yet all its whole digits are written.
    QTest::newRow("beyond Int64") << QChar(u'.') << 1e20 << 3 << "100000000000000000000%";
}

void tst_Numbers::formatPercent()
{
    QFETCH(QChar, sep);
    QFETCH(double, r);
    QFETCH(int, count);
    QFETCH(QString, expected);
    platform::setDecimalSeparatorOverride(sep);
    QCOMPARE(N.FormatPercent(r, quint8(count)), expected);
    // The form that also takes 100 must give the same text for every row.
    QCOMPARE(N.FormatPercent(r, 100.0, quint8(count)), expected);
}

void tst_Numbers::intToStrGroup_data()
{
    QTest::addColumn<QString>("n");
    QTest::addColumn<QString>("expected");
    // Digits are grouped in threes from the right with spaces.
    QTest::newRow("millions") << "1234567"
                              << "1 234 567";
    QTest::newRow("three digits") << "123"
                                  << "123";
    // The minus is not counted as a digit, so "-123" stays ungrouped.
    QTest::newRow("negative") << "-123456"
                              << "-123 456";
    QTest::newRow("negative short") << "-123"
                                    << "-123";
    QTest::newRow("four") << "1000"
                          << "1 000";
    // Text that is not a number is grouped by position all the same.
    QTest::newRow("not digits") << "abcdefg"
                                << "a bcd efg";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_Numbers::intToStrGroup()
{
    QFETCH(QString, n);
    QFETCH(QString, expected);
    QCOMPARE(N.IntToStrGroup(n), expected);
    bool isNumber = false;
    const qint64 v = n.toLongLong(&isNumber);
    // The integer overload is checked only for rows whose text parses as a number.
    if (isNumber)
        QCOMPARE(N.IntToStrGroup(v), expected);
}

void tst_Numbers::intToStrLen()
{
    // Pads with '0' on the left up to the length; a longer value is kept whole.
    QCOMPARE(N.IntToStrLen(7, 3), QStringLiteral("007"));
    QCOMPARE(N.IntToStrLen(1234, 2), QStringLiteral("1234"));
    // The padding goes before the minus sign: -5 at width 4 is "00-5".
    QCOMPARE(N.IntToStrLen(-5, 4), QStringLiteral("00-5"));
    // Non-digits in the length text are ignored, so "3 шт." gives 3.
    QCOMPARE(N.IntToStrLen(7, QStringLiteral("3 шт.")), QStringLiteral("007"));
    // Only the low byte of the length counts: 258 is 2.
    QCOMPARE(N.IntToStrLen(7, QStringLiteral("258")), QStringLiteral("07"));
    // The value text "№ 42" reads as 42 before padding to 5.
    QCOMPARE(N.IntToStrLen(QStringLiteral("№ 42"), 5), QStringLiteral("00042"));
}

void tst_Numbers::numberLength()
{
    // The length counts the minus sign: "-100" is four characters.
    QCOMPARE(N.NumberLength(-100), 4);
    QCOMPARE(N.NumberLength(0), 1);
    // The smallest qint64 has 19 digits plus its sign.
    QCOMPARE(N.NumberLength(std::numeric_limits<qint64>::min()), 20);
}

QTEST_MAIN(tst_Numbers)
#include "tst_numbers.moc"
