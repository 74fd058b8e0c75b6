#pragma once

#include <QString>

namespace platform {

// Starts the program of a command line with its arguments and returns at
// once. The line is split as QProcess::splitCommand does: blanks part the
// arguments, double quotes keep blanks in one, and three quotes in a row are
// one literal quote. No shell sees it, so ";", "|", "$" or "*" are plain
// characters of a name. False when the line is empty or nothing started.
bool startCommandLine(const QString &commandLine);

} // namespace platform
