#pragma once

#include <QString>

#include <optional>

// The current user's small persistent settings, shared by every program built
// on the library. A key is a path of names separated by '\' below the user's
// root ("Software\Quillomb\NotePad"); empty names at either end are ignored,
// an empty name inside or a name with control characters makes the key
// unusable. Key and value names compare case-insensitively, the spelling of
// their first use is kept. A value keeps its type: an integer never reads as
// a string, nor a string as an integer.
//
// No operation raises; a read that cannot answer gives nothing, a write that
// cannot complete leaves the store as it was and says false. Reads never
// create a key or anything on disk.
//
// On POSIX the store is one UTF-8 text file, $XDG_CONFIG_HOME/lumvar/registry.ini
// (~/.config when the variable is unset or not absolute), in the form of
// registryformat.h. Each write waits its turn for a lock shared by all
// processes (a minute at most), re-reads the file, changes it and replaces it
// atomically, so concurrent writers lose nothing. Lines that cannot be read
// are ignored and kept; a file that is no store at all reads as empty, and the
// next write keeps it aside as registry.ini.corrupt[-N] and starts a fresh
// store. A file that cannot be read at all is never replaced: writes fail
// until it is readable again.
namespace platform::registry {

std::optional<qint32> readInteger(const QString &key, const QString &name);
std::optional<QString> readString(const QString &key, const QString &name);
bool writeInteger(const QString &key, const QString &name, qint32 value);
bool writeString(const QString &key, const QString &name, const QString &value);

// Where the store lives now (empty where it is not a file).
QString storeFileName();

} // namespace platform::registry
