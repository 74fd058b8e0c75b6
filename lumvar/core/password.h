#pragma once

#include <QString>

// The close password. What the program keeps is never the password itself:
// ClosePassword holds its stored record, a salted PBKDF2-HMAC-SHA256 digest
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<digest, base64>"
// kept in the per-user store under the program's key, value "ClosePassword".
// Empty means no password is set. A program that asks for it on closing sets
// it with store(), the new password asked for twice by ParolSozdat.
extern QString ClosePassword;

namespace closepassword {

// Slow on purpose: every guess costs this many rounds.
constexpr int DefaultIterations = 600000;

// A fresh record for `plain` with a random salt; empty for an empty password.
QString makeRecord(const QString &plain, int iterations = DefaultIterations);
// Whether `typed` is the password of `record`, compared in constant time. An
// empty record is the empty password; a malformed one matches nothing.
bool matches(const QString &typed, const QString &record);

// The record in the per-user store, empty when none is kept.
QString load();
// Stores the record of `plain` (an empty password clears it) and updates
// ClosePassword. False when the store could not be written.
bool store(const QString &plain);

} // namespace closepassword
