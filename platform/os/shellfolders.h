#pragma once

#include <QString>

namespace platform {

// The folder the shell knows by a CSIDL number (flags in the high byte are
// ignored), created when missing, without a trailing delimiter. Empty when the
// number has no counterpart here or the folder cannot be made.
QString specialFolder(quint16 csidl);

} // namespace platform
