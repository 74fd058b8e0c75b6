#pragma once

#include <QString>

namespace platform {

// The folder of the files a program keeps "beside its executable" (its
// history, settings, error log), with a trailing delimiter: the executable's
// folder when the user may write there (a build folder, a portable copy),
// else $XDG_DATA_HOME/<executable name>/ (by default
// ~/.local/share/<executable name>/), as for a program installed under /usr
// or /opt. Decided anew at every call.
QString programFileFolder();

// Creates the folder of fileName when it is the data folder chosen above and
// does not exist yet (mode 0700), so that it appears with the first save.
void prepareProgramFileFolder(const QString &fileName);

} // namespace platform
