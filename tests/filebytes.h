#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A file's bytes as the platform tests check them: a file that cannot be
// read gives a text no test writes, not an empty one.
inline QByteArray readAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline bool writeAll(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
