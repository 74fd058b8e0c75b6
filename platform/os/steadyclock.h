#pragma once

#include <chrono>

namespace platform {

// Whether the steady clock is past t: the same answer as
// steady_clock::now() > t, for a caller that asks very often (once per file
// or line of a search). Calls long before t are answered from the kernel's
// tick-grained clock, a fraction of the cost of a precise read; near t, and
// every so many calls in case the ticks lag, the precise clock decides.
bool steadyClockPassed(std::chrono::steady_clock::time_point t);

} // namespace platform
