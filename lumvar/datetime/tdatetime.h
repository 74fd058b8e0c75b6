#pragma once

// Days since 1899-12-30 00:00; the fraction is the time of day. Before that
// day the whole part counts back and the fraction still counts forward from
// midnight: -1.25 is 1899-12-29 06:00.
using TDateTime = double;
