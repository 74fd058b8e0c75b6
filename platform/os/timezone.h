#pragma once

namespace platform {

// The local zone's standard offset from UTC in seconds, east positive,
// daylight saving left out. Follows TZ when the process changes it.
int standardUtcOffsetSeconds();

} // namespace platform
