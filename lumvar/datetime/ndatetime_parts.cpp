/*
 * Splits TDateTime values into calendar and clock parts and turns those into numbers, fixed-width
 * digit texts and Russian wording. Every method first resolves the now marker and decodes, through
 * partsOf or, for the words, wordPartsOf, whose years may pass 9999; each text overload parses
 * with fromText and calls the TDateTime form. Methods that join several pieces resolve the now
 * marker once and pass the fixed value on, so each piece describes the same instant. The word
 * methods catch invalid values with range or validity checks and return an empty text or one of
 * the two marker strings.
 */
#include "lumvar/datetime/datecodec.h"
#include "lumvar/datetime/datewords.h"
#include "lumvar/datetime/ndatetime.h"
#include "lumvar/text/nnumber.h"

using namespace lumvar::datetime;

namespace {

// The now marker is replaced before decoding, so every accessor built on this sees the current
// local time for it.
Parts partsOf(TDateTime DT)
{
    return decode(resolveNow(DT));
}

// The words spell years past 9999 as well.
Parts wordPartsOf(TDateTime DT)
{
    return decodeForWords(resolveNow(DT));
}

// rightJustified pads but never cuts: pad(7, 2) is "07", pad(123, 2) stays "123", and a width of 0
// leaves the number bare.
QString pad(int n, int width)
{
    return QString::number(n).rightJustified(width, u'0');
}

// The time separator of the program's format settings.
constexpr QChar TimeSeparator = u':';

// Besides being shown, this text is the signal DateWords compares DayMonthWords' result against.
const QString InvalidDate = QStringLiteral("<неверная дата!>");
const QString InvalidTime = QStringLiteral("<неверное время!>");

} // namespace

// Each text overload below follows the same pattern: fromText turns the string into a TDateTime
// and the TDateTime form does the work.
quint16 NDateTime::DayOf(TDateTime DT) const
{
    return quint16(partsOf(DT).dayOfMonth);
}
quint16 NDateTime::DayOf(const QString &DT) const
{
    return DayOf(fromText(DT));
}
quint16 NDateTime::MonthOf(TDateTime DT) const
{
    return quint16(partsOf(DT).month);
}
quint16 NDateTime::MonthOf(const QString &DT) const
{
    return MonthOf(fromText(DT));
}
quint16 NDateTime::YearOf(TDateTime DT) const
{
    return quint16(partsOf(DT).year);
}
quint16 NDateTime::YearOf(const QString &DT) const
{
    return YearOf(fromText(DT));
}
quint16 NDateTime::HourOf(TDateTime DT) const
{
    return quint16(partsOf(DT).hour);
}
quint16 NDateTime::HourOf(const QString &DT) const
{
    return HourOf(fromText(DT));
}
quint16 NDateTime::MinuteOf(TDateTime DT) const
{
    return quint16(partsOf(DT).minute);
}
quint16 NDateTime::MinuteOf(const QString &DT) const
{
    return MinuteOf(fromText(DT));
}
quint16 NDateTime::SecondOf(TDateTime DT) const
{
    return quint16(partsOf(DT).second);
}
quint16 NDateTime::SecondOf(const QString &DT) const
{
    return SecondOf(fromText(DT));
}
quint16 NDateTime::MilliSecondOf(TDateTime DT) const
{
    return quint16(partsOf(DT).msec);
}
quint16 NDateTime::MilliSecondOf(const QString &DT) const
{
    return MilliSecondOf(fromText(DT));
}
quint16 NDateTime::DayOfTheWeek(TDateTime DT) const
{
    return quint16(partsOf(DT).weekday);
}
quint16 NDateTime::DayOfTheWeek(const QString &DT) const
{
    return DayOfTheWeek(fromText(DT));
}

quint16 NDateTime::DayOfTheYear(TDateTime DT) const
{
    const Parts p = partsOf(DT);
    TDateTime first = 0;
    if (!p.valid || !encodeDate(p.year, 1, 1, first))
        return 0;
    // p.day and the 1 January value are whole day numbers, so 1 February gives 31 + 1 = 32.
    return quint16(p.day - qint64(first) + 1);
}
quint16 NDateTime::DayOfTheYear(const QString &DT) const
{
    return DayOfTheYear(fromText(DT));
}

quint16 NDateTime::WeekOfTheYear(TDateTime DT) const
{
    const Parts p = partsOf(DT);
    TDateTime jan1 = 0;
    if (!p.valid || !encodeDate(p.year, 1, 1, jan1))
        return 0;
    const qint64 j = qint64(jan1);
    // weekStart is the Monday on or before 1 January, as weekdayOfDay counts Monday as 1; 1
    // January 2024 is a Monday, so weekStart is that day itself.
    const qint64 weekStart = j - weekdayOfDay(j) + 1;
    // p.day never lies before weekStart, so the division is never negative; 31 December 2024 is
    // 365 days after weekStart, 365 / 7 + 1 = 53.
    return quint16((p.day - weekStart) / 7 + 1);
}
quint16 NDateTime::WeekOfTheYear(const QString &DT) const
{
    return WeekOfTheYear(fromText(DT));
}

double NDateTime::MonthR(TDateTime DT) const
{
    DT = resolveNow(DT);
    const Parts p = decode(DT);
    TDateTime first = 0;
    TDateTime next = 0;
    if (!p.valid || !encodeDate(p.year, p.month, 1, first))
        return 0.0;
    // December's following month is January of the next year.
    const bool hasNext = p.month == 12 ? encodeDate(p.year + 1, 1, 1, next) : encodeDate(p.year, p.month + 1, 1, next);
    // December of 9999 has no next month to measure against.
    if (!hasNext)
        next = first + 31;
    double r = p.month - 1;
    // The check keeps the division defined. For 15 February 2024 00:00: 1 + 14 / 29 ≈ 1.483.
    if (next != first)
        r += (toLinear(DT) - first) / (next - first);
    return r;
}
double NDateTime::MonthR(const QString &DT) const
{
    return MonthR(fromText(DT));
}

double NDateTime::YearR(TDateTime DT) const
{
    DT = resolveNow(DT);
    const Parts p = decode(DT);
    TDateTime first = 0;
    TDateTime next = 0;
    if (!p.valid || !encodeDate(p.year, 1, 1, first))
        return 0.0;
    // For 2 July 2023 00:00: 2023 + 182 / 365 ≈ 2023.499. Year 9999 has no next 1 January, so a
    // 365-day year is assumed.
    if (!encodeDate(p.year + 1, 1, 1, next))
        next = first + 365;
    double r = p.year;
    if (next != first)
        r += (toLinear(DT) - first) / (next - first);
    return r;
}
double NDateTime::YearR(const QString &DT) const
{
    return YearR(fromText(DT));
}

// --- Texts -------------------------------------------------------------------

QString NDateTime::Date(TDateTime DT) const
{
    const Parts p = partsOf(DT);
    return dateText(p.year, p.month, p.dayOfMonth);
}
QString NDateTime::Date(const QString &DT) const
{
    return Date(fromText(DT));
}
QString NDateTime::Time(TDateTime DT) const
{
    const Parts p = partsOf(DT);
    // Only hours, minutes and seconds are written; the milliseconds of the value are left out.
    return pad(p.hour, 2) + TimeSeparator + pad(p.minute, 2) + TimeSeparator + pad(p.second, 2);
}
QString NDateTime::Time(const QString &DT) const
{
    return Time(fromText(DT));
}
QString NDateTime::DateTime(TDateTime DT) const
{
    // Resolving here, before the two calls, keeps the date and the time from different readings of
    // the clock.
    DT = resolveNow(DT);
    return Date(DT) + u' ' + Time(DT);
}
QString NDateTime::DateTime(const QString &DT) const
{
    return DateTime(fromText(DT));
}
QString NDateTime::DayS(TDateTime DT) const
{
    return pad(partsOf(DT).dayOfMonth, 2);
}
QString NDateTime::DayS(const QString &DT) const
{
    return DayS(fromText(DT));
}
QString NDateTime::MonthS(TDateTime DT) const
{
    return pad(partsOf(DT).month, 2);
}
QString NDateTime::MonthS(const QString &DT) const
{
    return MonthS(fromText(DT));
}
QString NDateTime::YearS(TDateTime DT) const
{
    // The year is zero-filled to four digits: year 5 gives "0005".
    return pad(partsOf(DT).year, 4);
}
QString NDateTime::YearS(const QString &DT) const
{
    return YearS(fromText(DT));
}
QString NDateTime::HourS(TDateTime DT) const
{
    return pad(partsOf(DT).hour, 2);
}
QString NDateTime::HourS(const QString &DT) const
{
    return HourS(fromText(DT));
}
QString NDateTime::MinuteS(TDateTime DT) const
{
    return pad(partsOf(DT).minute, 2);
}
QString NDateTime::MinuteS(const QString &DT) const
{
    return MinuteS(fromText(DT));
}
QString NDateTime::SecondS(TDateTime DT) const
{
    return pad(partsOf(DT).second, 2);
}
QString NDateTime::SecondS(const QString &DT) const
{
    return SecondS(fromText(DT));
}
QString NDateTime::MilliSecondS(TDateTime DT) const
{
    return pad(partsOf(DT).msec, 3);
}
QString NDateTime::MilliSecondS(const QString &DT) const
{
    return MilliSecondS(fromText(DT));
}

// --- Words -------------------------------------------------------------------

QString NDateTime::DateStr(TDateTime DT, quint8 XX, quint8 DW) const
{
    // Resolved once so that the weekday in brackets belongs to the same date as the digits.
    DT = resolveNow(DT);
    const Parts p = decode(DT);
    if (p.month < 1 || p.month > 12)
        return InvalidDate;
    // XX sets the day's minimum width: 5 March with XX = 2 starts "05", with XX = 0 or 1 it starts
    // "5".
    QString s = pad(p.dayOfMonth, XX) + u' ' + MonthNamesGen[p.month].toString() + u' ' + QString::number(p.year)
                + QStringLiteral(" г.");
    if (DW != 255)
        s += QStringLiteral(" (%1)").arg(DayOfTheWeekS(DT, DW));
    return s;
}
QString NDateTime::DateStr(const QString &DT, quint8 XX, quint8 DW) const
{
    return DateStr(fromText(DT), XX, DW);
}

QString NDateTime::DayOfTheWeekS(TDateTime DT, quint8 Status) const
{
    const int d = DayOfTheWeek(DT);
    // An invalid value decodes to weekday 0, which this catches; the name tables are indexed from
    // 1.
    if (d < 1 || d > 7)
        return QString();
    switch (Status) {
    case 0:
        return QString::number(d);
    case 1:
        return WeekdayShort[d].toString();
    case 2:
        return WeekdayShortCap[d].toString();
    case 3:
        return WeekdayFull[d].toString();
    default:
        return WeekdayFullCap[d].toString();
    }
}
QString NDateTime::DayOfTheWeekS(const QString &DT, quint8 Status) const
{
    return DayOfTheWeekS(fromText(DT), Status);
}

QString NDateTime::DayMonthWords(TDateTime DT) const
{
    const Parts p = wordPartsOf(DT);
    // The checks keep the indices of DayOrdinals and MonthNamesGen within 1-31 and 1-12.
    if (p.dayOfMonth < 1 || p.dayOfMonth > 31 || p.month < 1 || p.month > 12)
        return InvalidDate;
    return DayOrdinals[p.dayOfMonth].toString() + u' ' + MonthNamesGen[p.month].toString();
}
QString NDateTime::DayMonthWords(const QString &DT) const
{
    return DayMonthWords(fromText(DT));
}

QString NDateTime::DateWords(TDateTime DT) const
{
    DT = resolveNow(DT);
    const QString dayMonth = DayMonthWords(DT);
    // An invalid date returns the marker alone rather than having a year appended to it.
    if (dayMonth == InvalidDate)
        return InvalidDate;
    return dayMonth + u' ' + YearWords(DT);
}
QString NDateTime::DateWords(const QString &DT) const
{
    return DateWords(fromText(DT));
}

QString NDateTime::TimeWords(TDateTime DT) const
{
    const Parts p = wordPartsOf(DT);
    // An invalid value decodes as all zeros, which would read as midnight.
    if (!p.valid || p.hour > 23 || p.minute > 59 || p.second > 59)
        return InvalidTime;
    // Each word list is indexed directly by the value, so the range checks above keep the indices
    // inside them.
    return HourWords()[p.hour] + QStringLiteral(", ") + MinuteWords()[p.minute] + QStringLiteral(", ")
           + SecondWords()[p.second];
}
QString NDateTime::TimeWords(const QString &DT) const
{
    return TimeWords(fromText(DT));
}

QString NDateTime::YearWords(TDateTime DT) const
{
    const Parts p = wordPartsOf(DT);
    if (!p.valid)
        return InvalidDate;
    const int y = p.year;
    // Years past 9999 get digits and a suffix instead of words.
    if (y > 9999)
        return QString::number(y) + QStringLiteral("-й год");
    // The last non-zero part of the year takes the ordinal; what stands
    // before it is spelled as a cardinal number.
    const int r = y % 100;
    int tail = 0;
    QStringView ordinal = YearOrdinalUnits[0];
    // 2024: r = 24, so the units ordinal for 4 ends the text and 2020 is spelled as a cardinal
    // before it.
    if (r >= 20 && r % 10 > 0) {
        tail = r % 10;
        ordinal = YearOrdinalUnits[tail];
    } else if (r >= 20) {
        tail = r;
        ordinal = YearOrdinalTens[r / 10];
    } else if (r > 0) {
        tail = r;
        ordinal = YearOrdinalUnits[r];
    } else if (y % 1000 > 0) {
        tail = y % 1000;
        ordinal = YearOrdinalHundreds[tail / 100];
    } else if (y > 0) {
        tail = y;
        ordinal = YearOrdinalThousands[y / 1000];
    }
    QString text = ordinal.toString();
    // When the ordinal covers the whole year (7, 2000, or 0 with the units entry 0), no cardinal
    // prefix is added.
    if (y > tail)
        text = NNumber().NumberWords(y - tail) + u' ' + text;
    return text + QStringLiteral(" год");
}
QString NDateTime::YearWords(const QString &DT) const
{
    return YearWords(fromText(DT));
}

TSystemTime NDateTime::DateTimeToSystemTime(TDateTime DT) const
{
    const Parts p = partsOf(DT);
    TSystemTime st;
    st.wYear = quint16(p.year);
    st.wMonth = quint16(p.month);
    st.wDay = quint16(p.dayOfMonth);
    st.wHour = quint16(p.hour);
    st.wMinute = quint16(p.minute);
    st.wSecond = quint16(p.second);
    st.wMilliseconds = quint16(p.msec);
    // weekday % 7 turns the 1 = Monday ... 7 = Sunday count into 0 = Sunday ... 6 = Saturday as
    // TSystemTime expects; Monday to Saturday keep their numbers.
    st.wDayOfWeek = quint16(p.valid ? p.weekday % 7 : 0);
    return st;
}
TSystemTime NDateTime::DateTimeToSystemTime(const QString &DT) const
{
    return DateTimeToSystemTime(fromText(DT));
}
