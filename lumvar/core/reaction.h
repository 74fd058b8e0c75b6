#pragma once

#include "lumvar/datetime/tdatetime.h"

#include <QPointer>
#include <QTimer>

#include <functional>

// Whether the window thread has been responsive lately. A timer ticking in
// that thread keeps Now0 at the present moment; after a freeze of length B it
// moves Now0 min(B, 1 minute) ahead, so Reaction stays false until the clock
// comes within a second of it.
class TReaction
{
public:
    static constexpr int Interval = 100;             // milliseconds
    static constexpr double Tolerance = 1.0 / 86400; // 1 second, in days
    static constexpr double HoldOffMax = 1.0 / 1440; // 1 minute, in days

    // Test seam: clock replaces the present local time. The product passes none.
    explicit TReaction(std::function<TDateTime()> clock = {});
    virtual ~TReaction();
    TReaction(const TReaction &) = delete;
    TReaction &operator=(const TReaction &) = delete;

    bool Reaction() const;
    // The timer's tick; public so that a test can tick on its own clock.
    void TimerTimer();

    TDateTime Now0 = 0;
    // Owned by the application object, which may go first.
    QPointer<QTimer> Timer;

private:
    TDateTime Present() const;

    std::function<TDateTime()> m_clock;
};

// Created by the library's start-up; lives until the process ends.
extern TReaction *Reaction;
