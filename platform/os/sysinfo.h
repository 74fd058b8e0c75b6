#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// What the system says about itself: its release, the kernel's version, the
// user and the machine, and the environment the program started with.
namespace platform {

struct SystemVersion
{
    int majorVersion = 0;
    int minorVersion = 0;
    int build = 0;
    // What the kernel's release names after its numbers ("13-amd64" of
    // "6.1.0-13-amd64"), the nearest thing to an update level.
    QString servicePack;
};

// The running kernel's version.
SystemVersion systemVersion();
// A kernel release text read as a version: up to three leading numbers
// parted by ".", then the rest without its leading separators.
SystemVersion parseKernelRelease(const QString &release);

// The fields of the system's release file ("NAME", "VERSION_ID", ...), its
// values unquoted. Empty when the file cannot be read.
QHash<QString, QString> osRelease();
QHash<QString, QString> parseOsRelease(const QByteArray &text);
// Test seam: read this file instead of /etc/os-release (and its fallback
// /usr/lib/os-release). An empty name restores the real one.
void setOsReleaseFile(const QString &name);

// The name of the user the program runs as (its effective user); empty
// when the user database has no entry for it.
QString userName();
// The machine's host name; empty when the system cannot tell it.
QString computerName();

// The environment the program started with, "NAME=value" entries; changes
// the program made to its environment since are not in it.
QList<QByteArray> startupEnvironment();

} // namespace platform
