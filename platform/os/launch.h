#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace platform {

// Starts the program of a command line with its arguments and returns at
// once. The line is split as QProcess::splitCommand does: blanks part the
// arguments, double quotes keep blanks in one, and three quotes in a row are
// one literal quote. No shell sees it, so ";", "|", "$" or "*" are plain
// characters of a name. False when the line is empty or nothing started.
bool startCommandLine(const QString &commandLine);

// Placeholders such as {"{file}", name}: each is replaced by its value within
// the arguments after the line is split, so a value with blanks or quotes
// stays in its argument and is never split or read again.
using Placeholders = QList<QPair<QString, QString>>;
// The program and its arguments as they would be started.
QStringList expandCommandLine(const QString &commandLine, const Placeholders &placeholders);
bool startCommandLine(const QString &commandLine, const Placeholders &placeholders);

} // namespace platform
