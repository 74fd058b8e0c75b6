/*
 * Converts between TDateTime numbers and calendar parts. The whole part counts days from Julian
 * day EpochJulianDay. The fraction is the time of day, read by its absolute value, so a negative
 * day carries its time away from zero; combine, decode, toLinear and fromLinear all keep that
 * convention. Dates go through QDate's Julian day numbers in both directions.
 */
#include "lumvar/datetime/datecodec.h"

#include "lumvar/datetime/ndatetime.h"
#include "lumvar/text/nnumber.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace lumvar::datetime {

namespace {

constexpr qint64 EpochJulianDay = 2415019; // 1899-12-30

QDate dateOfDay(qint64 day)
{
    return QDate::fromJulianDay(day + EpochJulianDay);
}

Parts decodeUpTo(TDateTime dt, qint64 lastDay)
{
    Parts p;
    // The bounds keep the casts below defined.
    if (!std::isfinite(dt) || dt <= double(FirstDay - 2) || dt >= double(lastDay + 2))
        return p;
    // trunc, not floor: -1.25 is day -1 at 06:00, not day -2.
    qint64 day = qint64(std::trunc(dt));
    qint64 ms = std::llround(std::fabs(dt - double(day)) * double(MSecsPerDay));
    // Rounding can reach a whole day: 23:59:59.9996 becomes the next midnight, and a value just
    // under LastDay + 1 then falls out of range.
    if (ms >= MSecsPerDay) {
        ms -= MSecsPerDay;
        ++day;
    }
    if (day < FirstDay || day > lastDay)
        return p;
    p.valid = true;
    p.day = day;
    const QDate date = dateOfDay(day);
    date.getDate(&p.year, &p.month, &p.dayOfMonth);
    p.weekday = date.dayOfWeek();
    // Example: ms 45296789 gives 12:34:56.789.
    p.hour = int(ms / 3600000);
    p.minute = int(ms / 60000 % 60);
    p.second = int(ms / 1000 % 60);
    p.msec = int(ms % 1000);
    return p;
}

} // namespace

TDateTime now()
{
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime tm = t.time();
    TDateTime date = 0;
    TDateTime time = 0;
    encodeDate(d.year(), d.month(), d.day(), date);
    encodeTime(tm.hour(), tm.minute(), tm.second(), tm.msec(), time);
    return combine(date, time);
}

TDateTime resolveNow(TDateTime dt)
{
    return dt == NDateTime::NowMarker ? now() : dt;
}

TDateTime fromText(const QString &text)
{
    return NNumber().StrToFloat(text);
}

Parts decode(TDateTime dt)
{
    return decodeUpTo(dt, LastDay);
}

Parts decodeForWords(TDateTime dt)
{
    return decodeUpTo(dt, LastWordDay);
}

bool encodeDate(qint64 year, qint64 month, qint64 day, TDateTime &dt)
{
    // Checked before narrowing to int, so that no huge value wraps into range.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    const QDate date{int(year), int(month), int(day)};
    // QDate rejects what the range check lets through, such as day 31 of a 30-day month; dt is
    // left untouched then.
    if (!date.isValid())
        return false;
    // The epoch day itself encodes as 0, each later day one more.
    dt = double(date.toJulianDay() - EpochJulianDay);
    return true;
}

bool encodeTime(qint64 hour, qint64 minute, qint64 second, qint64 msec, TDateTime &t)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    // Example: 12:00:00.000 gives 0.5.
    t = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / double(MSecsPerDay);
    return true;
}

TDateTime combine(TDateTime date, TDateTime time)
{
    // Example: date -1 and time 0.25 give -1.25, which decode reads back as day -1 at 06:00.
    return date < 0 ? date - time : date + time;
}

double toLinear(TDateTime dt)
{
    if (dt >= 0 || !std::isfinite(dt))
        return dt;
    const double day = std::trunc(dt);
    // Example: -1.25 (day -1, 06:00) gives -0.75, three quarters of a day before the epoch;
    // fromLinear(-0.75) gives back -1.25.
    return day + (day - dt);
}

TDateTime fromLinear(double x)
{
    if (x >= 0 || !std::isfinite(x))
        return x;
    const double day = std::floor(x);
    return day - (x - day);
}

int weekdayOfDay(qint64 day)
{
    return dateOfDay(day).dayOfWeek();
}

QString dateText(int year, int month, int day)
{
    auto pad = [](int n, int width) { return QString::number(n).rightJustified(width, u'0'); };
    return pad(day, 2) + u'.' + pad(month, 2) + u'.' + pad(year, 4);
}

} // namespace lumvar::datetime
