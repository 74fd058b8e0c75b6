/*
 * Converts between single bytes and UTF-16 through two tables built once on first use: one gives
 * each byte's code unit, the other each BMP unit's byte. Conversion is per unit, so decoding gives
 * exactly one unit per byte.
 */
#include "platform/os/ansi.h"

#include <array>

namespace platform::ansi {

namespace {

// Code units for bytes 0x80 to 0xBF, in byte order.
constexpr std::array<char16_t, 64> High80 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
};

struct Tables
{
    std::array<char16_t, 256> toUni{};
    // Reverse map of the whole BMP: 0 marks "no byte" (U+0000 is handled apart).
    std::array<unsigned char, 65536> fromUni{};

    Tables()
    {
        for (int b = 0; b < 0x80; ++b)
            toUni[b] = char16_t(b);
        for (int b = 0x80; b < 0xC0; ++b)
            toUni[b] = High80[b - 0x80];
        // Bytes 0xC0 to 0xFF map to the 64 consecutive units from U+0410.
        for (int b = 0xC0; b < 0x100; ++b)
            toUni[b] = char16_t(0x0410 + (b - 0xC0));
        // Byte 0 is skipped so that 0 in fromUni can mean no byte.
        for (int b = 1; b < 256; ++b)
            fromUni[toUni[b]] = static_cast<unsigned char>(b);
    }
};

const Tables &tables()
{
    // Built on the first call, which a static local makes happen only once.
    static const Tables t;
    return t;
}

} // namespace

char16_t toUnicode(unsigned char byte)
{
    return tables().toUni[byte];
}

bool fromUnicode(char16_t unit, unsigned char &byte)
{
    // U+0000 is answered here because the table's 0 means "no byte".
    if (unit == 0) {
        byte = 0;
        return true;
    }
    byte = tables().fromUni[unit];
    return byte != 0;
}

void decodeAppend(QByteArrayView bytes, QString &out)
{
    const auto &t = tables().toUni;
    const qsizetype start = out.size();
    // Grown once and filled in place, one unit per byte.
    out.resize(start + bytes.size());
    char16_t *dst = reinterpret_cast<char16_t *>(out.data()) + start;
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        dst[i] = t[src[i]];
}

QString decode(QByteArrayView bytes)
{
    QString out;
    decodeAppend(bytes, out);
    return out;
}

QByteArray encode(QStringView text)
{
    const auto &t = tables().fromUni;
    QByteArray out;
    // One byte per unit at most; a surrogate pair gives one byte for two units.
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u == 0) {
            out.append('\0');
            continue;
        }
        const unsigned char b = t[u];
        if (b != 0) {
            out.append(char(b));
            continue;
        }
        // A surrogate pair is one character and becomes one '?'.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        out.append('?');
    }
    return out;
}

} // namespace platform::ansi
