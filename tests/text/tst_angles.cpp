/*
 * Checks NRadian on its own: Decode and StrToRadian read sign, degree, minute and second text;
 * Degree wraps a value into a window one turn wide; FormatString and the FormatDegree, FormatHour
 * and FormatAuto calls turn numbers or radians back into text; Test checks a field against a range
 * and the minute and second limits, and reports an error notice. initTestCase sets the decimal
 * separator to a comma, which every expected string relies on, and cleanupTestCase hands back a
 * null QChar. One NRadian member, R, serves every slot.
 */
#include "lumvar/text/nradian.h"
#include "notices.h"
#include "platform/os/locale.h"

#include <QTest>

#include <cmath>
#include <numbers>

class tst_Angles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void decode_data();
    void decode();
    void strToRadian();
    void degree_data();
    void degree();
    void degreeEndsOnAnyValue_data();
    void degreeEndsOnAnyValue();
    void formatString_data();
    void formatString();
    void formatRadians();
    void test_data();
    void test();

private:
    NRadian R;
};

void tst_Angles::initTestCase()
{
    // Expected texts such as "12°30′15,1″" and "1,5°" hold only while this comma override stays in
    // place.
    platform::setDecimalSeparatorOverride(u',');
}

void tst_Angles::cleanupTestCase()
{
    platform::setDecimalSeparatorOverride(QChar());
}

// value is what Decode returns, parts are its degree, minute and second outputs, and dms holds the
// unit symbols it collected. For example, "12°30′36″" gives 12 + 30/60 + 36/3600 = 12.51.
void tst_Angles::decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QList<double>>("parts");
    QTest::addColumn<QString>("dms");
    QTest::newRow("negative half degree") << "-0°30′" << -0.5 << "-" << QList<double>{0, 30, 0} << "°′";
    // Spaces do not split parts, so the digits join into one degree value of 123015.
    QTest::newRow("no unit symbols") << "12 30 15" << 123015.0 << "+" << QList<double>{123015, 0, 0} << "";
    QTest::newRow("hours") << "10ч15м" << 10.25 << "+" << QList<double>{10, 15, 0} << "чм";
    QTest::newRow("three parts") << "12°30′36″" << 12.51 << "+" << QList<double>{12, 30, 36} << "°′″";
    QTest::newRow("decimal comma and point")
        << "1,5°30.5'" << 1.5 + 30.5 / 60 << "+" << QList<double>{1.5, 30.5, 0} << "°'";
    QTest::newRow("sign after spaces") << "  -  5" << -5.0 << "-" << QList<double>{5, 0, 0} << "";
    QTest::newRow("plus sign") << "+5°" << 5.0 << "+" << QList<double>{5, 0, 0} << "°";
    QTest::newRow("rest after three parts ignored")
        << "1°2′3″4°" << 1 + 2.0 / 60 + 3.0 / 3600 << "+" << QList<double>{1, 2, 3} << "°′″";
    // An empty part before a symbol counts as zero, so "°°36" holds 36 seconds, which is 36/3600 =
    // 0.01 degrees.
    QTest::newRow("two symbols in a row") << "°°36" << 0.01 << "+" << QList<double>{0, 0, 36} << "°°";
    QTest::newRow("empty") << "" << 0.0 << "+" << QList<double>{0, 0, 0} << "";
    // Any non-digit, here "a", ends a part and is kept as its unit symbol, giving 1 + 5/60.
    QTest::newRow("letter inside the number") << "1a5" << 1 + 5.0 / 60 << "+" << QList<double>{1, 5, 0} << "a";
}

void tst_Angles::decode()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(QString, sign);
    QFETCH(QList<double>, parts);
    QFETCH(QString, dms);
    // Each output starts as -1 or "junk", so the test shows that Decode writes every one of them,
    // even for empty text.
    QChar zn;
    double d = -1;
    double m = -1;
    double s = -1;
    QString units = QStringLiteral("junk");
    // Compared within 1e-12, because sums such as 1.5 + 30.5/60 need not match the expected value
    // bit for bit.
    QVERIFY(std::abs(R.Decode(text, zn, d, m, s, units) - value) < 1e-12);
    QCOMPARE(QString(zn), sign);
    QCOMPARE(d, parts[0]);
    QCOMPARE(m, parts[1]);
    QCOMPARE(s, parts[2]);
    QCOMPARE(units, dms);
}

void tst_Angles::strToRadian()
{
    // The second argument is the value of a half turn: 180 for degrees and 12 for hours, so "6ч"
    // gives 6/12·π = π/2.
    QCOMPARE(R.StrToRadian(QStringLiteral("180°"), 180), std::numbers::pi);
    QCOMPARE(R.StrToRadian(QStringLiteral("6ч"), 12), std::numbers::pi / 2);
    QCOMPARE(R.StrToRadian(QStringLiteral("-90°"), 180), -std::numbers::pi / 2);
}

void tst_Angles::degree_data()
{
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("d0");
    QTest::addColumn<double>("expected");
    // Degree(d, d0) maps d into [d0, d0 + 360). For example, -30 becomes 330, and 359.5 with d0 =
    // -180 becomes 359.5 - 360 = -0.5.
    QTest::newRow("negative") << -30.0 << 0.0 << 330.0;
    QTest::newRow("two turns") << 720.0 << 0.0 << 0.0;
    QTest::newRow("upper bound excluded") << 360.0 << 0.0 << 0.0;
    QTest::newRow("symmetric window") << 359.5 << -180.0 << -0.5;
    QTest::newRow("inside stays") << 10.0 << 0.0 << 10.0;
    // Even 10⁶ turns away, the result must be exactly 15, so the remainder must survive the
    // reduction.
    QTest::newRow("far away") << 360.0 * 1e6 + 15 << 0.0 << 15.0;
    QTest::newRow("far below") << -360.0 * 1e6 - 15 << 0.0 << 345.0;
}

void tst_Angles::degree()
{
    QFETCH(double, d);
    QFETCH(double, d0);
    QFETCH(double, expected);
    QCOMPARE(R.Degree(d, d0), expected);
}

// Rows where a step of 360 is lost in rounding, plus NaN and infinite inputs. Each call must still
// return, and the non-finite rows must give NaN.
void tst_Angles::degreeEndsOnAnyValue_data()
{
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("d0");
    QTest::addColumn<bool>("nan");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("huge") << 1e300 << 0.0 << false;
    QTest::newRow("huge negative") << -1e300 << 10.0 << false;
    QTest::newRow("largest") << std::numeric_limits<double>::max() << -180.0 << false;
    // Near 1e17, neighbouring doubles are 16 apart, so subtracting 360 does not land on whole
    // steps.
    QTest::newRow("steps of 360 vanish") << 1e17 << 0.0 << false;
    // Near 1e19, doubles are 2048 apart, so d0 + 360 rounds back to d0, and the only value the
    // check accepts is d0 itself.
    QTest::newRow("huge origin, same value") << 1e19 << 1e19 << false;
    QTest::newRow("huge origin, near value") << 1e19 + 4096 << 1e19 << false;
    QTest::newRow("huge origin, small value") << 5.0 << 1e19 << false;
    QTest::newRow("huge negative origin") << -1e19 << -1e19 << false;
    // Above 2^53, doubles are 2 apart, so not every integer is exact.
    QTest::newRow("origin past exact integers") << 0x1p53 + 1000 << 0x1p53 << false;
    QTest::newRow("infinity") << inf << 0.0 << true;
    QTest::newRow("minus infinity") << -inf << 0.0 << true;
    QTest::newRow("NaN") << std::nan("") << 0.0 << true;
    QTest::newRow("NaN origin") << 5.0 << std::nan("") << true;
}

void tst_Angles::degreeEndsOnAnyValue()
{
    QFETCH(double, d);
    QFETCH(double, d0);
    QFETCH(bool, nan);
    const double r = R.Degree(d, d0);
    if (nan) {
        QVERIFY(std::isnan(r));
    } else {
        // Where a turn no longer changes the origin, the range holds only the origin.
        const bool inRange = d0 + 360 == d0 ? r == d0 : r >= d0 && r < d0 + 360;
        // Prints r with 17 significant digits, so a failure shows the exact double.
        QVERIFY2(inRange, qPrintable(QString::number(r, 'g', 17)));
    }
}

// padTo pads the leading part to that width with pad, and comma gives the number of decimals in
// the last part. For example, 12.5042 gives 0.5042·60 = 30.252′ and 0.252·60 = 15.12″, which shows
// as "15,1″", and the 12 is padded to " 12".
void tst_Angles::formatString_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<bool>("sign");
    QTest::addColumn<QString>("dms");
    QTest::addColumn<QChar>("pad");
    QTest::addColumn<int>("padTo");
    QTest::addColumn<int>("comma");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three parts padded") << 12.5042 << false << "°′″" << QChar(u' ') << 3 << 1 << " 12°30′15,1″";
    // 359.99999 has 59.9994′, which rounds to 60, so the minutes carry and the text becomes
    // "360°00′".
    QTest::newRow("minute carry") << 359.99999 << false << "°′" << QChar(u' ') << 0 << 0 << "360°00′";
    QTest::newRow("second carry reaches degrees") << 0.9999999 << false << "°′″" << QChar(u' ') << 0 << 0 << "1°00′00″";
    QTest::newRow("negative") << -1.5 << false << "°′" << QChar(u' ') << 0 << 0 << "-1°30′";
    QTest::newRow("plus sign") << 1.5 << true << "°′" << QChar(u' ') << 0 << 0 << "+1°30′";
    // An empty unit list still prints a degree sign after the single part.
    QTest::newRow("one part") << 1.5 << false << "" << QChar(u' ') << 0 << 1 << "1,5°";
    QTest::newRow("one part padded with zeros") << 5.25 << false << "ч" << QChar(u'0') << 2 << 2 << "05,25ч";
    // 0.375° is 22.5′, and a tie rounds to the even 22.
    QTest::newRow("ties to even") << 0.375 << false << "°′" << QChar(u' ') << 0 << 0 << "0°22′";
    QTest::newRow("minutes with decimals") << 10.755 << false << "°′" << QChar(u' ') << 0 << 1 << "10°45,3′";
    // With a huge value the call must still finish and print every integer digit.
    QTest::newRow("huge value still ends")
        << 1e20 << false << "°′″" << QChar(u' ') << 0 << 0 << "100000000000000000000°00′00″";
}

void tst_Angles::formatString()
{
    QFETCH(double, r);
    QFETCH(bool, sign);
    QFETCH(QString, dms);
    QFETCH(QChar, pad);
    QFETCH(int, padTo);
    QFETCH(int, comma);
    QFETCH(QString, expected);
    // Width and decimal count are passed as quint8.
    QCOMPARE(R.FormatString(r, sign, dms, pad, quint8(padTo), quint8(comma)), expected);
}

// The radian forms: π is 180° or 12 hours, and π/12·5.5 is 5.5 hours, so "05ч30м". With sign set
// and a width of 4, the padding comes after the "+".
void tst_Angles::formatRadians()
{
    const double pi = std::numbers::pi;
    QCOMPARE(R.FormatDegree(pi, true, QStringLiteral("°′″"), 4, 0), QStringLiteral("+ 180°00′00″"));
    QCOMPARE(R.FormatDegree(-pi / 4, false, QStringLiteral("°"), 0, 1), QStringLiteral("-45,0°"));
    QCOMPARE(R.FormatHour(pi, QStringLiteral("чмс"), 2, 0), QStringLiteral("12ч00м00с"));
    QCOMPARE(R.FormatHour(pi / 12 * 5.5, QStringLiteral("чм"), 2, 0), QStringLiteral("05ч30м"));
    // With no unit symbols, FormatHour prints a degree sign.
    QCOMPARE(R.FormatHour(pi, QString(), 0, 0), QStringLiteral("12°"));
    // Hours are never signed.
    QCOMPARE(R.FormatAuto(pi, 180, true, QStringLiteral("°"), 0, 0), QStringLiteral("+180°"));
    // A half turn of 12 and a half turn of 24 both give "12ч" for π here.
    QCOMPARE(R.FormatAuto(pi, 12, true, QStringLiteral("ч"), 0, 0), QStringLiteral("12ч"));
    QCOMPARE(R.FormatAuto(pi, 24, true, QStringLiteral("ч"), 0, 0), QStringLiteral("12ч"));
    // The text forms accept both "." and "," as the decimal separator.
    QCOMPARE(R.FormatDegree(QStringLiteral("3.14159265358979"), false, QStringLiteral("°"), 0, 0),
             QStringLiteral("180°"));
    QCOMPARE(R.FormatHour(QStringLiteral("3,14159265358979"), QStringLiteral("ч"), 0, 0), QStringLiteral("12ч"));
    QCOMPARE(R.FormatAuto(QStringLiteral("-3,14159265358979"), 180, false, QStringLiteral("°"), 0, 0),
             QStringLiteral("-180°"));
}

// Test reads the text against [a, b], with 180 as the half turn and comma as the number of
// decimals allowed in seconds. It returns ok and still stores the radians when the check fails. A
// trailing ":" or ";" on the name is left out of the message.
void tst_Angles::test_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("comma");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("units");
    QTest::addColumn<QString>("message");
    // The first message line names the field and quotes the text exactly as typed.
    const QString head = QStringLiteral("В строке \"%1\" запись \"%2\" записана неправильно!\r\n");
    QTest::newRow("valid") << "45°30′"
                           << "Широта:" << -90 << 90 << 0 << true << 45.5 << "";
    QTest::newRow("valid negative") << "-0°30′"
                                    << "Широта" << -90 << 90 << 0 << true << -0.5 << "";
    QTest::newRow("out of range") << "95°10'"
                                  << "Широта:" << -90 << 90 << 0 << false << 95 + 10.0 / 60
                                  << head.arg(QStringLiteral("Широта"), QStringLiteral("95°10'"))
                                         + "\r\nЗначение \"Широта\" должно быть в пределах от -90 до 90 °!";
    // Minutes must lie within 0 to 59, even when the total is inside the range.
    QTest::newRow("minutes") << "12°75′"
                             << "Долгота;" << 0 << 360 << 0 << false << 12 + 75.0 / 60
                             << head.arg(QStringLiteral("Долгота"), QStringLiteral("12°75′"))
                                    + "\r\nКоличество минут \"75\" должно быть в пределах от 0' до 59'!";
    // With one decimal allowed, the upper limit for seconds reads 59,9.
    QTest::newRow("seconds with decimals")
        << "10°0′75,5″"
        << "Угол" << 0 << 360 << 1 << false << 10 + 75.5 / 3600
        << head.arg(QStringLiteral("Угол"), QStringLiteral("10°0′75,5″"))
               + "\r\nКоличество секунд \"75,5\" должно быть в пределах от 0\" до 59,9\"!";
    // At the range edge, 90°, any minutes both exceed the limit and add a second line saying they
    // must be 0.
    QTest::newRow("over the limit through minutes")
        << "90°30′"
        << "Широта" << 0 << 90 << 0 << false << 90.5
        << head.arg(QStringLiteral("Широта"), QStringLiteral("90°30′"))
               + "\r\nЗначение \"Широта\" должно быть в пределах от 0 до 90 °!"
               + "\r\nКоличество минут \"30\" при 90° должно быть равно ТОЛЬКО 0!!!";
    // The seconds are quoted with two integer digits, so 7,5 appears as "07,5".
    QTest::newRow("short seconds padded as a whole text")
        << "90°0′7,5″"
        << "Широта" << -90 << 90 << 1 << false << 90 + 7.5 / 3600
        << head.arg(QStringLiteral("Широта"), QStringLiteral("90°0′7,5″"))
               + "\r\nЗначение \"Широта\" должно быть в пределах от -90 до 90 °!"
               + "\r\nКоличество секунд \"07,5\" при 90° должно быть равно ТОЛЬКО 0!!!";
    QTest::newRow("below the limit through seconds")
        << "-90°0′7″"
        << "Широта" << -90 << 90 << 0 << false << -(90 + 7.0 / 3600)
        << head.arg(QStringLiteral("Широта"), QStringLiteral("-90°0′7″"))
               + "\r\nЗначение \"Широта\" должно быть в пределах от -90 до 90 °!"
               + "\r\nКоличество секунд \"07\" при -90° должно быть равно ТОЛЬКО 0!!!";
}

void tst_Angles::test()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, comma);
    QFETCH(bool, ok);
    QFETCH(double, units);
    QFETCH(QString, message);
    Notices notices;
    double rad = 0;
    QCOMPARE(R.Test(text, name, QStringLiteral("°"), a, b, rad, 180, quint8(comma)), ok);
    // rad is checked on failing rows as well, so an out-of-range 95°10′ still yields its radians.
    QVERIFY(std::abs(rad - units / 180 * std::numbers::pi) < 1e-12);
    if (message.isEmpty()) {
        QVERIFY(notices.isEmpty());
    } else {
        // A failing row must produce exactly one notice: an error with an empty caption and no
        // check box text.
        QCOMPARE(notices.size(), 1);
        const lumvar::Notice &n = notices.all.front();
        QVERIFY(n.kind == lumvar::NoticeKind::Error);
        QCOMPARE(n.caption, QString()); // the application title
        QCOMPARE(n.checkBoxCaption, QString());
        // Line by line, so a difference names its line.
        QCOMPARE(n.text.split(QStringLiteral("\r\n")), message.split(QStringLiteral("\r\n")));
    }
}

QTEST_MAIN(tst_Angles)
#include "tst_angles.moc"
