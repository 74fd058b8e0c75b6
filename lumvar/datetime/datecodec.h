#pragma once

#include "lumvar/datetime/tdatetime.h"

#include <QString>
#include <QtGlobal>

// The library's date arithmetic: proleptic Gregorian dates of years 1-9999
// and the sign convention of TDateTime, for the date area and the areas above
// it (the calendar picker builds its dates with it).
namespace lumvar::datetime {

inline constexpr qint64 FirstDay = -693593; // 0001-01-01
inline constexpr qint64 LastDay = 2958465;  // 9999-12-31
// The date type itself has no last year; the words stop where the year
// number does (31 December 2147483647).
inline constexpr qint64 LastWordDay = 784351602345;
inline constexpr qint64 MSecsPerDay = 86400000;

struct Parts
{
    bool valid = false; // a date in the decoder's range; otherwise every field is 0
    qint64 day = 0;     // the whole-day label
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    int weekday = 0; // 1 = Monday ... 7 = Sunday
};

TDateTime now();
// NDateTime::NowMarker becomes now(); any other value stays.
TDateTime resolveNow(TDateTime dt);
// The value of the text overloads: a decimal number.
TDateTime fromText(const QString &text);
// Times round to the millisecond; 23:59:59.9996 becomes the next midnight.
Parts decode(TDateTime dt);
// As decode, for days up to LastWordDay: the date words spell years past
// 9999 too.
Parts decodeForWords(TDateTime dt);
bool encodeDate(qint64 year, qint64 month, qint64 day, TDateTime &dt);
bool encodeTime(qint64 hour, qint64 minute, qint64 second, qint64 msec, TDateTime &t);
// A date and a time of day (0 <= time < 1) as one value.
TDateTime combine(TDateTime date, TDateTime time);
// A continuous day count, so that spans and shifts across 1899-12-30 work.
double toLinear(TDateTime dt);
TDateTime fromLinear(double x);
// 1 = Monday ... 7 = Sunday for a whole-day label.
int weekdayOfDay(qint64 day);
// "dd.mm.yyyy", whatever the numbers.
QString dateText(int year, int month, int day);

} // namespace lumvar::datetime
