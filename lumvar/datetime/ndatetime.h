#pragma once

#include "lumvar/datetime/tdatetime.h"

#include <QString>
#include <QtGlobal>

// The unit of a time span.
enum class TTimeStep { Day = 0, Hour = 1, Minute = 2, Second = 3, MilliSecond = 4 };

// A date and time taken apart, as the system's time services lay it out.
struct TSystemTime
{
    quint16 wYear = 0;
    quint16 wMonth = 0;
    quint16 wDayOfWeek = 0; // 0 = Sunday ... 6 = Saturday
    quint16 wDay = 0;
    quint16 wHour = 0;
    quint16 wMinute = 0;
    quint16 wSecond = 0;
    quint16 wMilliseconds = 0;
};

// Date and time conversion and wording, reached as Lumvar->DT.
//
// Every operation that takes a point in time first replaces the now marker
// NowMarker by the current local date and time. The text overloads read the
// TDateTime value as a decimal number ("45292.75") with StrToFloat. A value
// outside the years 1-9999 decodes to zeros.
class NDateTime
{
public:
    static constexpr TDateTime NowMarker = -693594.0;

    // --- Parts of a date and time ------------------------------------------
    quint16 DayOf(TDateTime DT) const;
    quint16 DayOf(const QString &DT) const;
    quint16 MonthOf(TDateTime DT) const;
    quint16 MonthOf(const QString &DT) const;
    quint16 YearOf(TDateTime DT) const;
    quint16 YearOf(const QString &DT) const;
    quint16 HourOf(TDateTime DT) const;
    quint16 HourOf(const QString &DT) const;
    quint16 MinuteOf(TDateTime DT) const;
    quint16 MinuteOf(const QString &DT) const;
    quint16 SecondOf(TDateTime DT) const;
    quint16 SecondOf(const QString &DT) const;
    quint16 MilliSecondOf(TDateTime DT) const;
    quint16 MilliSecondOf(const QString &DT) const;
    // 1 = Monday ... 7 = Sunday.
    quint16 DayOfTheWeek(TDateTime DT) const;
    quint16 DayOfTheWeek(const QString &DT) const;
    quint16 DayOfTheYear(TDateTime DT) const;
    quint16 DayOfTheYear(const QString &DT) const;
    // Weeks run Monday to Sunday; the week holding 1 January is week 1, and
    // late December may be week 53 or 54.
    quint16 WeekOfTheYear(TDateTime DT) const;
    quint16 WeekOfTheYear(const QString &DT) const;
    // Months counted from 0 with the elapsed part of the month: 16 January
    // 12:00 is 0.5.
    double MonthR(TDateTime DT) const;
    double MonthR(const QString &DT) const;
    double YearR(TDateTime DT) const;
    double YearR(const QString &DT) const;

    // --- Texts: "dd.mm.yyyy", "hh:nn:ss" and their pieces -------------------
    QString Date(TDateTime DT) const;
    QString Date(const QString &DT) const;
    QString Time(TDateTime DT) const;
    QString Time(const QString &DT) const;
    QString DateTime(TDateTime DT) const;
    QString DateTime(const QString &DT) const;
    QString DayS(TDateTime DT) const;
    QString DayS(const QString &DT) const;
    QString MonthS(TDateTime DT) const;
    QString MonthS(const QString &DT) const;
    QString YearS(TDateTime DT) const;
    QString YearS(const QString &DT) const;
    QString HourS(TDateTime DT) const;
    QString HourS(const QString &DT) const;
    QString MinuteS(TDateTime DT) const;
    QString MinuteS(const QString &DT) const;
    QString SecondS(TDateTime DT) const;
    QString SecondS(const QString &DT) const;
    QString MilliSecondS(TDateTime DT) const;
    QString MilliSecondS(const QString &DT) const;

    // --- Words ---------------------------------------------------------------
    // "05 марта 2024 г. (вт)": the day with at least XX digits; DW is the
    // weekday form of DayOfTheWeekS, 255 for none.
    QString DateStr(TDateTime DT, quint8 XX, quint8 DW) const;
    QString DateStr(const QString &DT, quint8 XX, quint8 DW) const;
    // Status 0 digit, 1 "вт", 2 "Вт", 3 "вторник", 4 (and above) "Вторник".
    QString DayOfTheWeekS(TDateTime DT, quint8 Status) const;
    QString DayOfTheWeekS(const QString &DT, quint8 Status) const;
    QString DateWords(TDateTime DT) const;
    QString DateWords(const QString &DT) const;
    QString DayMonthWords(TDateTime DT) const;
    QString DayMonthWords(const QString &DT) const;
    QString TimeWords(TDateTime DT) const;
    QString TimeWords(const QString &DT) const;
    QString YearWords(TDateTime DT) const;
    QString YearWords(const QString &DT) const;
    TSystemTime DateTimeToSystemTime(TDateTime DT) const;
    TSystemTime DateTimeToSystemTime(const QString &DT) const;

    // --- Spans -----------------------------------------------------------------
    // A negative MS counts as 0; Day keeps the low 16 bits.
    void DecodeMilliSecond(qint64 MS, quint16 &Day, quint16 &Hour, quint16 &Min, quint16 &Sec, quint16 &MSec) const;
    // The unit words carry their own blanks. Rank is the largest unit shown
    // even when zero: 0 seconds, 1 minutes, 2 hours.
    QString DecodeMilliSecondI(qint64 MS, const QString &DW, const QString &HW, const QString &MW, const QString &SW,
                               const QString &MSW, bool H0, bool M0, bool S0, bool MS0, bool MSVis, quint8 Rank) const;
    // DT is a span in days.
    QString DecodeMilliSecondDT(TDateTime DT, const QString &DW, const QString &HW, const QString &MW,
                                const QString &SW, const QString &MSW, bool H0, bool M0, bool S0, bool MS0, bool MSVis,
                                quint8 Rank) const;
    TDateTime DifferenceDT(TDateTime DT0, double dt, TTimeStep TS) const;
    // Never negative.
    double DifferenceR(TDateTime DT0, TDateTime DT1, TTimeStep TS) const;
    // Hours east of UTC, daylight saving left out.
    double TimeZone() const;

    // --- Checking typed dates and times --------------------------------------
    // "dd.mm.yyyy", "hh:mm:ss" and "dd.mm.yyyy hh:mm:ss". DT is 0 on failure.
    bool TestDate(const QString &s, TDateTime &DT) const;
    bool TestDate(const QString &s) const;
    bool TestTime(const QString &s, TDateTime &DT) const;
    bool TestTime(const QString &s) const;
    bool TestDateTime(const QString &s, TDateTime &DT) const;
    bool TestDateTime(const QString &s) const;
    // The same, and a message dialog on failure.
    bool TestDateMsg(const QString &s, TDateTime &DT) const;
    bool TestDateMsg(const QString &s) const;
    bool TestTimeMsg(const QString &s, TDateTime &DT) const;
    bool TestTimeMsg(const QString &s) const;
    bool TestDateTimeMsg(const QString &s, TDateTime &DT) const;
    bool TestDateTimeMsg(const QString &s) const;

    // --- Julian dates, Easter and zodiac ---------------------------------------
    // Dates up to 4 October 1582 are Julian, from 15 October 1582 Gregorian.
    double DateTimeToJD(quint16 Year, quint16 Month, quint16 Day, TDateTime Time) const;
    double DateTimeToJD(TDateTime DT) const;
    double DateTimeToJD(const QString &DT) const;
    // The raw calendar date: its year wraps as 16 bits before year 1.
    void JDToDateTime(double JD, quint16 &Year, quint16 &Month, quint16 &Day, TDateTime &Time) const;
    // 0 when the date lies outside the years 1-9999.
    TDateTime JDToDateTime(double JD) const;
    // "dd.mm.yyyy", then " " + ys, " hh:nn:ss" (tim) and the short weekday (dow).
    QString JDToDateTimeS(double JD, const QString &ys, bool tim, bool dow) const;
    // The Orthodox Easter Sunday as a Gregorian date; Year 0 is this year.
    // 0 for a year past 9999.
    TDateTime Easter(quint16 Year) const;
    TDateTime Easter(const QString &Year) const;
    QString Zodiac(TDateTime DT) const;
    QString Zodiac(const QString &DT) const;
    // Status 0 "дракон", 1 "Дракон", 2 "год дракона", 3 (and above) "Год дракона".
    QString ZodiacChinese(TDateTime DT, quint8 Status) const;
    QString ZodiacChinese(const QString &DT, quint8 Status) const;

private:
    int TestDateTimeStatus(const QString &s, TDateTime &DT) const;
};
