#pragma once

#include <QString>

namespace platform {

// The application title, as the toolkit's application object keeps it.
QString applicationTitle();
void setApplicationTitle(const QString &title);

} // namespace platform
