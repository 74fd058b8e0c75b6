#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>

// The 8-bit code pages Russian text is kept in. Windows-1251 is the
// program's own ("ANSI", see ansi.h); KOI8-R is the old Unix one, CP866 the
// DOS one. In each the ASCII half is ASCII.
namespace platform::codepage {

enum class CodePage : unsigned char { Windows1251, Koi8R, Cp866 };
inline constexpr int Count = 3;
inline constexpr std::array<CodePage, Count> All = {CodePage::Windows1251, CodePage::Koi8R, CodePage::Cp866};

// As people write it: "Windows-1251", "KOI8-R", "CP866".
QString name(CodePage page);

char16_t toUnicode(CodePage page, unsigned char byte);
// False when the page has no byte for the character.
bool fromUnicode(CodePage page, char16_t unit, unsigned char &byte);
QString decode(CodePage page, QByteArrayView bytes);
void decodeAppend(CodePage page, QByteArrayView bytes, QString &out);
// Characters the page lacks become '?' (one per code point).
QByteArray encode(CodePage page, QStringView text);
// Whether every character of the text has a byte in the page.
bool canEncode(CodePage page, QStringView text);
// Each byte to the byte of its character lower-cased as QString::toLower
// does, where that is a character of the page; otherwise the byte itself.
const std::array<unsigned char, 256> &lowerTable(CodePage page);

} // namespace platform::codepage
