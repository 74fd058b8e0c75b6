#include "platform/os/steadyclock.h"

#include <time.h>

namespace platform {

namespace {

using namespace std::chrono;

// How far the tick-grained clock may trail the precise one, or zero where it
// is too coarse to help.
nanoseconds coarseLag()
{
    timespec r{};
    if (::clock_getres(CLOCK_MONOTONIC_COARSE, &r) != 0)
        return nanoseconds::zero();
    const nanoseconds res = seconds(r.tv_sec) + nanoseconds(r.tv_nsec);
    // A late tick leaves it up to one more period behind.
    return res <= milliseconds(10) ? 2 * res : nanoseconds::zero();
}

// Calls answered from the coarse clock in a row before a precise read.
constexpr unsigned CoarseRun = 64;

} // namespace

bool steadyClockPassed(steady_clock::time_point t)
{
    static const nanoseconds lag = coarseLag();
    thread_local unsigned coarseInARow = 0;
    timespec c{};
    // steady_clock is CLOCK_MONOTONIC, whose ticks the coarse clock reads.
    if (lag != nanoseconds::zero() && coarseInARow < CoarseRun && ::clock_gettime(CLOCK_MONOTONIC_COARSE, &c) == 0
        && steady_clock::time_point(seconds(c.tv_sec) + nanoseconds(c.tv_nsec)) + lag < t) {
        ++coarseInARow;
        return false;
    }
    coarseInARow = 0;
    return steady_clock::now() > t;
}

} // namespace platform
