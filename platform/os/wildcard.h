#pragma once

#include <QStringView>

// Windows-style name masks.
namespace platform {

// "*" any run of characters and "?" one, letters compared without case;
// nothing else is special.
bool matchesWildcard(QStringView name, QStringView mask);

// As matchesWildcard, but "*.*" matches every name, a mask ending in "." only
// names without a dot, and an empty mask nothing.
bool matchesMask(QStringView name, QStringView mask);

// "*" and "*.*": masks that let every name through.
bool matchesEveryName(QStringView mask);

} // namespace platform
