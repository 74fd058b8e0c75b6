/*
 * Clamps with two plain comparisons, the lower bound tested first.
 */
#include "lumvar/text/nnumber.h"

#include <cmath>

int NNumber::MinMax(int n, int min, int max) const
{
    if (n < min)
        n = min;
    if (n > max)
        n = max;
    return n;
}

double NNumber::MinMax(double n, double min, double max) const
{
    // NaN fails every comparison, so it is tested on its own.
    if (n < min || std::isnan(n))
        n = min;
    if (n > max)
        n = max;
    return n;
}
