/*
 * Gives the system zone's standard offset, taken at the current UTC instant.
 */
#include "platform/os/timezone.h"

#include <QDateTime>
#include <QTimeZone>

namespace platform {

int standardUtcOffsetSeconds()
{
    return QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTimeUtc());
}

} // namespace platform
