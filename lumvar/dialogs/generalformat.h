#pragma once

#include <QString>

// General format with up to 15 significant digits: fixed notation while the
// number has at most 15 digits before the point and is not below 1E-4,
// scientific ("1,5E-7", "1E20") otherwise; no trailing fraction zeros. The
// decimal separator is the user's.
QString generalFormat(double value);
