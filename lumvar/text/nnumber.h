#pragma once

#include <QString>

// Number parsing, formatting, numeral systems and arithmetic, reached as Lumvar->N.
class NNumber
{
public:
    // --- Basic element helpers ---------------------------------------------
    // The lower clamp first, the upper last: min > max gives max.
    int MinMax(int n, int min, int max) const;
    // A NaN n counts as below min.
    double MinMax(double n, double min, double max) const;

    // --- Number parsing and formatting -------------------------------------
};
