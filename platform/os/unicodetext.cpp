#include "platform/os/unicodetext.h"

#include <QChar>

#include <cstdint>
#include <cstring>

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
    for (; i + 16 <= n; i += 16) {
        const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)));
        if (high != 0)
            return i + __builtin_ctz(unsigned(high));
    }
#endif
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
    if (end - p < len)
        return 0;
    for (int k = 1; k < len; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (p[k] & 0x3F);
    }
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
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    return QChar::toCaseFolded(c);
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
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(d[i + 1])) {
            const char32_t c = QChar::surrogateToUcs4(u, d[i + 1]);
            const char32_t f = QChar::toCaseFolded(c);
            if (f != c && QChar::requiresSurrogates(f)) {
                d[i] = QChar::highSurrogate(f);
                d[i + 1] = QChar::lowSurrogate(f);
            }
            ++i;
            continue;
        }
        // Simple folding keeps a character in its plane, so lengths agree.
        const char32_t f = QChar::toCaseFolded(char32_t(u));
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
