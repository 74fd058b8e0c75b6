/*
 * A repeating timer calls TimerTimer every Interval ms. Each tick either keeps Now0 at the present
 * or, after a gap longer than Tolerance, moves Now0 ahead of the present by the gap, at most
 * HoldOffMax. Reaction compares the present against Now0.
 */
#include "lumvar/core/reaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>

#include <cmath>

TReaction *Reaction = nullptr;

namespace {

// Local time as days since 1899-12-30.
TDateTime localNow()
{
    static const QDate epoch(1899, 12, 30);
    const QDateTime t = QDateTime::currentDateTime();
    // Example: 06:00 on 1899-12-31 gives 1 + 21600000 / 86400000 = 1.25.
    return double(epoch.daysTo(t.date())) + double(t.time().msecsSinceStartOfDay()) / 86400000.0;
}

} // namespace

TReaction::TReaction(std::function<TDateTime()> clock)
    : m_clock(std::move(clock))
{
    Timer = new QTimer(QCoreApplication::instance());
    Timer->setInterval(Interval);
    QObject::connect(Timer, &QTimer::timeout, Timer, [this] { TimerTimer(); });
    Now0 = Present();
    Timer->start();
}

TReaction::~TReaction()
{
    delete Timer.data();
}

TDateTime TReaction::Present() const
{
    return m_clock ? m_clock() : localNow();
}

bool TReaction::Reaction() const
{
    return std::fabs(Present() - Now0) < Tolerance;
}

void TReaction::TimerTimer()
{
    const TDateTime now = Present();
    const double d = std::fabs(now - Now0);
    if (d <= Tolerance)
        Now0 = now;
    else // also a clock that gives no number: the longest hold-off
        Now0 = now + (d < HoldOffMax ? d : HoldOffMax);
}
