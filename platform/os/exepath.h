#pragma once

#include <QString>

namespace platform {

// Full name of the running executable, in the platform's spelling.
QString executableFullName();

// The executable's folder with a trailing delimiter.
QString executableFolder();

// Test seam: files that belong "beside the executable" go to this folder
// instead. An empty folder restores the real one. Never used by the product.
void setExecutableFolderOverride(const QString &folder);

} // namespace platform
