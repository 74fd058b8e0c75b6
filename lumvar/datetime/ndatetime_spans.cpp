/*
 * Breaks millisecond spans into days, hours, minutes, seconds and milliseconds and words them,
 * shifts a point in time by a span or measures the distance between two, and reports the standard
 * UTC offset. The span texts pass from DecodeMilliSecondDT through DecodeMilliSecondI to
 * DecodeMilliSecond, with days turned into milliseconds first. Shifts and distances work on the
 * toLinear form and daysPerUnit changes the units.
 */
#include "lumvar/datetime/datecodec.h"
#include "lumvar/datetime/ndatetime.h"
#include "platform/os/timezone.h"

#include <cmath>
#include <limits>

using namespace lumvar::datetime;

namespace {

// Returns how many of the unit make one day; Day, and any value not listed, gives 1.
double daysPerUnit(TTimeStep TS)
{
    switch (TS) {
    case TTimeStep::Hour:
        return 24.0;
    case TTimeStep::Minute:
        return 24.0 * 60;
    case TTimeStep::Second:
        return 24.0 * 60 * 60;
    case TTimeStep::MilliSecond:
        return 24.0 * 60 * 60 * 1000;
    case TTimeStep::Day:
        break;
    }
    return 1.0;
}

QString part(quint16 value, bool zero, int digits, const QString &word)
{
    // Without zero the width is 0, so the number stands unpadded.
    return QString::number(value).rightJustified(zero ? digits : 0, u'0') + word;
}

} // namespace

void NDateTime::DecodeMilliSecond(qint64 MS, quint16 &Day, quint16 &Hour, quint16 &Min, quint16 &Sec,
                                  quint16 &MSec) const
{
    if (MS < 0)
        MS = 0;
    // 90061001 ms gives 1 ms, 1 s, 1 min, 1 h and 1 day.
    MSec = quint16(MS % 1000);
    MS /= 1000;
    Sec = quint16(MS % 60);
    MS /= 60;
    Min = quint16(MS % 60);
    MS /= 60;
    Hour = quint16(MS % 24);
    Day = quint16(MS / 24);
}

QString NDateTime::DecodeMilliSecondI(qint64 MS, const QString &DW, const QString &HW, const QString &MW,
                                      const QString &SW, const QString &MSW, bool H0, bool M0, bool S0, bool MS0,
                                      bool MSVis, quint8 Rank) const
{
    quint16 day = 0;
    quint16 hour = 0;
    quint16 min = 0;
    quint16 sec = 0;
    quint16 msec = 0;
    DecodeMilliSecond(MS, day, hour, min, sec, msec);
    QString s;
    // Days are written only when non-zero, whatever Rank is.
    if (day > 0)
        s = QString::number(day) + DW;
    auto add = [&](quint16 value, bool zero, int digits, const QString &word, int threshold) {
        // Once something has been written, every smaller unit follows even when zero; before that
        // a zero unit appears only if Rank reaches its threshold. 61000 ms with Rank 0 gives "1" +
        // MW + "0" + SW.
        if (!s.isEmpty() || value > 0 || Rank >= threshold)
            s += part(value, zero, digits, word);
    };
    add(hour, H0, 2, HW, 2);
    add(min, M0, 2, MW, 1);
    // The threshold 0 is always met, so seconds are always written and the text is never empty.
    add(sec, S0, 2, SW, 0);
    if (MSVis)
        add(msec, MS0, 3, MSW, 0);
    return s;
}

QString NDateTime::DecodeMilliSecondDT(TDateTime DT, const QString &DW, const QString &HW, const QString &MW,
                                       const QString &SW, const QString &MSW, bool H0, bool M0, bool S0, bool MS0,
                                       bool MSVis, quint8 Rank) const
{
    // Days become milliseconds: 1.5 days is 129600000 ms. Negative spans and NaN fail both tests
    // below and count as 0; 9.2e18 stays below the qint64 maximum, so the cast remains in range.
    const double ms = std::trunc(DT * 24 * 60 * 60 * 1000);
    qint64 MS = 0;
    // Spans beyond the 64-bit range saturate; NaN is no span.
    if (ms >= 9.2e18)
        MS = std::numeric_limits<qint64>::max();
    else if (ms > 0)
        MS = qint64(ms);
    return DecodeMilliSecondI(MS, DW, HW, MW, SW, MSW, H0, M0, S0, MS0, MSVis, Rank);
}

TDateTime NDateTime::DifferenceDT(TDateTime DT0, double dt, TTimeStep TS) const
{
    // dt units become days: 90 minutes is 90 / 1440 = 0.0625 days added to the linear form.
    return fromLinear(toLinear(DT0) + dt / daysPerUnit(TS));
}

double NDateTime::DifferenceR(TDateTime DT0, TDateTime DT1, TTimeStep TS) const
{
    // Half a day measured in Hour gives 0.5 × 24 = 12.
    return std::fabs(toLinear(DT1) - toLinear(DT0)) * daysPerUnit(TS);
}

double NDateTime::TimeZone() const
{
    // An offset of 10800 s gives 3.0, and 19800 s gives 5.5.
    return platform::standardUtcOffsetSeconds() / 3600.0;
}
