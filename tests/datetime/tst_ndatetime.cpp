/*
 * Checks NDateTime against expected values, where a TDateTime is a double counting days from
 * 1899-12-30 and its fraction is the time of day. Expected values are written out or built by the
 * local at() helper, which computes them with QDate independently of the library. initTestCase
 * pins the process to UTC and the default locale to Russian before any slot runs, so
 * clock-dependent results and Russian texts such as month and weekday names are stable. Every slot
 * uses the one shared NDateTime member, and each _data slot feeds rows to the slot of the same
 * name through QTest columns.
 */
#include "lumvar/datetime/ndatetime.h"
#include "notices.h"

#include <QDate>
#include <QLocale>
#include <QTest>

#include <cmath>
#include <ctime>
#include <limits>

// Registers TTimeStep with the meta-type system so difference_data can hold it in a column and
// QFETCH can read it back.
Q_DECLARE_METATYPE(TTimeStep)

namespace {

// A TDateTime from its calendar pieces, computed independently of the library.
TDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0)
{
    // Whole days from 1899-12-30 to the date, negative for earlier dates: 1899-12-29 gives -1.
    const double day = double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
    // Time of day as a fraction of 86,400,000 ms, so 06:00 gives 0.25; for valid clock times the
    // int product stays below 86,400,000 and cannot overflow.
    const double time = double(((h * 60 + n) * 60 + s) * 1000 + ms) / 86400000.0;
    // For negative days the fraction is subtracted, so 1899-12-29 06:00 becomes -1.25: the integer
    // part names the day and the fraction's magnitude is the time, the rule the pre-1899 rows
    // expect the library to follow.
    return day < 0 ? day - time : day + time;
}

void setZone(const char *tz)
{
    // TZ is set for the whole process, and tzset makes the C library reread it, so local-time
    // calls made after this use the new zone.
    qputenv("TZ", tz);
    tzset();
}

} // namespace

// Qt Test fixture: each xxx_data slot adds named rows, and its partner slot runs once per row,
// reading the columns with QFETCH.
class tst_NDateTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void components_data();
    void components();
    void texts();
    void nowMarker();
    void textOverloads();
    void dateStr_data();
    void dateStr();
    void dayOfTheWeekS();
    void yearWords_data();
    void yearWords();
    void dayAndTimeWords_data();
    void dayAndTimeWords();
    void yearsPast9999HadNoWords_data();
    void yearsPast9999HadNoWords();
    void systemTime();
    void weekOfTheYear_data();
    void weekOfTheYear();
    void monthYearFractions_data();
    void monthYearFractions();
    void decodeMilliSecond();
    void decodeMilliSecondI_data();
    void decodeMilliSecondI();
    void difference_data();
    void difference();
    void timeZone_data();
    void timeZone();
    void testDate_data();
    void testDate();
    void testTime_data();
    void testTime();
    void testDateTime_data();
    void testDateTime();
    void testMessages_data();
    void testMessages();
    void dateTimeToJD_data();
    void dateTimeToJD();
    void jdToDateTime_data();
    void jdToDateTime();
    void jdRoundTrip();
    void jdToDateTimeS_data();
    void jdToDateTimeS();
    void easter_data();
    void easter();
    void zodiac_data();
    void zodiac();
    void zodiacChinese_data();
    void zodiacChinese();

private:
    // One instance serves every slot and every row.
    NDateTime dt;
};

void tst_NDateTime::initTestCase()
{
    // UTC keeps NowMarker and QDateTime::currentDateTime reading the same zone, and gives
    // timeZone() a zone to return to.
    setZone("UTC");
    // The expected texts are written for this locale: dd.MM.yyyy dates and Russian month and
    // weekday names.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void tst_NDateTime::components_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QList<int>>("ymdhnsz"); // year, month, day, hour, minute, second, ms
    QTest::addColumn<int>("weekday");
    QTest::addColumn<int>("dayOfYear");

    // Day 0 is Saturday, 30 December 1899: weekday 6 on a Monday-first 1..7 scale and day 364 of
    // the non-leap year 1899.
    QTest::newRow("zero is 1899-12-30") << 0.0 << QList<int>{1899, 12, 30, 0, 0, 0, 0} << 6 << 364;
    QTest::newRow("2024-03-05 07:04:09.045")
        << at(2024, 3, 5, 7, 4, 9, 45) << QList<int>{2024, 3, 5, 7, 4, 9, 45} << 2 << 65;
    // 61 lands on 1 March 1900 because the count has no 29 February 1900: 2 is 1 January, 33 is 1
    // February, 60 is 28 February, 61 is 1 March.
    QTest::newRow("1900 is no leap year") << 61.0 << QList<int>{1900, 3, 1, 0, 0, 0, 0} << 4 << 60;
    // -1.25 has integer part -1, 29 December, and its 0.25 still means 06:00 on that day, not
    // 18:00 of the day before.
    QTest::newRow("before 1899 the fraction counts forward")
        << -1.25 << QList<int>{1899, 12, 29, 6, 0, 0, 0} << 5 << 363;
    // -0.5 has integer part 0, so it is day 0 with the fraction read as a positive 12:00.
    QTest::newRow("minus a half is noon of day 0") << -0.5 << QList<int>{1899, 12, 30, 12, 0, 0, 0} << 6 << 364;
    // -693593 is 1 January of year 1, a Monday, the lowest value that decodes.
    QTest::newRow("first day") << -693593.0 << QList<int>{1, 1, 1, 0, 0, 0, 0} << 1 << 1;
    // 2958465 is 31 December 9999, the highest day that decodes; the .5 adds noon.
    QTest::newRow("last day") << 2958465.5 << QList<int>{9999, 12, 31, 12, 0, 0, 0} << 5 << 365;
    // 45356 is 5 March 2024; the fraction falls short of midnight by under a hundredth of a
    // millisecond, and rounding to whole milliseconds carries into 6 March.
    QTest::newRow("rounds up to next midnight") << 45356.9999999999 << QList<int>{2024, 3, 6, 0, 0, 0, 0} << 3 << 66;
    // One day past the last decodable date, every component, the weekday and the day of year are 0
    // rather than a year-10000 date.
    QTest::newRow("past the last day decodes to zeros") << 2958466.0 << QList<int>{0, 0, 0, 0, 0, 0, 0} << 0 << 0;
    QTest::newRow("NaN decodes to zeros") << std::nan("") << QList<int>{0, 0, 0, 0, 0, 0, 0} << 0 << 0;
}

void tst_NDateTime::components()
{
    QFETCH(double, value);
    QFETCH(QList<int>, ymdhnsz);
    QFETCH(int, weekday);
    QFETCH(int, dayOfYear);
    // All seven getters go into one list so a failing row shows every component at once.
    const QList<int> got = {dt.YearOf(value),   dt.MonthOf(value),  dt.DayOf(value),        dt.HourOf(value),
                            dt.MinuteOf(value), dt.SecondOf(value), dt.MilliSecondOf(value)};
    QCOMPARE(got, ymdhnsz);
    QCOMPARE(int(dt.DayOfTheWeek(value)), weekday);
    QCOMPARE(int(dt.DayOfTheYear(value)), dayOfYear);
}

void tst_NDateTime::texts()
{
    // Month 3, day 5, minute 4, second 9 and 45 ms are all short of their padded width, so each
    // getter's padding is visible.
    const TDateTime v = at(2024, 3, 5, 7, 4, 9, 45);
    QCOMPARE(dt.Date(v), QStringLiteral("05.03.2024"));
    QCOMPARE(dt.Time(v), QStringLiteral("07:04:09"));
    QCOMPARE(dt.DateTime(v), QStringLiteral("05.03.2024 07:04:09"));
    QCOMPARE(dt.DayS(v), QStringLiteral("05"));
    QCOMPARE(dt.MonthS(v), QStringLiteral("03"));
    QCOMPARE(dt.YearS(v), QStringLiteral("2024"));
    // A separate 19:00 value shows the hour is in 24-hour form.
    QCOMPARE(dt.HourS(at(2024, 3, 5, 19)), QStringLiteral("19"));
    QCOMPARE(dt.MinuteS(v), QStringLiteral("04"));
    QCOMPARE(dt.SecondS(v), QStringLiteral("09"));
    // Milliseconds pad to three digits.
    QCOMPARE(dt.MilliSecondS(v), QStringLiteral("045"));
    QCOMPARE(dt.Date(0.0), QStringLiteral("30.12.1899"));
    // The negative value decodes to 06:00 on 29 December, the same rule that components() checks.
    QCOMPARE(dt.DateTime(-1.25), QStringLiteral("29.12.1899 06:00:00"));
    // Year 1 pads to four digits.
    QCOMPARE(dt.Date(-693593.0), QStringLiteral("01.01.0001"));
}

void tst_NDateTime::nowMarker()
{
    const QDateTime before = QDateTime::currentDateTime();
    // NowMarker is passed like any value, and the getters resolve it to the current moment, which
    // is why the clock is read both before and after the calls.
    const QString date = dt.Date(NDateTime::NowMarker);
    const int year = dt.YearOf(NDateTime::NowMarker);
    const double jd = dt.DateTimeToJD(NDateTime::NowMarker);
    const QDateTime after = QDateTime::currentDateTime();
    // If the date changed between the two clock reads the expected date is ambiguous, so the test
    // skips instead of failing.
    if (before.date() != after.date())
        QSKIP("midnight passed during the test");
    QCOMPARE(date, before.toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(year, before.date().year());
    // QDate::toJulianDay gives the integer Julian day number of the date, and every moment of that
    // date lies in the half-open range from half a day before it to half a day after it.
    QVERIFY(jd >= double(before.date().toJulianDay()) - 0.5 && jd < double(before.date().toJulianDay()) + 0.5);
    // Spans take the value as it is.
    QCOMPARE(dt.DifferenceR(NDateTime::NowMarker, 0.0, TTimeStep::Day), 693594.0);
}

void tst_NDateTime::textOverloads()
{
    // Both separators read as the decimal point; no digits reads 0 quietly.
    Notices notices;
    // 45356.75 is 18:00 on 5 March 2024; the comma and the point form must give the same text.
    QCOMPARE(dt.DateTime(QStringLiteral("45356,75")), QStringLiteral("05.03.2024 18:00:00"));
    QCOMPARE(dt.DateTime(QStringLiteral("45356.75")), QStringLiteral("05.03.2024 18:00:00"));
    // Text with no digits reads as 0, which is day 0, 30 December 1899.
    QCOMPARE(dt.Date(QStringLiteral("abc")), QStringLiteral("30.12.1899"));
    // 36526 is 1 January 2000, so the year words are those for 2000.
    QCOMPARE(dt.YearWords(QStringLiteral("36526")), QStringLiteral("двухтысячный год"));
    // 45292 is 1 January 2024, a dragon year, given here in the status-2 form.
    QCOMPARE(dt.ZodiacChinese(QStringLiteral("45292"), 2), QStringLiteral("год дракона"));
    // Noon of 1 January 2000 is Julian day 2451545.0.
    QCOMPARE(dt.DateTimeToJD(QStringLiteral("36526.5")), 2451545.0);
    // None of the text overloads above, including the one given letters, may leave a notice.
    QVERIFY(notices.isEmpty());
}

void tst_NDateTime::dateStr_data()
{
    // XX is the digit count for the day, with 0 read as 1; DW picks the weekday form: 0 its
    // number, 1 short lower case, 4 the capitalised full name, 255 none.
    QTest::addColumn<int>("XX");
    QTest::addColumn<int>("DW");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two digits, short weekday") << 2 << 1 << QStringLiteral("05 марта 2024 г. (вт)");
    QTest::newRow("no weekday") << 1 << 255 << QStringLiteral("5 марта 2024 г.");
    QTest::newRow("three digits") << 3 << 255 << QStringLiteral("005 марта 2024 г.");
    QTest::newRow("weekday number") << 1 << 0 << QStringLiteral("5 марта 2024 г. (2)");
    QTest::newRow("zero width") << 0 << 4 << QStringLiteral("5 марта 2024 г. (Вторник)");
}

void tst_NDateTime::dateStr()
{
    QFETCH(int, XX);
    QFETCH(int, DW);
    QFETCH(QString, expected);
    // 23:59 sits just under midnight, and the expected texts still name 5 March, so the date is
    // not rounded into the next day.
    QCOMPARE(dt.DateStr(at(2024, 3, 5, 23, 59), quint8(XX), quint8(DW)), expected);
}

void tst_NDateTime::dayOfTheWeekS()
{
    const TDateTime sunday = at(2024, 3, 10);
    // Forms 0 to 4 give the number, short, short capitalised, full and full capitalised names;
    // form 9 gives the same as form 4.
    const QStringList got = {dt.DayOfTheWeekS(sunday, 0), dt.DayOfTheWeekS(sunday, 1), dt.DayOfTheWeekS(sunday, 2),
                             dt.DayOfTheWeekS(sunday, 3), dt.DayOfTheWeekS(sunday, 4), dt.DayOfTheWeekS(sunday, 9)};
    // Sunday is 7 in the number form.
    QCOMPARE(got, (QStringList{QStringLiteral("7"), QStringLiteral("вс"), QStringLiteral("Вс"),
                               QStringLiteral("воскресенье"), QStringLiteral("Воскресенье"),
                               QStringLiteral("Воскресенье")}));
}

// Round hundreds and thousands take one fused ordinal word, as in 100, 1000, 2000 and 1900; other
// years spell out the cardinal part and make only the last word ordinal.
void tst_NDateTime::yearWords_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1") << 1 << QStringLiteral("первый год");
    QTest::newRow("20") << 20 << QStringLiteral("двадцатый год");
    QTest::newRow("100") << 100 << QStringLiteral("сотый год");
    QTest::newRow("1000") << 1000 << QStringLiteral("тысячный год");
    QTest::newRow("1001") << 1001 << QStringLiteral("одна тысяча первый год");
    QTest::newRow("1900") << 1900 << QStringLiteral("одна тысяча девятисотый год");
    QTest::newRow("1999") << 1999 << QStringLiteral("одна тысяча девятьсот девяносто девятый год");
    QTest::newRow("2000") << 2000 << QStringLiteral("двухтысячный год");
    QTest::newRow("2010") << 2010 << QStringLiteral("две тысячи десятый год");
    QTest::newRow("2024") << 2024 << QStringLiteral("две тысячи двадцать четвертый год");
    QTest::newRow("3456") << 3456 << QStringLiteral("три тысячи четыреста пятьдесят шестой год");
    QTest::newRow("5432") << 5432 << QStringLiteral("пять тысяч четыреста тридцать второй год");
    QTest::newRow("9040") << 9040 << QStringLiteral("девять тысяч сороковой год");
}

void tst_NDateTime::yearWords()
{
    QFETCH(int, year);
    QFETCH(QString, expected);
    // 1 June keeps the value well inside the year, so only the year decides the words.
    QCOMPARE(dt.YearWords(at(year, 6, 1)), expected);
}

void tst_NDateTime::dayAndTimeWords_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("dayMonth");
    QTest::addColumn<QString>("time");
    QTest::newRow("midnight") << at(2024, 3, 5) << QStringLiteral("пятое марта")
                              << QStringLiteral("ноль часов, ноль минут, ноль секунд");
    QTest::newRow("morning") << at(2024, 3, 5, 7, 4, 9) << QStringLiteral("пятое марта")
                             << QStringLiteral("семь часов, четыре минуты, девять секунд");
    // 21, 41 and 22 end in 1 or 2, so each noun agrees with the last digit of its number rather
    // than with the whole number.
    QTest::newRow("ones and twos") << at(2024, 12, 31, 21, 41, 22) << QStringLiteral("тридцать первое декабря")
                                   << QStringLiteral("двадцать один час, сорок одна минута, двадцать две секунды");
    QTest::newRow("teens take the plural")
        << at(2024, 1, 23, 14, 11, 12) << QStringLiteral("двадцать третье января")
        << QStringLiteral("четырнадцать часов, одиннадцать минут, двенадцать секунд");
    QTest::newRow("end of the day") << at(2024, 2, 29, 23, 59, 59) << QStringLiteral("двадцать девятое февраля")
                                    << QStringLiteral(
                                           "двадцать три часа, пятьдесят девять минут, пятьдесят девять секунд");
    // Every value that is no date gives the fixed texts, never a midnight.
    const QString noDate = QStringLiteral("<неверная дата!>");
    // 784351602346 is one day past 784351602345, which yearsPast9999HadNoWords shows as 31
    // December of year 2147483647, the largest value an int holds.
    const QString noTime = QStringLiteral("<неверное время!>");
    QTest::newRow("past the last year a number holds") << 784351602346.0 << noDate << noTime;
    QTest::newRow("far out of range") << 1e300 << noDate << noTime;
    // -700000 lies before -693593, 1 January of year 1.
    QTest::newRow("before year 1") << -700000.0 << noDate << noTime;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << noDate << noTime;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << noDate << noTime;
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << noDate << noTime;
}

void tst_NDateTime::dayAndTimeWords()
{
    QFETCH(double, value);
    QFETCH(QString, dayMonth);
    QFETCH(QString, time);
    QCOMPARE(dt.DayMonthWords(value), dayMonth);
    QCOMPARE(dt.TimeWords(value), time);
    // For the invalid rows the year words and the full date words give the same fixed invalid-date
    // text.
    if (dayMonth.startsWith(u'<')) {
        QCOMPARE(dt.YearWords(value), dayMonth);
        QCOMPARE(dt.DateWords(value), dayMonth);
    }
}

// The date type has no last year; the other operations keep theirs.
void tst_NDateTime::yearsPast9999HadNoWords_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    // 2958466 is one day past 31 December 9999, and the words go on into year 10000 with the year
    // written in digits.
    QTest::newRow("1 January 10000") << 2958466.0 << QStringLiteral("первое января 10000-й год")
                                     << QStringLiteral("ноль часов, ноль минут, ноль секунд");
    // 59.5 days on from 1 January is noon of 29 February, so year 10000 is counted as a leap year.
    QTest::newRow("noon of 29 February 10000")
        << 2958466.0 + 59.5 << QStringLiteral("двадцать девятое февраля 10000-й год")
        << QStringLiteral("двенадцать часов, ноль минут, ноль секунд");
    // This fraction rounds up to the next midnight, as in components(), which carries the date
    // into year 10000.
    QTest::newRow("midnight ending 9999") << 2958465.9999999999 << QStringLiteral("первое января 10000-й год")
                                          << QStringLiteral("ноль часов, ноль минут, ноль секунд");
    QTest::newRow("the last year a number holds")
        << 784351602345.0 << QStringLiteral("тридцать первое декабря 2147483647-й год")
        << QStringLiteral("ноль часов, ноль минут, ноль секунд");
}

void tst_NDateTime::yearsPast9999HadNoWords()
{
    QFETCH(double, value);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QCOMPARE(dt.DateWords(value), date);
    // The text overload gets the value written with six decimals; 2958465.9999999999 prints as
    // 2958466.000000, so that row reads exactly midnight.
    QCOMPARE(dt.DateWords(QString::number(value, 'f', 6)), date);
    // The full date words are the day-and-month words and the year words joined by one space.
    QCOMPARE(dt.DayMonthWords(value) + u' ' + dt.YearWords(value), date);
    QCOMPARE(dt.TimeWords(value), time);
    // YearOf and DateStr keep the 9999 limit: the year is 0 and DateStr gives its fixed
    // invalid-date text.
    QCOMPARE(int(dt.YearOf(value)), 0);
    QCOMPARE(dt.DateStr(value, 1, 255), QStringLiteral("<неверная дата!>"));
}

void tst_NDateTime::systemTime()
{
    QCOMPARE(dt.DateWords(at(2024, 3, 5)), QStringLiteral("пятое марта две тысячи двадцать четвертый год"));
    // 10 March 2024 is a Sunday, which the system-time form numbers 0, unlike the 7 given by
    // DayOfTheWeekS form 0.
    const TSystemTime st = dt.DateTimeToSystemTime(at(2024, 3, 10, 13, 14, 15, 16));
    QCOMPARE(
        (QList<int>{st.wYear, st.wMonth, st.wDay, st.wDayOfWeek, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds}),
        (QList<int>{2024, 3, 10, 0, 13, 14, 15, 16}));
    // Saturday is 6 and Monday 1, so only Sunday differs from the 1..7 scale.
    QCOMPARE(int(dt.DateTimeToSystemTime(at(2024, 3, 9)).wDayOfWeek), 6);
    QCOMPARE(int(dt.DateTimeToSystemTime(at(2024, 3, 11)).wDayOfWeek), 1);
}

void tst_NDateTime::weekOfTheYear_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("week");
    // Weeks begin on Monday and week 1 is the one holding 1 January, however short: 1 January 2023
    // is a Sunday and alone in week 1, so 2 January opens week 2.
    QTest::newRow("1 Jan 2024, a Monday") << at(2024, 1, 1, 23) << 1;
    QTest::newRow("1 Jan 2023, a Sunday") << at(2023, 1, 1) << 1;
    QTest::newRow("2 Jan 2023 starts week 2") << at(2023, 1, 2) << 2;
    QTest::newRow("31 Dec 2024") << at(2024, 12, 31) << 53;
    // 2012 is a leap year that began on a Sunday, so 31 December, a Monday, opens a 54th week.
    QTest::newRow("31 Dec 2012 is week 54") << at(2012, 12, 31) << 54;
    // The hours on pre-1899 dates check that the negative-value time rule does not move the date
    // into a neighbouring week.
    QTest::newRow("1 Jan 1899") << at(1899, 1, 1, 18) << 1;
    QTest::newRow("31 Dec 1898") << at(1898, 12, 31, 6) << 53;
}

void tst_NDateTime::weekOfTheYear()
{
    QFETCH(double, value);
    QFETCH(int, week);
    QCOMPARE(int(dt.WeekOfTheYear(value)), week);
}

void tst_NDateTime::monthYearFractions_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("month");
    QTest::addColumn<double>("year");
    // MonthR is the zero-based month plus the days elapsed in it divided by its length; YearR is
    // the year plus the days elapsed divided by 365 or 366.
    QTest::newRow("1 Jan 00:00") << at(2023, 1, 1) << 0.0 << 2023.0;
    // 16 January 12:00 is 15.5 days into a 31-day month, so MonthR is exactly 0.5.
    QTest::newRow("16 Jan 12:00") << at(2023, 1, 16, 12) << 0.5 << 2023.0 + 15.5 / 365;
    QTest::newRow("2 Jul 2023") << at(2023, 7, 2) << 6.0 + 1.0 / 31 << 2023.0 + 182.0 / 365;
    // February 2024 has 29 days and 2024 has 366, so both divisors change.
    QTest::newRow("leap February") << at(2024, 2, 15) << 1.0 + 14.0 / 29 << 2024.0 + 45.0 / 366;
    QTest::newRow("31 Dec") << at(2023, 12, 31, 12) << 11.0 + 30.5 / 31 << 2023.0 + 364.5 / 365;
    // 29 December 1899 06:00 counts 362.25 elapsed days, so the time on a negative value still
    // counts forward.
    QTest::newRow("before 1899") << at(1899, 12, 29, 6) << 11.0 + 28.25 / 31 << 1899.0 + 362.25 / 365;
    QTest::newRow("last year") << at(9999, 12, 31, 12) << 11.0 + 30.5 / 31 << 9999.0 + 364.5 / 365;
}

void tst_NDateTime::monthYearFractions()
{
    QFETCH(double, value);
    QFETCH(double, month);
    QFETCH(double, year);
    // A tolerance is used because both sides are sums of doubles; the failure message prints the
    // value to 17 digits.
    QVERIFY2(std::fabs(dt.MonthR(value) - month) < 1e-9, qPrintable(QString::number(dt.MonthR(value), 'g', 17)));
    QVERIFY2(std::fabs(dt.YearR(value) - year) < 1e-9, qPrintable(QString::number(dt.YearR(value), 'g', 17)));
}

void tst_NDateTime::decodeMilliSecond()
{
    quint16 d = 9, h = 9, m = 9, s = 9, ms = 9;
    // A negative count clears every output.
    dt.DecodeMilliSecond(-5, d, h, m, s, ms);
    QCOMPARE((QList<int>{d, h, m, s, ms}), (QList<int>{0, 0, 0, 0, 0}));
    // 90061001 = 86400000 + 3600000 + 60000 + 1000 + 1, one of each unit.
    dt.DecodeMilliSecond(90061001, d, h, m, s, ms);
    QCOMPARE((QList<int>{d, h, m, s, ms}), (QList<int>{1, 1, 1, 1, 1}));
    // The day count keeps 16 bits.
    dt.DecodeMilliSecond(qint64(65537) * 86400000 + 999, d, h, m, s, ms);
    // 65537 days do not fit in 16 bits, and the output holds 65537 - 65536 = 1; the 999 ms left
    // over pass through unchanged.
    QCOMPARE((QList<int>{d, h, m, s, ms}), (QList<int>{1, 0, 0, 0, 999}));
}

void tst_NDateTime::decodeMilliSecondI_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<bool>("zeros");
    QTest::addColumn<bool>("msVis");
    QTest::addColumn<int>("rank");
    QTest::addColumn<QString>("expected");
    // zeros sets all four padding flags together, msVis shows milliseconds, and rank forces larger
    // units to appear even when zero: 1 adds minutes, 2 adds hours.
    QTest::newRow("1 h 2 min 3 s") << qint64(3723004) << true << false << 0 << QStringLiteral("01ч 02мин 03с");
    QTest::newRow("rank 1 shows minutes") << qint64(3004) << true << false << 1 << QStringLiteral("00мин 03с");
    QTest::newRow("rank 2 shows hours") << qint64(3000) << true << false << 2 << QStringLiteral("00ч 00мин 03с");
    QTest::newRow("rank 0 only seconds") << qint64(3000) << true << false << 0 << QStringLiteral("03с");
    // Seconds appear even for a zero count.
    QTest::newRow("zero still shows seconds") << qint64(0) << false << false << 0 << QStringLiteral("0с");
    // A nonzero day brings in every smaller unit; with the padding flags set the milliseconds read
    // 005.
    QTest::newRow("a day pulls in every unit")
        << qint64(86400000 + 5) << true << true << 0 << QStringLiteral("1д 00ч 00мин 00с005мс");
    // Whole minutes still show 0 seconds after them.
    QTest::newRow("minutes pull in seconds") << qint64(120000) << false << false << 0 << QStringLiteral("2мин 0с");
    // Without the padding flags, 7 ms stays unpadded.
    QTest::newRow("milliseconds unpadded") << qint64(61007) << false << true << 0 << QStringLiteral("1мин 1с7мс");
}

void tst_NDateTime::decodeMilliSecondI()
{
    QFETCH(qint64, ms);
    QFETCH(bool, zeros);
    QFETCH(bool, msVis);
    QFETCH(int, rank);
    QFETCH(QString, expected);
    const QString d = QStringLiteral("д "), h = QStringLiteral("ч "), m = QStringLiteral("мин "),
                  s = QStringLiteral("с"), z = QStringLiteral("мс");
    QCOMPARE(dt.DecodeMilliSecondI(ms, d, h, m, s, z, zeros, zeros, zeros, zeros, msVis, quint8(rank)), expected);
    // The same arguments go to the day-fraction form; the added 1e-12 day, under a ten-thousandth
    // of a millisecond, lifts each value just above a whole millisecond, so the expected text
    // holds whether the conversion rounds or truncates.
    QCOMPARE(dt.DecodeMilliSecondDT(double(ms) / 86400000.0 + 1e-12, d, h, m, s, z, zeros, zeros, zeros, zeros, msVis,
                                    quint8(rank)),
             expected);
}

void tst_NDateTime::difference_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("amount");
    QTest::addColumn<TTimeStep>("unit");
    QTest::addColumn<double>("to");
    // DifferenceDT adds amount units to from; DifferenceR gives the unsigned span between two
    // values in one unit.
    QTest::newRow("a day back") << at(2024, 3, 5) << -1.0 << TTimeStep::Day << at(2024, 3, 4);
    QTest::newRow("36 hours") << at(2024, 3, 5) << 36.0 << TTimeStep::Hour << at(2024, 3, 6, 12);
    QTest::newRow("90 minutes") << at(2024, 3, 5) << 90.0 << TTimeStep::Minute << at(2024, 3, 5, 1, 30);
    QTest::newRow("a second") << at(2024, 3, 5, 23, 59, 59) << 1.0 << TTimeStep::Second << at(2024, 3, 6);
    QTest::newRow("250 ms") << at(2024, 3, 5) << 250.0 << TTimeStep::MilliSecond << at(2024, 3, 5, 0, 0, 0, 250);
    // TTimeStep(7) is none of the named steps and counts as days.
    QTest::newRow("unknown unit is days") << at(2024, 3, 5) << 2.0 << TTimeStep(7) << at(2024, 3, 7);
    // The start is 0.25 and the expected result is -1.25, not 0.25 - 1 = -0.75, so the step must
    // work on real time, not on raw values.
    QTest::newRow("back across 1899-12-30") << at(1899, 12, 30, 6) << -1.0 << TTimeStep::Day << at(1899, 12, 29, 6);
    // -0.75, 18:00 on 29 December, plus 12 hours must give 0.25, not -0.75 + 0.5 = -0.25.
    QTest::newRow("forward across 1899-12-30")
        << at(1899, 12, 29, 18) << 12.0 << TTimeStep::Hour << at(1899, 12, 30, 6);
}

void tst_NDateTime::difference()
{
    QFETCH(double, from);
    QFETCH(double, amount);
    QFETCH(TTimeStep, unit);
    QFETCH(double, to);
    const TDateTime got = dt.DifferenceDT(from, amount, unit);
    QVERIFY2(std::fabs(got - to) < 1e-9, qPrintable(dt.DateTime(got)));
    // Only units at or below MilliSecond in the enum are checked back with DifferenceR, which
    // leaves out the TTimeStep(7) row.
    if (unit <= TTimeStep::MilliSecond) {
        // The span equals the amount's magnitude within 1e-4 units and is the same in either
        // argument order.
        QVERIFY(std::fabs(dt.DifferenceR(from, to, unit) - std::fabs(amount)) < 1e-4);
        QCOMPARE(dt.DifferenceR(to, from, unit), dt.DifferenceR(from, to, unit));
    }
}

void tst_NDateTime::timeZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<double>("hours");
    QTest::newRow("UTC") << QByteArray("UTC") << 0.0;
    QTest::newRow("Moscow") << QByteArray("Europe/Moscow") << 3.0;
    // TimeZone gives the standard offset in hours: New York gives -5 even where daylight time
    // would apply, and Kolkata shows a half-hour offset.
    QTest::newRow("New York, daylight saving left out") << QByteArray("America/New_York") << -5.0;
    QTest::newRow("Kolkata") << QByteArray("Asia/Kolkata") << 5.5;
}

void tst_NDateTime::timeZone()
{
    QFETCH(QByteArray, zone);
    QFETCH(double, hours);
    setZone(zone.constData());
    const double got = dt.TimeZone();
    // UTC is restored before the comparison, because a failing QCOMPARE returns from the slot and
    // would leave the zone set for the slots after it.
    setZone("UTC");
    QCOMPARE(got, hours);
}

void tst_NDateTime::testDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // Dates are read as day.month.year with points, with or without padding.
    QTest::newRow("unpadded") << QStringLiteral("5.3.2024") << true << at(2024, 3, 5);
    QTest::newRow("padded") << QStringLiteral("05.03.2024") << true << at(2024, 3, 5);
    // A two-digit year is not widened: 24 stays year 24.
    QTest::newRow("two-digit year is year 24") << QStringLiteral("05.03.24") << true << at(24, 3, 5);
    QTest::newRow("before 1899") << QStringLiteral("01.01.1800") << true << at(1800, 1, 1);
    QTest::newRow("ISO form") << QStringLiteral("2024-03-05") << false << 0.0;
    QTest::newRow("no year") << QStringLiteral("5.3") << false << 0.0;
    // Day ranges follow the month and the leap-year rule: 29 February passes only in leap years.
    QTest::newRow("31 February") << QStringLiteral("31.02.2024") << false << 0.0;
    QTest::newRow("29 February 2023") << QStringLiteral("29.02.2023") << false << 0.0;
    QTest::newRow("empty month") << QStringLiteral("5..2024") << false << 0.0;
    QTest::newRow("leading point") << QStringLiteral(".5.3.2024") << false << 0.0;
    // Years must lie from 1 to 9999.
    QTest::newRow("year 0") << QStringLiteral("01.01.0") << false << 0.0;
    QTest::newRow("year 10000") << QStringLiteral("01.01.10000") << false << 0.0;
    // Letters read as day 0, which fails the day range.
    QTest::newRow("letters read as 0") << QStringLiteral("aa.03.2024") << false << 0.0;
}

void tst_NDateTime::testDate()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // got starts at 123 so each row shows the output is written on failure as well, as 0.
    TDateTime got = 123.0;
    QCOMPARE(dt.TestDate(text, got), ok);
    QCOMPARE(got, value);
    // The one-argument overload must give the same verdict.
    QCOMPARE(dt.TestDate(text), ok);
}

void tst_NDateTime::testTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // A time alone is the fraction of day 0, 1899-12-30.
    QTest::newRow("unpadded") << QStringLiteral("7:04:09") << true << at(1899, 12, 30, 7, 4, 9);
    // Seconds read only two characters, so 456 is read as 45 and the third digit is ignored.
    QTest::newRow("seconds read two characters") << QStringLiteral("12:30:456") << true << at(1899, 12, 30, 12, 30, 45);
    // Seconds are required.
    QTest::newRow("no seconds") << QStringLiteral("07:04") << false << 0.0;
    QTest::newRow("hour 24") << QStringLiteral("24:00:00") << false << 0.0;
    QTest::newRow("minute 60") << QStringLiteral("10:60:00") << false << 0.0;
    QTest::newRow("last second") << QStringLiteral("23:59:59") << true << at(1899, 12, 30, 23, 59, 59);
}

void tst_NDateTime::testTime()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    TDateTime got = 123.0;
    QCOMPARE(dt.TestTime(text, got), ok);
    QCOMPARE(got, value);
}

void tst_NDateTime::testDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("date alone") << QStringLiteral("05.03.2024") << true << at(2024, 3, 5);
    QTest::newRow("date and time") << QStringLiteral("05.03.2024 18:30:00") << true << at(2024, 3, 5, 18, 30);
    // A time after a pre-1899 date follows the negative-value rule, giving -1.25.
    QTest::newRow("before 1899 with time") << QStringLiteral("29.12.1899 06:00:00") << true << at(1899, 12, 29, 6);
    QTest::newRow("bad time") << QStringLiteral("05.03.2024 25:00:00") << false << 0.0;
    QTest::newRow("bad date") << QStringLiteral("32.03.2024 10:00:00") << false << 0.0;
    // A trailing blank with no time after it still reads as a date alone.
    QTest::newRow("trailing blank") << QStringLiteral("05.03.2024 ") << true << at(2024, 3, 5);
}

void tst_NDateTime::testDateTime()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    TDateTime got = 123.0;
    QCOMPARE(dt.TestDateTime(text, got), ok);
    QCOMPARE(got, value);
}

void tst_NDateTime::testMessages_data()
{
    QTest::addColumn<int>("form"); // 0 date, 1 time, 2 date and time
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::newRow("date") << 0 << QStringLiteral("31.02.2024") << QStringLiteral("Ввод даты")
                          << QStringLiteral("Дата \"31.02.2024\" записана неправильно!");
    QTest::newRow("time") << 1 << QStringLiteral("07:04") << QStringLiteral("Ввод времени")
                          << QStringLiteral("Время \"07:04\" записано неправильно!");
    // When only one part fails, the caption and message name that part but quote the whole input.
    QTest::newRow("date-time, date wrong") << 2 << QStringLiteral("32.03.2024 10:00:00") << QStringLiteral("Ввод даты")
                                           << QStringLiteral("Дата \"32.03.2024 10:00:00\" записана неправильно!");
    QTest::newRow("date-time, time wrong")
        << 2 << QStringLiteral("05.03.2024 25:00:00") << QStringLiteral("Ввод времени")
        << QStringLiteral("Время \"05.03.2024 25:00:00\" записано неправильно!");
    // 5.3 has no year, and 25:00 has no seconds and an hour out of range, so both parts fail.
    QTest::newRow("date-time, both wrong") << 2 << QStringLiteral("5.3 25:00") << QStringLiteral("Ввод даты и времени")
                                           << QStringLiteral("Дата и время \"5.3 25:00\" записаны неправильно!");
    // An empty caption marks a row that must pass and leave no notice.
    QTest::newRow("valid shows nothing") << 2 << QStringLiteral("05.03.2024 10:00:00") << QString() << QString();
}

void tst_NDateTime::testMessages()
{
    QFETCH(int, form);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    Notices notices;
    TDateTime value = 123.0;
    bool ok = false;
    if (form == 0)
        ok = dt.TestDateMsg(text, value);
    else if (form == 1)
        ok = dt.TestTimeMsg(text, value);
    else
        ok = dt.TestDateTimeMsg(text, value);
    // ok is expected exactly when the row gives no caption.
    QCOMPARE(ok, caption.isEmpty());
    if (caption.isEmpty()) {
        QVERIFY(notices.isEmpty());
        return;
    }
    // A failing check sets the value to 0.
    QCOMPARE(value, 0.0);
    QCOMPARE(notices.captions(), QStringList{caption});
    QCOMPARE(notices.texts(), QStringList{message});
    // The library's error dialog, without a "do not show again" box.
    QVERIFY(notices.all.at(0).kind == lumvar::NoticeKind::Error);
    QCOMPARE(notices.all.at(0).checkBoxCaption, QString());
}

void tst_NDateTime::dateTimeToJD_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<double>("time");
    QTest::addColumn<double>("jd");
    // Julian days begin at noon, so noon of 1 January 2000 is 2451545.0 and midnights end in .5.
    QTest::newRow("J2000") << 2000 << 1 << 1 << 0.5 << 2451545.0;
    QTest::newRow("MJD 0") << 1858 << 11 << 17 << 0.0 << 2400000.5;
    // 4 and 15 October 1582 are one Julian day apart: the count reads the Julian calendar up to
    // the switch and the Gregorian from it.
    QTest::newRow("last Julian day") << 1582 << 10 << 4 << 0.0 << 2299159.5;
    QTest::newRow("first Gregorian day") << 1582 << 10 << 15 << 0.0 << 2299160.5;
    QTest::newRow("2024-03-05 18:00") << 2024 << 3 << 5 << 0.75 << 2460375.25;
    // Year 1 is read as a Julian date.
    QTest::newRow("Julian 1 January 1") << 1 << 1 << 1 << 0.0 << 1721423.5;
}

void tst_NDateTime::dateTimeToJD()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(double, time);
    QFETCH(double, jd);
    QCOMPARE(dt.DateTimeToJD(quint16(year), quint16(month), quint16(day), time), jd);
    // The component overload and the TDateTime overload must agree.
    QCOMPARE(dt.DateTimeToJD(at(year, month, day) + time), jd);
}

void tst_NDateTime::jdToDateTime_data()
{
    QTest::addColumn<double>("jd");
    QTest::addColumn<QList<int>>("ymd");
    QTest::addColumn<double>("time");
    QTest::newRow("J2000") << 2451545.0 << QList<int>{2000, 1, 1} << 0.5;
    QTest::newRow("first Gregorian day") << 2299160.5 << QList<int>{1582, 10, 15} << 0.0;
    QTest::newRow("last Julian day") << 2299159.5 << QList<int>{1582, 10, 4} << 0.0;
    QTest::newRow("2024-03-05 18:00") << 2460375.25 << QList<int>{2024, 3, 5} << 0.75;
    // 1721057.5 decodes to 1 January of year 0.
    QTest::newRow("year 0") << 1721057.5 << QList<int>{0, 1, 1} << 0.0;
    // Year -1 comes out through the unsigned 16-bit year as 65535.
    QTest::newRow("year -1 wraps") << 1720692.5 << QList<int>{65535, 1, 1} << 0.0;
    QTest::newRow("NaN") << std::nan("") << QList<int>{0, 0, 0} << 0.0;
}

void tst_NDateTime::jdToDateTime()
{
    QFETCH(double, jd);
    QFETCH(QList<int>, ymd);
    QFETCH(double, time);
    quint16 y = 1, m = 1, d = 1;
    // The outputs start non-zero so the NaN row shows that each one is overwritten.
    TDateTime t = -1;
    dt.JDToDateTime(jd, y, m, d, t);
    QCOMPARE((QList<int>{y, m, d}), ymd);
    QCOMPARE(t, time);
    const TDateTime value = dt.JDToDateTime(jd);
    // The TDateTime overload has dates only for years 1 to 9999 and gives 0 outside them.
    if (ymd.at(0) >= 1 && ymd.at(0) <= 9999)
        QCOMPARE(value, at(ymd.at(0), ymd.at(1), ymd.at(2)) + time);
    else
        QCOMPARE(value, 0.0);
}

void tst_NDateTime::jdRoundTrip()
{
    // Every labelled day but the ten that the Gregorian reform skipped comes
    // back, with its time, on both sides of 1899-12-30.
    const qint64 skippedFirst = qint64(at(1582, 10, 5));
    const qint64 skippedLast = qint64(at(1582, 10, 14));
    // Steps of 997 days run from 1 January of year 1 to 31 December 9999 in few passes while
    // landing on many different positions in the month and year.
    for (qint64 day = -693593; day <= 2958465; day += 997) {
        for (double time : {0.0, 0.25, 0.75}) {
            // Values are built the way at() builds them, subtracting the time for negative days.
            const TDateTime v = day < 0 ? double(day) - time : double(day) + time;
            // at() counts through QDate's proleptic Gregorian calendar, where 5 to 14 October 1582
            // exist; the checks after the loop cover those ten days.
            if (day >= skippedFirst && day <= skippedLast)
                continue;
            const TDateTime back = dt.JDToDateTime(dt.DateTimeToJD(v));
            QVERIFY2(std::fabs(back - v) < 1e-6, qPrintable(QStringLiteral("%1 came back as %2").arg(v).arg(back)));
        }
    }
    // Each of the ten days comes back ten days earlier, as 25 September to 4 October 1582.
    for (int d = 5; d <= 14; ++d)
        QCOMPARE(dt.JDToDateTime(dt.DateTimeToJD(at(1582, 10, d))), at(1582, 9, 25) + (d - 5));
}

void tst_NDateTime::jdToDateTimeS_data()
{
    QTest::addColumn<double>("jd");
    QTest::addColumn<QString>("ys");
    QTest::addColumn<bool>("tim");
    QTest::addColumn<bool>("dow");
    QTest::addColumn<QString>("expected");
    // ys is written after the date, tim adds the time, and dow adds the short weekday.
    QTest::newRow("date and time") << 2451545.0 << QString() << true << false << QStringLiteral("01.01.2000 12:00:00");
    QTest::newRow("date only") << 2460375.25 << QString() << false << false << QStringLiteral("05.03.2024");
    QTest::newRow("everything") << 2460375.25 << QStringLiteral("г.") << true << true
                                << QStringLiteral("05.03.2024 г. 18:00:00 вт");
    // The year-65535 date from Julian day 1720692.5 shows -- in place of a weekday.
    QTest::newRow("no weekday before year 1")
        << 1720692.5 << QString() << false << true << QStringLiteral("01.01.65535 --");
}

void tst_NDateTime::jdToDateTimeS()
{
    QFETCH(double, jd);
    QFETCH(QString, ys);
    QFETCH(bool, tim);
    QFETCH(bool, dow);
    QFETCH(QString, expected);
    QCOMPARE(dt.JDToDateTimeS(jd, ys, tim, dow), expected);
}

void tst_NDateTime::easter_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<double>("expected");
    // The expected dates are those of Orthodox Easter, such as 5 May 2024.
    QTest::newRow("2024") << 2024 << at(2024, 5, 5);
    QTest::newRow("2025") << 2025 << at(2025, 4, 20);
    QTest::newRow("2000") << 2000 << at(2000, 4, 30);
    QTest::newRow("2021") << 2021 << at(2021, 5, 2);
    // A year past 9999 gives 0.
    QTest::newRow("past 9999") << 10000 << 0.0;
}

void tst_NDateTime::easter()
{
    QFETCH(int, year);
    QFETCH(double, expected);
    QCOMPARE(dt.Easter(quint16(year)), expected);
    // The text overload reads the year from digits and must agree.
    QCOMPARE(dt.Easter(QString::number(year)), expected);
}

void tst_NDateTime::zodiac_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("sign");
    QTest::newRow("1 Jan") << at(2024, 1, 1) << QStringLiteral("козерог");
    // 19 January is the last day of Capricorn and 20 January the first of Aquarius; 22 September
    // and 21 December end Virgo and Sagittarius.
    QTest::newRow("19 Jan") << at(2024, 1, 19) << QStringLiteral("козерог");
    QTest::newRow("20 Jan") << at(2024, 1, 20) << QStringLiteral("водолей");
    QTest::newRow("21 Aug") << at(2024, 8, 21) << QStringLiteral("дева");
    QTest::newRow("22 Sep") << at(2024, 9, 22) << QStringLiteral("дева");
    QTest::newRow("22 Dec") << at(2024, 12, 22) << QStringLiteral("козерог");
    QTest::newRow("21 Dec") << at(2024, 12, 21) << QStringLiteral("стрелец");
    // 1e7 is past the last decodable day and gives an empty string.
    QTest::newRow("out of range") << 1e7 << QString();
}

void tst_NDateTime::zodiac()
{
    QFETCH(double, value);
    QFETCH(QString, sign);
    QCOMPARE(dt.Zodiac(value), sign);
}

void tst_NDateTime::zodiacChinese_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected");
    // The animal follows the calendar year: 1 January and 31 December 2024 both give the dragon.
    QTest::newRow("1 Jan 2024, genitive") << at(2024, 1, 1) << 2 << QStringLiteral("год дракона");
    QTest::newRow("31 Dec 2024, capital genitive") << at(2024, 12, 31) << 3 << QStringLiteral("Год дракона");
    // Status 0 gives the lower-case name, 1 the capitalised name, 2 the year form, 3 the
    // capitalised year form; 9 acts like 3.
    QTest::newRow("2020 lower case") << at(2020, 6, 1) << 0 << QStringLiteral("мышь (крыса)");
    QTest::newRow("2019 capitalised") << at(2019, 6, 1) << 1 << QStringLiteral("Кабан (свинья)");
    QTest::newRow("status 9 as 3") << at(2021, 6, 1) << 9 << QStringLiteral("Год коровы (быка)");
}

void tst_NDateTime::zodiacChinese()
{
    QFETCH(double, value);
    QFETCH(int, status);
    QFETCH(QString, expected);
    QCOMPARE(dt.ZodiacChinese(value, quint8(status)), expected);
}

// Generates main(), which runs initTestCase first and then each slot in declaration order.
QTEST_MAIN(tst_NDateTime)
#include "tst_ndatetime.moc"
