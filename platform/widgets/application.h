#pragma once

#include <QFont>
#include <QString>

namespace platform {

// A font by the name the design gives; faces Linux lacks map to the
// closest sans face that is there.
QFont designFont(const QString &family, int pointSize);

} // namespace platform
