#pragma once

#include <QStringView>

namespace platform {

// Case-insensitive comparison by the user's locale. A process in the plain C
// locale compares as a Russian one would: the program's texts are Russian,
// and code-point order would put Ё after Я.
int compareTextIgnoreCase(QStringView a, QStringView b);

} // namespace platform
