#pragma once

#include <QString>

// The PIN of the user's program lock. It lives in memory only, never longer
// than the lock or the library: unlocking and the library's shut-down
// overwrite it before letting it go.
namespace programlock {

// Whether a lock is set.
bool locked();
// Overwrites and drops the held PIN; nothing happens without a lock.
void forget();

// Overwrites the characters of s with zeros, every copy sharing its buffer
// included, then empties s. A literal's static text cannot be overwritten
// and is only let go.
void wipe(QString &s);

// Whether typed is stored; the time taken depends on typed's length only.
bool sameSecret(const QString &typed, const QString &stored);

} // namespace programlock
