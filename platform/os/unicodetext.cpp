/*
 * Byte-level tests for UTF-8 and byte-order marks, and simple case folding built on Qt's character
 * tables. isMultiByteUtf8 uses firstHighByte to skip ASCII runs and decodeUtf8 to check each
 * sequence. foldVariants inverts fold through a table built once, on first use, from the cased
 * ranges. foldInPlace folds UTF-16 text without changing its length, and folded applies it to a
 * copy.
 */
#include "platform/os/unicodetext.h"

#include <QChar>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::unicode {

namespace {
using uchar = unsigned char;
}

qsizetype firstHighByte(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // SSE2 tests 16 bytes at once: movemask gathers each byte's top bit, and the lowest set bit
    // gives the first high byte. Example: a high byte at offset 5 of the block sets bit 5, so the
    // result is i + 5.
    for (; i + 16 <= n; i += 16) {
        const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)));
        if (high != 0)
            return i + __builtin_ctz(unsigned(high));
    }
#endif
    // Handles the tail shorter than 16 bytes, or the whole input when SSE2 is absent.
    for (; i < n; ++i)
        if (p[i] & 0x80)
            return i;
    return n;
}

int decodeUtf8(const unsigned char *p, const unsigned char *end, char32_t &cp)
{
    if (p >= end)
        return 0;
    const uchar c = *p;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    int len = 0;
    char32_t v = 0;
    // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and above would
    // exceed U+10FFFF, so all of these fall to the rejecting branch.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        v = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        v = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        v = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by end is invalid; nothing past end is read.
    if (end - p < len)
        return 0;
    for (int k = 1; k < len; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (p[k] & 0x3F);
    }
    // Rejects overlong three- and four-byte forms, surrogates and values past U+10FFFF; e.g. E0 80
    // 80 decodes to 0, which is below 0x800.
    if ((len == 3 && (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF))) || (len == 4 && (v < 0x10000 || v > 0x10FFFF)))
        return 0;
    cp = v;
    return len;
}

bool isMultiByteUtf8(QByteArrayView bytes)
{
    qsizetype i = firstHighByte(bytes);
    const qsizetype n = bytes.size();
    if (i == n)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *end = p + n;
    // i starts at the first high byte. Each step either skips an ASCII run or consumes one whole
    // valid sequence, and any invalid sequence makes the whole answer false.
    while (i < n) {
        if (p[i] < 0x80) {
            // Runs of ASCII between the letters are skipped a block at a time.
            i += firstHighByte(bytes.sliced(i));
            continue;
        }
        char32_t cp;
        const int len = decodeUtf8(p + i, end, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

Mark byteOrderMark(QByteArrayView start)
{
    if (start.startsWith("\xEF\xBB\xBF"))
        return Mark::Utf8;
    if (start.startsWith("\xFF\xFE"))
        return Mark::Utf16LE;
    if (start.startsWith("\xFE\xFF"))
        return Mark::Utf16BE;
    return Mark::None;
}

qsizetype markLength(Mark mark)
{
    switch (mark) {
    case Mark::Utf8:
        return 3;
    case Mark::Utf16LE:
    case Mark::Utf16BE:
        return 2;
    case Mark::None:
        break;
    }
    return 0;
}

char32_t fold(char32_t c)
{
    // ASCII is folded inline; every other character goes to Qt's simple folding.
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    return QChar::toCaseFolded(c);
}

namespace {

// Where the characters that simple folding changes lie (the scripts with
// letter case); the tests hold this against every code point.
constexpr std::pair<char32_t, char32_t> CasedRanges[] = {
    {0x41, 0x5B},       {0xB5, 0x2D30},     {0xA640, 0xABC0},   {0xFF21, 0xFF3B},
    {0x10400, 0x10D00}, {0x118A0, 0x118C0}, {0x16E40, 0x16E60}, {0x1E900, 0x1E922},
};

// Every character that simple folding changes, as (folded, character), sorted.
const std::vector<std::pair<char32_t, char32_t>> &foldedFrom()
{
    // Built once, with thread-safe static initialization, by folding every code point in the
    // ranges and keeping each one that changes.
    static const auto table = [] {
        std::vector<std::pair<char32_t, char32_t>> t;
        for (const auto &[from, to] : CasedRanges)
            for (char32_t c = from; c < to; ++c) {
                const char32_t f = fold(c);
                if (f != c)
                    t.emplace_back(f, c);
            }
        // Sorting by the folded value brings together all characters with the same fold, in code
        // order, for the binary search in foldVariants.
        std::sort(t.begin(), t.end());
        return t;
    }();
    return table;
}

} // namespace

std::vector<char32_t> foldVariants(char32_t f)
{
    const auto &t = foldedFrom();
    std::vector<char32_t> out;
    // (f, 0) sorts before any (f, x), so lower_bound lands on the first entry for f. Example: 'K'
    // and the Kelvin sign U+212A both fold to 'k', so foldVariants('k') yields both.
    for (auto it = std::lower_bound(t.begin(), t.end(), std::pair<char32_t, char32_t>(f, 0));
         it != t.end() && it->first == f; ++it)
        out.push_back(it->second);
    return out;
}

void foldInPlace(QString &text)
{
    char16_t *d = reinterpret_cast<char16_t *>(text.data());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = d[i];
        if (u < 0x80) {
            if (u >= 'A' && u <= 'Z')
                d[i] = char16_t(u + 0x20);
            continue;
        }
        // A valid surrogate pair is folded as one code point; a lone surrogate falls through to
        // the single-unit path below.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(d[i + 1])) {
            const char32_t c = QChar::surrogateToUcs4(u, d[i + 1]);
            const char32_t f = QChar::toCaseFolded(c);
            // The fold is written back only when it also needs a pair, which keeps the text's
            // length unchanged.
            if (f != c && QChar::requiresSurrogates(f)) {
                d[i] = QChar::highSurrogate(f);
                d[i + 1] = QChar::lowSurrogate(f);
            }
            ++i;
            continue;
        }
        // Simple folding keeps a character in its plane, so lengths agree.
        const char32_t f = QChar::toCaseFolded(char32_t(u));
        // A fold outside the BMP would need two units, so the unit is then left as it is.
        if (!QChar::requiresSurrogates(f))
            d[i] = char16_t(f);
    }
}

QString folded(QStringView text)
{
    QString out = text.toString();
    foldInPlace(out);
    return out;
}

} // namespace platform::unicode
