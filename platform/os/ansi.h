#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The 8-bit "ANSI" code page is Windows-1251 on every platform.
namespace platform::ansi {

// Byte 0x98 has no character in the code page; it maps to U+0098 so that
// every byte survives a round trip.
QString decode(QByteArrayView bytes);
void decodeAppend(QByteArrayView bytes, QString &out);

// Characters the code page lacks become '?' (one per code point).
QByteArray encode(QStringView text);

// Single-unit lookups for hot loops.
char16_t toUnicode(unsigned char byte);
// Returns false when the character has no Windows-1251 byte.
bool fromUnicode(char16_t unit, unsigned char &byte);

} // namespace platform::ansi
