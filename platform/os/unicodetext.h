#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

// Telling Linux text (UTF-8, and UTF-16 with a mark) from the 8-bit code
// page, and the case folding that matches it.
namespace platform::unicode {

// Index of the first byte of 0x80 or above, or the size.
qsizetype firstHighByte(QByteArrayView bytes);

// Valid UTF-8 holding at least one multi-byte sequence. Pure ASCII is not:
// it reads the same either way and stays Windows-1251.
bool isMultiByteUtf8(QByteArrayView bytes);

// One character at p, strictly (no overlong forms, no surrogates, nothing
// past U+10FFFF): its length, or 0 when no valid sequence starts there.
int decodeUtf8(const unsigned char *p, const unsigned char *end, char32_t &cp);

enum class Mark { None, Utf8, Utf16LE, Utf16BE };
// The byte-order mark a file's first bytes begin with.
Mark byteOrderMark(QByteArrayView start);
qsizetype markLength(Mark mark);

// Unicode simple case folding: one character to one, so "ß" stays and
// "ẞ" becomes "ß", "Ё" becomes "ё", the Kelvin sign "k".
char32_t fold(char32_t c);
// The characters other than f that fold to f, in code order.
std::vector<char32_t> foldVariants(char32_t f);
void foldInPlace(QString &text);
QString folded(QStringView text);

} // namespace platform::unicode
