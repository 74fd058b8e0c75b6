#pragma once

#include <QString>
#include <QStringList>

// The pieces of the system-information operations that start-up and the
// tests reach directly.
namespace lumvar {

// Forgets where the environment was found in memory; start-up runs it.
void resetEnvironmentLocation();

// The program name of a file name: without extension (from its last "." on,
// folders included), without folder, lower case. "C:\Prog\Tool.EXE" and
// "tool" both give "tool".
QString programNameOf(const QString &name);

// ParamCmd over the given parameters instead of the program's command line.
bool paramCmd(const QString &Cmd, const QStringList &params, QString &Value);

} // namespace lumvar
