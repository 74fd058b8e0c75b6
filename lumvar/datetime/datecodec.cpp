#include "lumvar/datetime/datecodec.h"

#include <QDateTime>

#include <cmath>

namespace lumvar::datetime {

namespace {

// Days from 1970-01-01 and back, for the proleptic Gregorian calendar.
qint64 daysFromCivil(qint64 y, qint64 m, qint64 d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(qint64 z, int &year, int &month, int &day)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

constexpr qint64 Epoch = -25569; // 1899-12-30 in days from 1970-01-01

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
    return dt == NowMarker ? now() : dt;
}

Parts decode(TDateTime dt)
{
    Parts p;
    // The bounds keep the casts below defined.
    if (!std::isfinite(dt) || dt <= double(FirstDay - 2) || dt >= double(LastDay + 2))
        return p;
    qint64 day = qint64(std::trunc(dt));
    qint64 ms = std::llround(std::fabs(dt - double(day)) * double(MSecsPerDay));
    if (ms >= MSecsPerDay) {
        ms -= MSecsPerDay;
        ++day;
    }
    if (day < FirstDay || day > LastDay)
        return p;
    p.valid = true;
    p.day = day;
    civilFromDays(day + Epoch, p.year, p.month, p.dayOfMonth);
    p.hour = int(ms / 3600000);
    p.minute = int(ms / 60000 % 60);
    p.second = int(ms / 1000 % 60);
    p.msec = int(ms % 1000);
    p.weekday = weekdayOfDay(day);
    return p;
}

bool isLeapYear(qint64 year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(qint64 year, qint64 month)
{
    static const int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month];
}

bool encodeDate(qint64 year, qint64 month, qint64 day, TDateTime &dt)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;
    dt = double(daysFromCivil(year, month, day) - Epoch);
    return true;
}

bool encodeTime(qint64 hour, qint64 minute, qint64 second, qint64 msec, TDateTime &t)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    t = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / double(MSecsPerDay);
    return true;
}

TDateTime combine(TDateTime date, TDateTime time)
{
    return date < 0 ? date - time : date + time;
}

double toLinear(TDateTime dt)
{
    if (dt >= 0 || !std::isfinite(dt))
        return dt;
    const double day = std::trunc(dt);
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
    // Day 0 was a Saturday.
    qint64 r = (day + 5) % 7;
    if (r < 0)
        r += 7;
    return int(r) + 1;
}

} // namespace lumvar::datetime
