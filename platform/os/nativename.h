#pragma once

#include <QByteArray>
#include <QString>

// File names are bytes on POSIX. Names are decoded as UTF-8; a byte that is
// not part of valid UTF-8 becomes the lone surrogate U+DC80+byte (as
// surrogateescape does), so every name encodes back to its original bytes.
namespace platform {

QString fromNativeName(QByteArrayView bytes);
// The same into out, reusing its storage where it can: a listing fills one
// entry again and again.
void fromNativeName(QByteArrayView bytes, QString &out);
QByteArray toNativeName(QStringView name);

// For display: escaped bytes shown as U+FFFD so a person can read the rest.
QString displayName(QStringView name);

} // namespace platform
