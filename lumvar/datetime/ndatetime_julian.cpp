/*
 * Converts between TDateTime values or calendar dates and Julian dates, and derives the Orthodox
 * Easter date and the western and Chinese zodiac signs. DateTimeToJD and JDToDateTime both go
 * through the modified Julian date (JD − 2400000.5), whose days start at midnight as TDateTime's
 * do. The text overload of DateTimeToJD reaches the TDateTime overload, which reaches the
 * calendar-date form. The calendar form of JDToDateTime yields a raw date, which the other
 * overloads check with encodeDate before building a TDateTime or the weekday.
 */
#include "lumvar/datetime/datecodec.h"
#include "lumvar/datetime/datewords.h"
#include "lumvar/datetime/ndatetime.h"
#include "lumvar/text/nnumber.h"

#include <QLocale>

#include <cmath>

using namespace lumvar::datetime;

namespace {

// Far beyond any calendar date; keeps the integer arithmetic below defined.
constexpr double JDLimit = 1e12;

} // namespace

// January and February count as months 13 and 14 of the previous year. For 1 January 2000: y =
// 1999, m = 13, b = 4 − 19 + 499 = 484, and 729635 − 679004 + 484 + 428 + 1 gives MJD 51544, so
// midnight is JD 2451544.5.
double NDateTime::DateTimeToJD(quint16 Year, quint16 Month, quint16 Day, TDateTime Time) const
{
    qint64 y = Year;
    qint64 m = Month;
    const qint64 d = Day;
    if (m <= 2) {
        m += 12;
        y -= 1;
    }
    qint64 b = 0;
    // The shifted date is compared as yyyymmdd: up to 15821004 the Julian leap-day count is used,
    // and any later date uses the Gregorian one.
    if (y * 10000 + m * 100 + d <= 15821004)
        b = (y + 4716) / 4 - 1181;
    else
        b = y / 400 - y / 100 + y / 4;
    const double mjd = double(365 * y - 679004 + b + qint64(std::trunc(30.6001 * double(m + 1))) + d);
    return mjd + Time + 2400000.5;
}

double NDateTime::DateTimeToJD(TDateTime DT) const
{
    DT = resolveNow(DT);
    // The calendar parts come from the millisecond-rounded decode and the time from the raw
    // fraction; for −1.25 the fraction is fabs(−0.25) = 0.25, 06:00, since TDateTime counts the
    // time forward from midnight.
    const Parts p = decode(DT);
    // The time of day as the fraction counts it, not as rounded to the millisecond.
    double time = std::fabs(DT - std::trunc(DT));
    if (p.valid && double(p.day) != std::trunc(DT))
        time = 0; // a time that rounded up to the next midnight
    return DateTimeToJD(quint16(p.year), quint16(p.month), quint16(p.dayOfMonth), time);
}

double NDateTime::DateTimeToJD(const QString &DT) const
{
    return DateTimeToJD(fromText(DT));
}

void NDateTime::JDToDateTime(double JD, quint16 &Year, quint16 &Month, quint16 &Day, TDateTime &Time) const
{
    Year = 0;
    Month = 0;
    Day = 0;
    Time = 0;
    // A NaN or infinite JD also fails this test, because comparisons with NaN are false, so all
    // outputs stay zero.
    if (!(std::fabs(JD) < JDLimit))
        return;
    const double mjd = JD - 2400000.5;
    // a is trunc(JD + 0.5), the number of the civil day; 2299161 is that number for 15 October
    // 1582, so earlier days take the Julian branch.
    const qint64 a = qint64(std::trunc(mjd + 2400001.0));
    qint64 c = 0;
    if (a < 2299161) {
        c = a + 1524;
    } else {
        const qint64 b = qint64(std::trunc((double(a) - 1867216.25) / 36524.25));
        c = a + b - b / 4 + 1525;
    }
    const qint64 d = qint64(std::trunc((double(c) - 122.1) / 365.25));
    const qint64 e = 365 * d + d / 4;
    const qint64 f = qint64(std::trunc(double(c - e) / 30.6001));
    const qint64 day = c - e - qint64(std::trunc(30.6001 * double(f)));
    // Traced for JD 2451544.5: a = 2451545, b = 15, c = 2453082, d = 6715, e = 2452653, f = 14,
    // giving day 1, month 1 and year 2000.
    const qint64 month = f - 1 - 12 * (f / 14);
    const qint64 year = d - 4715 - (7 + month) / 10;
    Day = quint16(day);
    Month = quint16(month);
    Year = quint16(year);
    // For negative MJD the fraction comes out negative and is moved into [0, 1): MJD −0.25 gives
    // −0.25 + 1 = 0.75, 18:00 of the day before.
    Time = mjd - std::trunc(mjd);
    if (Time < 0)
        Time += 1;
}

TDateTime NDateTime::JDToDateTime(double JD) const
{
    quint16 year = 0;
    quint16 month = 0;
    quint16 day = 0;
    TDateTime time = 0;
    JDToDateTime(JD, year, month, day, time);
    TDateTime date = 0;
    if (!encodeDate(year, month, day, date))
        return 0.0;
    return combine(date, time);
}

QString NDateTime::JDToDateTimeS(double JD, const QString &ys, bool tim, bool dow) const
{
    quint16 year = 0;
    quint16 month = 0;
    quint16 day = 0;
    TDateTime time = 0;
    JDToDateTime(JD, year, month, day, time);
    // dateText writes the raw date even when encodeDate would reject it; only the weekday then
    // turns into " --".
    QString s = dateText(year, month, day);
    if (!ys.isEmpty())
        s += u' ' + ys;
    if (tim)
        s += u' ' + Time(time);
    if (dow) {
        TDateTime date = 0;
        if (encodeDate(year, month, day, date))
            s += u' ' + QLocale().dayName(weekdayOfDay(qint64(date)), QLocale::ShortFormat);
        else
            s += QStringLiteral(" --");
    }
    return s;
}

TDateTime NDateTime::Easter(quint16 Year) const
{
    if (Year == 0)
        Year = YearOf(NowMarker);
    const int y = Year;
    const int a = y % 19;
    const int b = y % 4;
    const int c = y % 7;
    // For 2024: a = 10, b = 0, c = 1, d = 25, e = 6, so Easter is 31 days after the Julian 22
    // March.
    const int d = (19 * a + 15) % 30;
    const int e = (2 * b + 4 * c + 6 * d + 6) % 7;
    TDateTime march22 = 0;
    if (!encodeDate(y, 3, 22, march22))
        return 0.0;
    // y/100 − y/400 − 2 days (13 for 2024) move the Julian result onto the Gregorian calendar,
    // giving 22 March + 44 = 5 May 2024.
    return march22 + d + e + (y / 100 - y / 400 - 2);
}

TDateTime NDateTime::Easter(const QString &Year) const
{
    return Easter(quint16(NNumber().StrToInt(Year)));
}

QString NDateTime::Zodiac(TDateTime DT) const
{
    const Parts p = decode(resolveNow(DT));
    if (p.month < 1 || p.month > 12)
        return QString();
    int m = p.month;
    // ZodiacFirstDay[m] is the day in month m on which a sign begins; an earlier day belongs to
    // the sign that began in the month before, and January falls back to 12.
    if (p.dayOfMonth < ZodiacFirstDay[m])
        m = m == 1 ? 12 : m - 1;
    return ZodiacSigns[m].toString();
}

QString NDateTime::Zodiac(const QString &DT) const
{
    return Zodiac(fromText(DT));
}

QString NDateTime::ZodiacChinese(TDateTime DT, quint8 Status) const
{
    // The year is mapped onto positions 1-12 of the cycle: 2024 % 12 = 8, 8 + 9 = 17, minus 12
    // gives 5.
    int k = YearOf(DT) % 12 + 9;
    if (k > 12)
        k -= 12;
    switch (Status) {
    case 0:
        return ChineseZodiac[k].toString();
    case 1:
        return ChineseZodiacCap[k].toString();
    case 2:
        return QStringLiteral("год ") + ChineseZodiacGen[k].toString();
    default:
        return QStringLiteral("Год ") + ChineseZodiacGen[k].toString();
    }
}

QString NDateTime::ZodiacChinese(const QString &DT, quint8 Status) const
{
    return ZodiacChinese(fromText(DT), Status);
}
