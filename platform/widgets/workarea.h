#pragma once

#include <QRect>

namespace platform {

// The desktop area of the primary screen that panels and task bars leave
// free, in global coordinates. Empty when there is no screen at all.
QRect workArea();

} // namespace platform
