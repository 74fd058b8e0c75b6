/*
 * Converts between POSIX name bytes and QString without losing any byte. Valid UTF-8 decodes
 * normally, while each byte of an invalid sequence becomes U+DC00 plus that byte. Encoding turns
 * those escapes back into the single raw byte and writes everything else as UTF-8. Both decoders
 * take a shortcut for all-ASCII input, and displayName keeps the text but shows escapes as U+FFFD.
 */
#include "platform/os/nativename.h"

#include <algorithm>

namespace platform {

namespace {

constexpr char16_t EscapeBase = 0xDC00;

bool isEscape(char16_t u)
{
    // Only bytes 0x80 to 0xFF are ever escaped, since ASCII bytes always decode as themselves, so
    // only U+DC80 to U+DCFF count as escapes.
    return u >= 0xDC80 && u <= 0xDCFF;
}

// Length of a valid UTF-8 sequence at p (strict: no overlongs, no surrogates,
// nothing above U+10FFFF), or 0.
int validSequence(const unsigned char *p, qsizetype left, char32_t &cp)
{
    const unsigned char b0 = p[0];
    // This checks the bound and the 10xxxxxx pattern together, so a sequence cut short at the end
    // of the input yields 0 rather than reading past it.
    auto cont = [&](int i) { return i < left && (p[i] & 0xC0) == 0x80; };
    // Lead bytes 0xC0 and 0xC1 are excluded because they can only start overlong two-byte forms.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (!cont(1))
            return 0;
        cp = char32_t((b0 & 0x1F) << 6 | (p[1] & 0x3F));
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        cp = char32_t((b0 & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
        // For example, E0 80 80 decodes to 0 and is rejected as overlong, and ED A0 80 decodes to
        // U+D800, a surrogate, and is rejected.
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        cp = char32_t((b0 & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F));
        // For example, F4 90 80 80 decodes to 0x110000, which lies beyond Unicode and is rejected.
        if (cp < 0x10000 || cp > 0x10FFFF)
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

void fromNativeName(QByteArrayView bytes, QString &out)
{
    // Non-ASCII input falls back to the full decoder. ASCII input is written in place after
    // resize, so out's existing buffer is reused when it is large enough.
    if (!std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out = fromNativeName(bytes);
        return;
    }
    out.resize(bytes.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(char16_t(static_cast<unsigned char>(bytes[i])));
}

QString fromNativeName(QByteArrayView bytes)
{
    // Most names are ASCII, which converts in one pass.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    QString out;
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out.append(QChar(char16_t(b)));
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int len = validSequence(p + i, n - i, cp);
        if (len == 0) {
            // Only the lead byte is escaped and the scan moves on one byte, so each following byte
            // gets its own chance to start a sequence; a lone 0xFF becomes U+DCFF.
            out.append(QChar(char16_t(EscapeBase + b)));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += len;
    }
    return out;
}

QByteArray toNativeName(QStringView name)
{
    QByteArray out;
    // Three bytes per UTF-16 unit is the most needed: a surrogate pair of two units takes four
    // bytes, and a single unit takes at most three.
    out.reserve(name.size() * 3);
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = name[i].unicode();
        char32_t cp = u;
        // This test comes before surrogate handling because an escape is itself a low surrogate,
        // and it must go out as its raw byte rather than as '?'.
        if (isEscape(u)) {
            out.append(char(u - EscapeBase));
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(name[i + 1].unicode())) {
            cp = QChar::surrogateToUcs4(u, name[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(u)) {
            // A surrogate that is neither an escape nor part of a valid pair has no UTF-8 form, so
            // it is written as '?' and such a name does not round-trip.
            out.append('?');
            continue;
        }
        if (cp < 0x80) {
            out.append(char(cp));
        } else if (cp < 0x800) {
            out.append(char(0xC0 | (cp >> 6)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.append(char(0xE0 | (cp >> 12)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else {
            out.append(char(0xF0 | (cp >> 18)));
            out.append(char(0x80 | ((cp >> 12) & 0x3F)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

QString displayName(QStringView name)
{
    QString out = name.toString();
    for (QChar &c : out)
        if (isEscape(c.unicode()))
            c = QChar(QChar::ReplacementCharacter);
    return out;
}

} // namespace platform
