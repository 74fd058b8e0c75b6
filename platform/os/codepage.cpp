/*
 * Converts between Unicode and three 8-bit code pages through tables built once per page on first
 * use. The byte-to-character table comes either from ansi.h (for Windows-1251) or from ASCII plus
 * a 128-entry high-half table. A reverse table and a lower-case byte table are then derived from
 * it. Decoding and encoding for Windows-1251 go to ansi.h; the other pages use these tables
 * directly.
 */
#include "platform/os/codepage.h"

#include "platform/os/ansi.h"

#include <QChar>

namespace platform::codepage {

namespace {

// Characters for bytes 0x80..0xFF when the page is Koi8R, indexed by byte minus 0x80.
constexpr std::array<char16_t, 128> Koi8RHigh = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, //
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590, //
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248, //
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7, //
    0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556, //
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E, //
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565, //
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9, //
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433, //
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, //
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432, //
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A, //
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413, //
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, //
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412, //
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A, //
};

// Characters for bytes 0x80..0xFF when the page is Cp866, indexed the same way.
constexpr std::array<char16_t, 128> Cp866High = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, //
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0, //
};

struct Page
{
    std::array<char16_t, 256> toUni{};
    // Reverse map of the whole BMP: 0 marks "no byte" (U+0000 is handled apart).
    std::array<unsigned char, 65536> fromUni{};
    // Maps each byte to the byte of its lower-cased character.
    std::array<unsigned char, 256> lower{};

    explicit Page(CodePage page)
    {
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            toUni[byte] = page == CodePage::Windows1251 ? platform::ansi::toUnicode(byte)
                          : b < 0x80                    ? char16_t(b)
                          : page == CodePage::Koi8R     ? Koi8RHigh[std::size_t(b - 0x80)]
                                                        : Cp866High[std::size_t(b - 0x80)];
        }
        // Byte 0 is skipped so that 0 can keep meaning "no byte". If two bytes give the same unit,
        // the higher byte wins.
        for (int b = 1; b < 256; ++b)
            fromUni[toUni[std::size_t(b)]] = static_cast<unsigned char>(b);
        for (int b = 0; b < 256; ++b) {
            const QString lowered = QString(QChar(toUni[std::size_t(b)])).toLower();
            // A character whose lower case is more than one unit gets 0 here, so its byte stays
            // unchanged. Example: byte 0x41 'A' lowers to 0x61, and fromUni gives byte 0x61.
            const char16_t l = lowered.size() == 1 ? lowered.at(0).unicode() : 0;
            lower[std::size_t(b)] = l && fromUni[l] ? fromUni[l] : static_cast<unsigned char>(b);
        }
    }
};

const Page &page(CodePage p)
{
    // Built on the first call and kept for the program's life. The order must match the enum
    // values, because the pages are indexed by int(p).
    static const Page pages[Count] = {Page(CodePage::Windows1251), Page(CodePage::Koi8R), Page(CodePage::Cp866)};
    return pages[int(p)];
}

} // namespace

QString name(CodePage p)
{
    // Windows1251, or any value outside the enum, falls through to the default name.
    switch (p) {
    case CodePage::Koi8R:
        return QStringLiteral("KOI8-R");
    case CodePage::Cp866:
        return QStringLiteral("CP866");
    case CodePage::Windows1251:
        break;
    }
    return QStringLiteral("Windows-1251");
}

char16_t toUnicode(CodePage p, unsigned char byte)
{
    return page(p).toUni[byte];
}

bool fromUnicode(CodePage p, char16_t unit, unsigned char &byte)
{
    // U+0000 is answered here because a 0 in fromUni means the page has no byte for the unit.
    if (unit == 0) {
        byte = 0;
        return true;
    }
    byte = page(p).fromUni[unit];
    return byte != 0;
}

void decodeAppend(CodePage p, QByteArrayView bytes, QString &out)
{
    if (p == CodePage::Windows1251)
        return platform::ansi::decodeAppend(bytes, out);
    const auto &t = page(p).toUni;
    const qsizetype start = out.size();
    // Every byte decodes to exactly one UTF-16 unit, so the string is grown once and filled in
    // place after its old contents.
    out.resize(start + bytes.size());
    char16_t *dst = reinterpret_cast<char16_t *>(out.data()) + start;
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        dst[i] = t[src[i]];
}

QString decode(CodePage p, QByteArrayView bytes)
{
    QString out;
    decodeAppend(p, bytes, out);
    return out;
}

QByteArray encode(CodePage p, QStringView text)
{
    if (p == CodePage::Windows1251)
        return platform::ansi::encode(text);
    QByteArray out;
    // Each unit gives at most one byte, and a surrogate pair gives only one.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        unsigned char b = 0;
        if (fromUnicode(p, u, b)) {
            out.append(char(b));
            continue;
        }
        // Example: "a" followed by a surrogate pair encodes to "a?", two bytes, because the low
        // half is skipped with the high.
        out.append('?');
        // A pair stands for one character.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return out;
}

bool canEncode(CodePage p, QStringView text)
{
    // Checks each UTF-16 unit on its own and stops at the first with no byte; empty text gives
    // true.
    for (const QChar c : text) {
        unsigned char b = 0;
        if (!fromUnicode(p, c.unicode(), b))
            return false;
    }
    return true;
}

const std::array<unsigned char, 256> &lowerTable(CodePage p)
{
    // The reference stays valid for the program's life, since the pages are static.
    return page(p).lower;
}

} // namespace platform::codepage
