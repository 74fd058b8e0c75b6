#pragma once

#include <QByteArrayList>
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
// stays in its argument and is never split or read again. Values are names
// as nativename.h carries them: every argument reaches the program as the
// bytes the name has on disk, UTF-8 or not.
using Placeholders = QList<QPair<QString, QString>>;
// The program and its arguments as they would be started.
QStringList expandCommandLine(const QString &commandLine, const Placeholders &placeholders);
bool startCommandLine(const QString &commandLine, const Placeholders &placeholders);

// Starts arguments[0] (looked up in PATH when it holds no "/") with these
// exact bytes as its arguments, detached: it outlives us and is never
// waited for. A program the system cannot run itself (a script without a
// "#!" line) is refused rather than handed to a shell. False when nothing
// started or an argument holds a zero byte.
bool startProgram(const QByteArrayList &arguments);

} // namespace platform
