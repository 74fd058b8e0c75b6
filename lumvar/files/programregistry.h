#pragma once

#include <QString>
#include <QtGlobal>

// The per-user store as the library reads it: every key lies below
// "Software\", and a program's own values below its key there.
namespace lumvar {

// The program's key below "\Software\": the executable's name without its
// extension, so a renamed copy keeps settings of its own.
QString programKey();

int registryReadI(const QString &Key, const QString &Name, int Value);
QString registryReadS(const QString &Key, const QString &Name, const QString &Value);
void registryWrite(const QString &Key, const QString &Name, int Value);
void registryWrite(const QString &Key, const QString &Name, const QString &Value);

// The message dialog's remembered answer, under the program's key.
void setForm01Button(quint8 Value);
quint8 form01ButtonValue();

} // namespace lumvar
