#include "search/phrasematcher.h"

#include "platform/os/ansi.h"
#include "platform/os/codepage.h"
#include "platform/os/unicodetext.h"

#include <QList>
#include <QStringDecoder>
#include <QUtf8StringView>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include <emmintrin.h>
#include <immintrin.h>

namespace {

using uchar = unsigned char;

std::array<uchar, 256> buildLowerTable()
{
    std::array<uchar, 256> t{};
    for (int b = 0; b < 256; ++b) {
        const QString lowered = QString(QChar(platform::ansi::toUnicode(uchar(b)))).toLower();
        uchar out = uchar(b);
        // Every code of the page lowers to a code of the page (the tests hold
        // this against QString::toLower); anything else would stay as it is.
        if (lowered.size() != 1 || !platform::ansi::fromUnicode(lowered.at(0).unicode(), out))
            out = uchar(b);
        t[b] = out;
    }
    return t;
}

// Index of the first CR or LF in [from, to), or to.
qsizetype firstBreak(const uchar *c, qsizetype from, qsizetype to)
{
    if (from >= to)
        return to;
    const void *lf = std::memchr(c + from, '\n', size_t(to - from));
    const qsizetype nl = lf ? static_cast<const uchar *>(lf) - c : to;
    if (nl == from)
        return nl;
    const void *cr = std::memchr(c + from, '\r', size_t(nl - from));
    return cr ? static_cast<const uchar *>(cr) - c : nl;
}

// Index of the last CR or LF in [from, to), or -1.
qsizetype lastBreak(const uchar *c, qsizetype from, qsizetype to)
{
    if (from >= to)
        return -1;
    const void *lf = ::memrchr(c + from, '\n', size_t(to - from));
    const qsizetype nl = lf ? static_cast<const uchar *>(lf) - c : from - 1;
    const qsizetype crFrom = nl + 1;
    if (crFrom >= to)
        return nl < from ? -1 : nl;
    const void *cr = ::memrchr(c + crFrom, '\r', size_t(to - crFrom));
    if (cr)
        return static_cast<const uchar *>(cr) - c;
    return nl < from ? -1 : nl;
}

// The last n of 16 (or 32) bytes kept: a window Keep + n.
alignas(32) constexpr unsigned char Keep[64] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// LF bytes in [p, p + n), or -1 when a CR is among them: one pass serves
// both, since most text has no CR at all. The same pass tells whether a
// byte of 0x80 or above is among them (high), which a line needs to be UTF-8.
qint64 lineFeedsWithoutCr(const uchar *p, qsizetype n, bool &high)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    __m128i crs = zero;
    __m128i any = zero;
    qint64 count = 0;
    qsizetype i = 0;
    while (n - i >= 64) {
        // Each byte counter takes at most 4 a round: added up before it wraps.
        const qsizetype rounds = std::min<qsizetype>((n - i) / 64, 63);
        __m128i bytes = zero;
        for (qsizetype r = 0; r < rounds; ++r, i += 64) {
            const auto *v = reinterpret_cast<const __m128i *>(p + i);
            const __m128i a = _mm_loadu_si128(v), b = _mm_loadu_si128(v + 1);
            const __m128i c = _mm_loadu_si128(v + 2), d = _mm_loadu_si128(v + 3);
            bytes = _mm_sub_epi8(bytes, _mm_cmpeq_epi8(a, lf));
            bytes = _mm_sub_epi8(bytes, _mm_cmpeq_epi8(b, lf));
            bytes = _mm_sub_epi8(bytes, _mm_cmpeq_epi8(c, lf));
            bytes = _mm_sub_epi8(bytes, _mm_cmpeq_epi8(d, lf));
            crs = _mm_or_si128(crs, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, cr), _mm_cmpeq_epi8(b, cr)),
                                                 _mm_or_si128(_mm_cmpeq_epi8(c, cr), _mm_cmpeq_epi8(d, cr))));
            any = _mm_or_si128(any, _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)));
        }
        const __m128i sums = _mm_sad_epu8(bytes, zero);
        count += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    }
    if (_mm_movemask_epi8(crs))
        return -1;
    if (n < 16) {
        uchar bits = 0;
        for (; i < n; ++i) {
            if (p[i] == '\r')
                return -1;
            count += p[i] == '\n';
            bits |= p[i];
        }
        high = bits >= 0x80;
        return count;
    }
    // At most three whole vectors and a last one, counted in byte lanes: no
    // bit counting, which is a library call on processors without it.
    __m128i rest = zero;
    for (; n - i >= 16; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        crs = _mm_or_si128(crs, _mm_cmpeq_epi8(x, cr));
        rest = _mm_sub_epi8(rest, _mm_cmpeq_epi8(x, lf));
        any = _mm_or_si128(any, x);
    }
    if (i < n) {
        // The last 16 bytes, those counted already masked out.
        const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Keep + 16 + (n - i)));
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + n - 16));
        crs = _mm_or_si128(crs, _mm_and_si128(_mm_cmpeq_epi8(x, cr), keep));
        rest = _mm_sub_epi8(rest, _mm_and_si128(_mm_cmpeq_epi8(x, lf), keep));
        any = _mm_or_si128(any, _mm_and_si128(x, keep));
    }
    if (_mm_movemask_epi8(crs))
        return -1;
    high = _mm_movemask_epi8(any) != 0;
    const __m128i sums = _mm_sad_epu8(rest, zero);
    return count + _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
}

__attribute__((target("avx2"))) qint64 lineFeedsWithoutCrAvx2(const uchar *p, qsizetype n, bool &high)
{
    if (n < 32)
        return lineFeedsWithoutCr(p, n, high);
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i zero = _mm256_setzero_si256();
    __m256i crs = zero;
    __m256i any = zero;
    qint64 count = 0;
    qsizetype i = 0;
    while (n - i >= 128) {
        const qsizetype rounds = std::min<qsizetype>((n - i) / 128, 63);
        __m256i bytes = zero;
        for (qsizetype r = 0; r < rounds; ++r, i += 128) {
            const auto *v = reinterpret_cast<const __m256i *>(p + i);
            const __m256i a = _mm256_loadu_si256(v), b = _mm256_loadu_si256(v + 1);
            const __m256i c = _mm256_loadu_si256(v + 2), d = _mm256_loadu_si256(v + 3);
            bytes = _mm256_sub_epi8(bytes, _mm256_cmpeq_epi8(a, lf));
            bytes = _mm256_sub_epi8(bytes, _mm256_cmpeq_epi8(b, lf));
            bytes = _mm256_sub_epi8(bytes, _mm256_cmpeq_epi8(c, lf));
            bytes = _mm256_sub_epi8(bytes, _mm256_cmpeq_epi8(d, lf));
            crs = _mm256_or_si256(crs,
                                  _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(a, cr), _mm256_cmpeq_epi8(b, cr)),
                                                  _mm256_or_si256(_mm256_cmpeq_epi8(c, cr), _mm256_cmpeq_epi8(d, cr))));
            any = _mm256_or_si256(any, _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d)));
        }
        const __m256i sums = _mm256_sad_epu8(bytes, zero);
        count += _mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) + _mm256_extract_epi64(sums, 2)
                 + _mm256_extract_epi64(sums, 3);
    }
    // At most three whole vectors and a last one, in byte lanes, with no
    // second call: most stretches between hits end here.
    __m256i rest = zero;
    for (; n - i >= 32; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
        crs = _mm256_or_si256(crs, _mm256_cmpeq_epi8(x, cr));
        rest = _mm256_sub_epi8(rest, _mm256_cmpeq_epi8(x, lf));
        any = _mm256_or_si256(any, x);
    }
    if (i < n) {
        const __m256i keep = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(Keep + (n - i)));
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + n - 32));
        crs = _mm256_or_si256(crs, _mm256_and_si256(_mm256_cmpeq_epi8(x, cr), keep));
        rest = _mm256_sub_epi8(rest, _mm256_and_si256(_mm256_cmpeq_epi8(x, lf), keep));
        any = _mm256_or_si256(any, _mm256_and_si256(x, keep));
    }
    if (!_mm256_testz_si256(crs, crs))
        return -1;
    high = _mm256_movemask_epi8(any) != 0;
    const __m256i sums = _mm256_sad_epu8(rest, zero);
    return count + _mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) + _mm256_extract_epi64(sums, 2)
           + _mm256_extract_epi64(sums, 3);
}

// Line ends in [p, p + n) as the scan splits lines: LF, CR LF and a lone CR
// each end one; a CR at the very end counts, its LF (if the next bytes begin
// with one) being left to the caller. high as above, or true when unsure.
qint64 countBreaks(const uchar *p, qsizetype n, bool &high)
{
    high = false;
    if (n <= 0)
        return 0;
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const qint64 lineFeeds = avx2 ? lineFeedsWithoutCrAvx2(p, n, high) : lineFeedsWithoutCr(p, n, high);
    if (lineFeeds >= 0)
        return lineFeeds;
    high = true;
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    qint64 count = 0;
    qsizetype i = 0;
    // A byte ends a line when it is an LF, or a CR the next byte is no LF of.
    while (n - i >= 17) {
        const qsizetype rounds = std::min<qsizetype>((n - i - 1) / 16, 255);
        __m128i bytes = zero;
        for (qsizetype r = 0; r < rounds; ++r, i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 1));
            const __m128i ends =
                _mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_andnot_si128(_mm_cmpeq_epi8(y, lf), _mm_cmpeq_epi8(x, cr)));
            bytes = _mm_sub_epi8(bytes, ends);
        }
        const __m128i sums = _mm_sad_epu8(bytes, zero);
        count += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    }
    for (; i < n; ++i)
        count += p[i] == '\n' || (p[i] == '\r' && (i + 1 == n || p[i + 1] != '\n'));
    return count;
}

QByteArray utf8Of(char32_t c)
{
    return QString::fromUcs4(&c, 1).toUtf8();
}

// How common a character is, as the Windows-1251 search weighs its bytes;
// what that page lacks counts as rare.
int commonnessOf(char32_t c)
{
    uchar b = 0;
    if (c > 0xFFFF || !platform::ansi::fromUnicode(char16_t(c), b))
        return 0;
    return FoldedFinder::commonness(b);
}

} // namespace

// The state carried from one block to the next: the line that is still open
// at the end of the last block, where it began and whether it already
// matched. Its last few bytes, for a phrase that straddles the seam, are in
// m_tail.
struct PhraseMatcher::Scan
{
    bool pendingCR = false;
    bool lineOpen = false;
    bool lineMatched = false;
    // The pages whose form of the phrase is in the open line, as bits.
    unsigned linePages = 0;
    qint64 startBlock = 0;
    qint64 startIndex = 0;
    qint64 lastBlock = 0;
    qint64 lastLength = 0;
    // Line ends counted so far: those before index countAt of the block at
    // countBlock. The count starts at a file's first matching line.
    bool counting = false;
    qint64 countBlock = 0;
    qsizetype countAt = 0;
    qint64 ends = 0;
    // The last byte counted was a CR: an LF right after it ends no other line.
    bool countedCR = false;

    // Whether a byte counted may be 0x80 or above.
    bool count(QByteArrayView kept, qsizetype from, qsizetype to)
    {
        if (from >= to)
            return false;
        const auto *c = reinterpret_cast<const uchar *>(kept.data());
        if (countedCR && c[from] == '\n')
            ++from;
        bool high = true;
        ends += countBreaks(c + from, to - from, high);
        countedCR = c[to - 1] == '\r';
        return high;
    }
};

const std::array<unsigned char, 256> &PhraseMatcher::lowerTable()
{
    static const std::array<uchar, 256> table = buildLowerTable();
    return table;
}

PhraseMatcher::PhraseMatcher(const QString &loweredPhrase, bool recogniseUnicode)
    : m_recognise(recogniseUnicode)
{
    bool usable = !loweredPhrase.isEmpty();
    for (QChar ch : loweredPhrase)
        if (ch.unicode() == 0 || ch == u'\r' || ch == u'\n')
            usable = false;
    m_ansiCan = usable;
    for (QChar ch : loweredPhrase) {
        uchar b = 0;
        if (!m_ansiCan || !platform::ansi::fromUnicode(ch.unicode(), b)) {
            m_ansiCan = false;
            break;
        }
        m_needle.append(char(b));
    }
    if (!m_ansiCan)
        m_needle.clear();
    m_canMatch = m_ansiCan || (usable && m_recognise);
    if (usable && m_recognise) {
        prepareUtf8(loweredPhrase);
        // A phrase like "ſ" folds to ASCII that UTF-8 lines hold as it is:
        // the Windows-1251 search looks for that ASCII, its hits good for
        // UTF-8 lines alone.
        const bool ascii = std::all_of(m_foldedCodes.begin(), m_foldedCodes.end(), [](char32_t c) { return c < 0x80; });
        if (!m_ansiCan && ascii) {
            m_needle = m_folded.toLatin1();
            m_ansiForUtf8Only = true;
        }
    }
    if (!m_needle.isEmpty())
        m_finder = FoldedFinder(m_needle, lowerTable());
    namespace cp = platform::codepage;
    if (m_ansiCan)
        m_pageFinder[std::size_t(cp::CodePage::Windows1251)] = &m_finder;
    const bool ascii =
        std::all_of(loweredPhrase.begin(), loweredPhrase.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (usable && m_recognise && ascii && m_ansiCan) {
        // ASCII reads alike in every page: one search serves them all.
        for (const cp::CodePage page : cp::All)
            m_pageFinder[std::size_t(page)] = &m_finder;
    } else if (usable && m_recognise) {
        m_pageForms.reserve(2);
        for (const cp::CodePage page : {cp::CodePage::Koi8R, cp::CodePage::Cp866}) {
            if (!cp::canEncode(page, loweredPhrase))
                continue;
            const QByteArray needle = cp::encode(page, loweredPhrase);
            m_pageForms.push_back(PageForm{
                page, needle, FoldedFinder({{needle, &cp::lowerTable(page)}}, m_ansiCan ? &m_needle : nullptr)});
        }
        for (const PageForm &form : m_pageForms)
            m_pageFinder[std::size_t(form.page)] = &form.finder;
        m_canMatch = m_canMatch || !m_pageForms.empty();
        // One pass over a block looks for every page's form together.
        if (!m_pageForms.empty()) {
            std::vector<FoldedFinder::Form> forms;
            if (m_ansiCan) {
                forms.push_back({m_needle, &lowerTable()});
                m_formPages.push_back(cp::CodePage::Windows1251);
            }
            for (const PageForm &form : m_pageForms) {
                forms.push_back({form.needle, &cp::lowerTable(form.page)});
                m_formPages.push_back(form.page);
            }
            m_anyPage = FoldedFinder(forms);
        }
    }
    m_seamKeep = std::max<qsizetype>(m_needle.size() - 1, 0);
    for (const PageForm &form : m_pageForms)
        m_seamKeep = std::max<qsizetype>(m_seamKeep, form.needle.size() - 1);
    if (m_utf8Search)
        m_seamKeep = std::max<qsizetype>(m_seamKeep, 4 * qsizetype(m_foldedCodes.size()) - 1);
}

void PhraseMatcher::prepareUtf8(const QString &loweredPhrase)
{
    namespace uc = platform::unicode;
    m_folded = uc::folded(loweredPhrase);
    const QList<uint> codes = m_folded.toUcs4();
    m_foldedCodes.assign(codes.begin(), codes.end());
    const qsizetype m = qsizetype(m_foldedCodes.size());

    // A match in a UTF-8 line that the Windows-1251 search cannot see holds
    // one of the forms of the phrase's rarest non-ASCII character. An ASCII
    // phrase is left to that search: the long s and the Kelvin sign, which
    // fold to ASCII, would cost a second pass over all ASCII text.
    qsizetype anchor = -1;
    for (qsizetype i = 0; i < m; ++i)
        if (m_foldedCodes[size_t(i)] >= 0x80
            && (anchor < 0 || commonnessOf(m_foldedCodes[size_t(i)]) < commonnessOf(m_foldedCodes[size_t(anchor)])))
            anchor = i;
    if (anchor < 0)
        return;
    const char32_t f = m_foldedCodes[size_t(anchor)];
    m_forms.push_back(Form{utf8Of(f), anchor});
    for (char32_t v : platform::unicode::foldVariants(f))
        m_forms.push_back(Form{utf8Of(v), anchor});
    m_utf8Search = true;

    // The last two bytes of the forms when the vector search can test both
    // (their sets apart and small), else the last byte alone.
    std::vector<uchar> last, before;
    for (const Form &form : m_forms) {
        last.push_back(uchar(form.bytes.back()));
        before.push_back(uchar(form.bytes.at(form.bytes.size() - 2)));
    }
    auto unique = [](std::vector<uchar> &v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    unique(last);
    unique(before);
    bool apart = true;
    for (uchar b : before)
        apart = apart && !std::binary_search(last.begin(), last.end(), b);
    m_utf8Table.fill(0);
    QByteArray needle;
    if (apart && last.size() <= 4 && before.size() <= 4) {
        for (uchar b : before)
            m_utf8Table[b] = 1;
        needle.append('\1');
        m_formTail = 2;
    } else {
        m_formTail = 1;
    }
    for (uchar b : last)
        m_utf8Table[b] = 2;
    needle.append('\2');
    m_utf8Finder = FoldedFinder(needle, m_utf8Table);
}

const unsigned char *PhraseMatcher::findUtf8(const unsigned char *begin, const unsigned char *end) const
{
    for (const uchar *from = begin;;) {
        const uchar *q = m_utf8Finder.find(from, end);
        if (!q)
            return nullptr;
        const uchar *formEnd = q + m_formTail;
        for (const Form &f : m_forms) {
            const qsizetype n = f.bytes.size();
            const uchar *s = formEnd - n;
            if (formEnd - begin >= n && std::memcmp(s, f.bytes.constData(), size_t(n)) == 0
                && utf8MatchesAround(begin, end, s, n, f.index))
                return s;
        }
        from = q + 1;
    }
}

bool PhraseMatcher::utf8MatchesAround(const unsigned char *begin, const unsigned char *end, const unsigned char *s,
                                      qsizetype formLength, qsizetype k) const
{
    namespace uc = platform::unicode;
    const qsizetype m = qsizetype(m_foldedCodes.size());
    const uchar *p = s + formLength;
    for (qsizetype i = k + 1; i < m; ++i) {
        char32_t c = 0;
        const int len = uc::decodeUtf8(p, end, c);
        if (len == 0 || uc::fold(c) != m_foldedCodes[size_t(i)])
            return false;
        p += len;
    }
    p = s;
    for (qsizetype i = k; i-- > 0;) {
        if (p == begin)
            return false;
        const uchar *q = p - 1;
        while (q > begin && p - q < 4 && (*q & 0xC0) == 0x80)
            --q;
        char32_t c = 0;
        if (uc::decodeUtf8(q, end, c) != p - q || uc::fold(c) != m_foldedCodes[size_t(i)])
            return false;
        p = q;
    }
    return true;
}

bool PhraseMatcher::foldedContains(QString text) const
{
    platform::unicode::foldInPlace(text);
    return text.contains(m_folded);
}

bool PhraseMatcher::foldedContainsUtf8(QByteArrayView bytes) const
{
    constexpr qsizetype Piece = qsizetype(1) << 20;
    if (bytes.size() <= 4 * Piece)
        return foldedContains(QString::fromUtf8(bytes));
    // Folding maps one character to one of the same length, so the pieces
    // fold as the whole would; a place may start in one piece and end in the
    // next, so each piece is searched behind the end of the one before.
    const qsizetype overlap = std::max<qsizetype>(m_folded.size() - 1, 0);
    QString window;
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype end = std::min(bytes.size(), at + Piece);
        // Cut before a byte that begins a character, where there is one.
        for (int back = 0; back < 3 && end < bytes.size() && (uchar(bytes[end]) & 0xC0) == 0x80; ++back)
            --end;
        QString piece = QString::fromUtf8(bytes.sliced(at, end - at));
        platform::unicode::foldInPlace(piece);
        window = window.right(overlap) + piece;
        if (window.contains(m_folded))
            return true;
        at = end;
    }
    return false;
}

template<typename LineNumber>
bool PhraseMatcher::emitLine(Line line, unsigned pageHits, bool markedUtf8, const ByteSink &sink,
                             const LineNumber &lineNumber, bool high)
{
    if (markedUtf8) {
        if (!foldedContainsUtf8(line.bytes))
            return true;
        if (QUtf8StringView(line.bytes).isValidUtf8())
            return sink(line, Encoding::Utf8, lineNumber());
        // Invalid sequences show as U+FFFD: the line handed on is valid UTF-8.
        QByteArray valid = QString::fromUtf8(line.bytes).toUtf8();
        return sink(Line{valid, &valid}, Encoding::Utf8, lineNumber());
    }
    if (m_recognise && !m_forced && high && platform::unicode::isMultiByteUtf8(line.bytes)) {
        if (!foldedContainsUtf8(line.bytes))
            return true;
        return sink(line, Encoding::Utf8, lineNumber());
    }
    if (m_ansiForUtf8Only)
        return true;
    // An ASCII line reads alike in every page; only a line with letters
    // beyond ASCII asks which page the file is in.
    using platform::codepage::CodePage;
    const CodePage page = m_forced              ? pageOf(*m_forced)
                          : m_recognise && high ? pageOfLine(line.bytes, pageHits)
                                                : CodePage::Windows1251;
    // A form found in another page than the file's is no hit: in the
    // file's own page those bytes say something else.
    if (!(pageHits & (1u << int(page)))) {
        const FoldedFinder *finder = m_pageFinder[std::size_t(page)];
        const auto *b = reinterpret_cast<const uchar *>(line.bytes.data());
        if (!finder || !finder->find(b, b + line.bytes.size()))
            return true;
    }
    return sink(line, encodingOf(page), lineNumber());
}

unsigned PhraseMatcher::pagesAt(const unsigned char *s) const
{
    if (m_scanPages)
        return m_scanPages;
    unsigned pages = 0;
    const unsigned forms = m_anyPage.formsAt(s);
    for (std::size_t k = 0; k < m_formPages.size(); ++k)
        if (forms & (1u << k))
            pages |= 1u << int(m_formPages[k]);
    return pages;
}

qsizetype PhraseMatcher::highBytes(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype count = 0;
    qsizetype i = 0;
    for (; n - i >= 16; i += 16)
        count += std::popcount(unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)))));
    for (; i < n; ++i)
        count += p[i] >= 0x80;
    return count;
}

std::optional<platform::codepage::CodePage> PhraseMatcher::likelyPage(QByteArrayView start, bool &utf8)
{
    // Where the start's bytes beyond ASCII lie, by quarter of the upper
    // half, and how many are of two kinds of letter. CP866 keeps its letters
    // in 80-AF and E0-EF, the other two theirs in C0-FF; there case alone
    // cannot tell Windows-1251 from KOI8-R (each page's capitals lie where
    // the other's lower case does), but common letters can: E0 and E8 (with
    // their capitals C0 and C8) are "а" and "и" in Windows-1251 and the rare
    // "ю" and "х" in KOI8-R; F4 and F7 are "т" and "в" in KOI8-R and the
    // rarer "ф" and "ч" in Windows-1251.
    const auto *p = reinterpret_cast<const uchar *>(start.data());
    const qsizetype n = start.size();
    const __m128i zero = _mm_setzero_si128();
    const __m128i c0 = _mm_set1_epi8(char(0xC0)), e0 = _mm_set1_epi8(char(0xE0)), f0 = _mm_set1_epi8(char(0xF0));
    const __m128i bit5 = _mm_set1_epi8(0x20);
    const __m128i xE0 = _mm_set1_epi8(char(0xE0)), xE8 = _mm_set1_epi8(char(0xE8));
    const __m128i xF4 = _mm_set1_epi8(char(0xF4)), xF7 = _mm_set1_epi8(char(0xF7));
    // 80-BF, C0-DF, E0-EF, F0-FF; "а и" of Windows-1251, "т в" of KOI8-R
    __m128i low = zero, cyr = zero, ef = zero, ff = zero, ansi = zero, koi = zero;
    qsizetype i = 0;
    for (; n - i >= 16; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i top2 = _mm_and_si128(x, c0);
        const __m128i top3 = _mm_and_si128(x, e0);
        const __m128i top4 = _mm_and_si128(x, f0);
        low = _mm_sub_epi8(low, _mm_cmpeq_epi8(top2, _mm_set1_epi8(char(0x80))));
        cyr = _mm_sub_epi8(cyr, _mm_cmpeq_epi8(top3, c0));
        ef = _mm_sub_epi8(ef, _mm_cmpeq_epi8(top4, e0));
        ff = _mm_sub_epi8(ff, _mm_cmpeq_epi8(top4, f0));
        const __m128i folded = _mm_or_si128(x, bit5);
        ansi = _mm_sub_epi8(ansi, _mm_or_si128(_mm_cmpeq_epi8(folded, xE0), _mm_cmpeq_epi8(folded, xE8)));
        koi = _mm_sub_epi8(koi, _mm_or_si128(_mm_cmpeq_epi8(folded, xF4), _mm_cmpeq_epi8(folded, xF7)));
    }
    const auto sum = [&](__m128i v) {
        const __m128i s = _mm_sad_epu8(v, zero);
        return qsizetype(_mm_cvtsi128_si64(s) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s)));
    };
    qsizetype c80 = sum(low), cC0 = sum(cyr), cE0 = sum(ef), cF0 = sum(ff), cA = sum(ansi), cK = sum(koi);
    for (; i < n; ++i) {
        c80 += (p[i] & 0xC0) == 0x80;
        cC0 += (p[i] & 0xE0) == 0xC0;
        cE0 += (p[i] & 0xF0) == 0xE0;
        cF0 += (p[i] & 0xF0) == 0xF0;
        const uchar folded = p[i] | 0x20;
        cA += folded == 0xE0 || folded == 0xE8;
        cK += folded == 0xF4 || folded == 0xF7;
    }
    const qsizetype high = c80 + cC0 + cE0 + cF0;
    using platform::codepage::CodePage;
    utf8 = false;
    // Too little to go by.
    if (high < 64)
        return std::nullopt;
    if (2 * c80 >= high && 16 * cC0 <= high && 16 * cF0 <= high)
        return CodePage::Cp866;
    if (4 * c80 <= high) {
        // "а" and "и" are some 15 % of Russian letters, "ю" and "х" 1.6 %;
        // "т" and "в" 11 %, "ф" and "ч" 1.7 %. A text about files ("файл",
        // "формат") has many an "ф", but not that many; short of twice the
        // other kind, the start is left to the closer judging.
        if (cA >= 2 * cK && cA > 0)
            return CodePage::Windows1251;
        if (cK >= 2 * cA && cK > 0)
            return CodePage::Koi8R;
        return std::nullopt;
    }
    // UTF-8: as many continuation bytes as its lead bytes ask for.
    const qsizetype asked = cC0 + 2 * cE0 + 3 * cF0;
    utf8 = 16 * (c80 > asked ? c80 - asked : asked - c80) <= high;
    return std::nullopt;
}

unsigned PhraseMatcher::pagesIn(const unsigned char *begin, const unsigned char *end) const
{
    unsigned pages = find(begin, end) ? 1u << int(platform::codepage::CodePage::Windows1251) : 0u;
    for (const PageForm &form : m_pageForms)
        if (form.finder.find(begin, end))
            pages |= 1u << int(form.page);
    return pages;
}

platform::codepage::CodePage PhraseMatcher::pageOfLine(QByteArrayView line, unsigned pageHits)
{
    namespace cp = platform::codepage;
    if (!m_judged) {
        // The first block's 8-bit lines tell the file's page; UTF-8 lines
        // among them are left out, as they are read as UTF-8 anyway.
        m_judged = true;
        m_fileScores = cp::RussianGuess();
        platform::BlockReader::Block first;
        // Text with a few bytes beyond ASCII (a name or a sign in a source
        // file) has too few letters to judge: it is not read for them.
        if (m_reader.blockAt(0, first)
            && highBytes(first.kept.first(std::min<qsizetype>(first.kept.size(), 8192))) >= 64) {
            const auto *c = reinterpret_cast<const uchar *>(first.kept.data());
            // Russian text has its thousand letters in the first few kilobytes;
            // text with a few letters beyond ASCII is not read to the end.
            const qsizetype n = std::min<qsizetype>(first.kept.size(), 8192);
            for (qsizetype at = 0; at < n && !m_fileScores.full();) {
                const qsizetype e = firstBreak(c, at, n);
                const QByteArrayView piece = first.kept.sliced(at, e - at);
                if (!platform::unicode::isMultiByteUtf8(piece))
                    m_fileScores.add(piece);
                at = e + 1;
            }
        }
        m_fileGuess = m_fileScores.guess();
    }
    if (m_fileGuess.sure)
        return m_fileGuess.page;
    // Too little text before: the found lines add to it, up to the sample's
    // size, and may settle it.
    if (!m_fileScores.full()) {
        m_fileScores.add(line);
        m_fileGuess = m_fileScores.guess();
        if (m_fileGuess.sure)
            return m_fileGuess.page;
    }
    // A word or a title alone: the page the phrase was found in.
    for (const cp::CodePage page : cp::All)
        if (pageHits & (1u << int(page)))
            return page;
    return cp::CodePage::Windows1251;
}

platform::codepage::CodePage PhraseMatcher::pageOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Koi8R:
        return platform::codepage::CodePage::Koi8R;
    case Encoding::Cp866:
        return platform::codepage::CodePage::Cp866;
    case Encoding::Ansi:
    case Encoding::Utf8:
        break;
    }
    return platform::codepage::CodePage::Windows1251;
}

PhraseMatcher::Encoding PhraseMatcher::encodingOf(platform::codepage::CodePage page)
{
    switch (page) {
    case platform::codepage::CodePage::Koi8R:
        return Encoding::Koi8R;
    case platform::codepage::CodePage::Cp866:
        return Encoding::Cp866;
    case platform::codepage::CodePage::Windows1251:
        break;
    }
    return Encoding::Ansi;
}

qint64 PhraseMatcher::lineNumberAt(Scan &s, qint64 block, qsizetype index, const platform::BlockReader::Block *current,
                                   bool *high)
{
    if (high)
        *high = true;
    s.counting = true;
    // Blocks passed over before the first matching line, or not counted
    // when they went (after a short read), are read again.
    platform::BlockReader::Block again;
    while (s.countBlock < block) {
        if (!m_reader.blockAt(s.countBlock, again))
            return s.ends + 1;
        const qint64 room = block - s.countBlock;
        s.count(again.kept, s.countAt, qsizetype(std::min<qint64>(again.kept.size(), room)));
        s.countBlock += std::min(again.got, room);
        s.countAt = 0;
    }
    // Past a block counted whole, the place is in a line still open at its
    // end: no line end lies between.
    if (s.countBlock == block && index > s.countAt) {
        if (current) {
            const bool counted = s.count(current->kept, s.countAt, index);
            if (high)
                *high = counted;
        } else {
            if (!m_reader.blockAt(block, again))
                return s.ends + 1;
            s.count(again.kept, s.countAt, std::min(index, again.kept.size()));
        }
        s.countAt = index;
    }
    return s.ends + 1;
}

PhraseMatcher::~PhraseMatcher() = default;

const unsigned char *PhraseMatcher::find(const unsigned char *begin, const unsigned char *end) const
{
    return m_finder.find(begin, end);
}

bool PhraseMatcher::matchFile(const QByteArray &nativeName, const LineSink &sink)
{
    return matchFile(
        nativeName,
        [&](QByteArrayView line, Encoding encoding, qint64) {
            return sink(encoding == Encoding::Utf8 ? QString::fromUtf8(line) : platform::ansi::decode(line));
        },
        BlockHook());
}

bool PhraseMatcher::matchFile(const QByteArray &nativeName, const ByteSink &sink, const BlockHook &afterBlock)
{
    if (!m_reader.openListed(nativeName, m_folder))
        return false;
    // The sink may throw (out of memory): the file is closed all the same.
    struct Closer
    {
        platform::BlockReader &reader;
        ~Closer() { reader.close(); }
    } closer{m_reader};
    if (!m_canMatch)
        return true;
    scanFile(sink, afterBlock);
    return !m_reader.failed();
}

bool PhraseMatcher::matchPrepared(const platform::FileBatch::File &file, const ByteSink &sink,
                                  const BlockHook &afterBlock, const std::function<void(int fd)> &close)
{
    if (!m_reader.openPrepared(file.fd, file.block, file.got))
        return false;
    struct Closer
    {
        platform::BlockReader &reader;
        const std::function<void(int)> &close;
        ~Closer() { close(reader.release()); }
    } closer{m_reader, close};
    if (!m_canMatch)
        return true;
    scanFile(sink, afterBlock);
    return !m_reader.failed();
}

QByteArray PhraseMatcher::readLineAgain(qint64 startBlock, qint64 startIndex, qint64 endBlock, qint64 endIndex)
{
    QByteArray line;
    // Grown in place, a long line would need half as much again while it moves.
    line.reserve(qsizetype(endBlock - startBlock + endIndex - startIndex));
    platform::BlockReader::Block b;
    for (qint64 at = startBlock; at <= endBlock && m_reader.blockAt(at, b); at += b.got) {
        const qsizetype keep = b.kept.size();
        const qsizetype from = at == startBlock ? startIndex : 0;
        const qsizetype to = at == endBlock ? std::min<qsizetype>(keep, endIndex) : keep;
        if (from < to)
            line.append(b.kept.sliced(from, to - from));
    }
    return line;
}

bool PhraseMatcher::scanFile(const ByteSink &sink, const BlockHook &afterBlock)
{
    const qsizetype keep = m_seamKeep;
    Scan s;
    // Emptied, never freed: its storage serves every file.
    QByteArray &tail = m_tail;
    tail.resize(0);
    auto keepTail = [&](const uchar *c, qsizetype from, qsizetype to) {
        if (to - from >= keep) {
            tail.resize(keep);
            std::memcpy(tail.data(), c + to - keep, size_t(keep));
        } else {
            tail.append(reinterpret_cast<const char *>(c + from), to - from);
            if (tail.size() > keep)
                tail.remove(0, tail.size() - keep);
        }
    };
    auto openLine = [&](qint64 block, qsizetype index, bool matched, unsigned pages) {
        s.lineOpen = true;
        s.lineMatched = matched;
        s.linePages = pages;
        s.startBlock = block;
        s.startIndex = index;
        tail.resize(0);
    };
    // Steps over the break at e; a CR at the very end may pair with an LF
    // at the start of the next block.
    auto skipBreak = [&](const uchar *c, qsizetype e, qsizetype len) -> qsizetype {
        if (c[e] == '\n')
            return e + 1;
        if (e + 1 < len)
            return c[e + 1] == '\n' ? e + 2 : e + 1;
        s.pendingCR = true;
        return len;
    };
    // Marks the open line when either search finds the phrase in [b, e).
    auto lookInOpenLine = [&](const uchar *b, const uchar *e) {
        if (const unsigned pages = pagesIn(b, e)) {
            s.lineMatched = true;
            s.linePages = pages;
        } else if (m_utf8Search && findUtf8(b, e)) {
            s.lineMatched = true;
        }
    };
    m_judged = false;

    platform::BlockReader::Block b;
    bool first = true;
    bool markedUtf8 = false;
    // Once a file has a matching line, a block's line ends are counted
    // before the next block takes its place.
    auto nextBlock = [&] {
        if (s.counting && s.countBlock == b.offset && b.got == BlockSize) {
            s.count(b.kept, s.countAt, b.kept.size());
            s.countBlock += b.got;
            s.countAt = 0;
        }
        return m_reader.next(b);
    };
    while (nextBlock()) {
        qsizetype pos = 0;
        if (first && m_forced == Encoding::Utf8) {
            markedUtf8 = true;
            if (platform::unicode::byteOrderMark(QByteArrayView(b.kept.data(), b.got)) == platform::unicode::Mark::Utf8)
                pos = platform::unicode::markLength(platform::unicode::Mark::Utf8);
        } else if (first && m_recognise && !m_forced) {
            using platform::unicode::Mark;
            const Mark mark = platform::unicode::byteOrderMark(QByteArrayView(b.kept.data(), b.got));
            if (mark == Mark::Utf16LE || mark == Mark::Utf16BE)
                return scanUtf16(b, mark == Mark::Utf16BE, sink, afterBlock);
            if (mark == Mark::Utf8) {
                markedUtf8 = true;
                pos = platform::unicode::markLength(mark);
            }
        }
        // A file whose start plainly reads as one page is searched for that
        // page's form alone; only a file that could be any needs them all.
        if (first) {
            m_scanFinder = &m_anyPage;
            m_scanPages = 0;
            if (m_formPages.empty()) {
                m_scanFinder = &m_finder;
                m_scanPages = 1u << int(platform::codepage::CodePage::Windows1251);
            } else {
                const QByteArrayView start = b.kept.first(std::min<qsizetype>(b.kept.size(), 256));
                bool utf8 = false;
                if (const auto page = likelyPage(start, utf8); page && m_pageFinder[std::size_t(*page)]) {
                    m_scanFinder = m_pageFinder[std::size_t(*page)];
                    m_scanPages = 1u << int(*page);
                    // Plain enough to need no closer judging.
                    m_judged = true;
                    m_fileGuess = {*page, true};
                } else if (utf8 && m_pageFinder[0]) {
                    // Text in UTF-8: its 8-bit lines, if any, are judged as
                    // they come, but its forms are looked for as before.
                    m_scanFinder = m_pageFinder[0];
                    m_scanPages = 1u << int(platform::codepage::CodePage::Windows1251);
                }
            }
        }
        // Between blocks, however the last one ended.
        if (!first && afterBlock && !afterBlock())
            return false;
        first = false;
        const qint64 at = b.offset;
        const qsizetype len = b.kept.size();
        const char *block = b.kept.data();
        const auto *c = reinterpret_cast<const uchar *>(block);
        s.lastBlock = at;
        s.lastLength = len;
        if (len > 0 && s.pendingCR) {
            s.pendingCR = false;
            if (c[0] == '\n')
                pos = 1;
        }
        if (len > 0 && s.lineOpen) {
            const qsizetype e = firstBreak(c, 0, len);
            if (!s.lineMatched && !tail.isEmpty()) {
                QByteArray seam = tail;
                seam.append(block, std::min<qsizetype>(e, keep));
                const auto *sb = reinterpret_cast<const uchar *>(seam.constData());
                lookInOpenLine(sb, sb + seam.size());
            }
            if (!s.lineMatched)
                lookInOpenLine(c, c + e);
            if (e == len) {
                if (!s.lineMatched)
                    keepTail(c, 0, len);
                continue;
            }
            s.lineOpen = false;
            if (s.lineMatched) {
                QByteArray gathered = readLineAgain(s.startBlock, s.startIndex, at, e);
                if (!emitLine(Line{gathered, &gathered}, s.linePages, markedUtf8, sink,
                              [&] { return lineNumberAt(s, at, 0, &b); }))
                    return false;
            }
            pos = skipBreak(c, e, len);
        }
        // The next place each search found from pos on; each searches a
        // block's stretch once.
        // The 8-bit search looks for the phrase's form in every page at once,
        // or in the one page the file plainly is in.
        const FoldedFinder &anyPage = *m_scanFinder;
        const uchar *nextAnsi = nullptr;
        const uchar *nextUtf8 = nullptr;
        bool ansiKnown = false;
        bool utf8Known = !m_utf8Search;
        while (pos < len) {
            const uchar *from = c + pos;
            if (!ansiKnown || (nextAnsi && nextAnsi < from)) {
                nextAnsi = anyPage.find(from, c + len);
                ansiKnown = true;
            }
            if (!utf8Known || (nextUtf8 && nextUtf8 < from)) {
                nextUtf8 = findUtf8(from, c + len);
                utf8Known = true;
            }
            const uchar *hit = nextAnsi && (!nextUtf8 || nextAnsi < nextUtf8) ? nextAnsi : nextUtf8;
            if (!hit) {
                const qsizetype lb = lastBreak(c, pos, len);
                const qsizetype start = lb < 0 ? pos : lb + 1;
                if (start < len) {
                    openLine(at, start, false, 0);
                    keepTail(c, start, len);
                } else {
                    s.pendingCR = c[len - 1] == '\r';
                }
                break;
            }
            const qsizetype p = hit - c;
            const qsizetype lb = lastBreak(c, pos, p);
            const qsizetype start = lb < 0 ? pos : lb + 1;
            const qsizetype e = firstBreak(c, p, len);
            const unsigned pages = nextAnsi && nextAnsi < c + e ? pagesAt(nextAnsi) : 0u;
            if (e == len) {
                openLine(at, start, true, pages);
                break;
            }
            // Counted on to the line's end (no line end lies past its
            // start), the same pass tells whether the line is ASCII.
            bool high = true;
            qint64 number = 0;
            if (s.counting && s.countBlock == at) {
                high = s.count(b.kept, s.countAt, e);
                s.countAt = e;
                number = s.ends + 1;
            } else {
                number = lineNumberAt(s, at, e, &b, &high);
            }
            if (!emitLine(
                    Line{QByteArrayView(block + start, e - start)}, pages, markedUtf8, sink,
                    [number] { return number; }, high))
                return false;
            pos = skipBreak(c, e, len);
        }
    }
    if (s.lineOpen && s.lineMatched) {
        QByteArray gathered = readLineAgain(s.startBlock, s.startIndex, s.lastBlock, s.lastLength);
        return emitLine(Line{gathered, &gathered}, s.linePages, markedUtf8, sink,
                        [&] { return lineNumberAt(s, s.startBlock, s.startIndex, nullptr); });
    }
    return true;
}

bool PhraseMatcher::scanUtf16(const platform::BlockReader::Block &firstBlock, bool bigEndian, const ByteSink &sink,
                              const BlockHook &afterBlock)
{
    // Decoded as it comes (the mark dropped), lines ending at LF with a CR
    // before it dropped too; only the line still open is held.
    QStringDecoder decoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
    QString line;
    qint64 number = 0;
    auto lineDone = [&] {
        ++number;
        bool go = true;
        if (foldedContains(line)) {
            QByteArray utf8 = line.toUtf8();
            go = sink(Line{utf8, &utf8}, Encoding::Utf8, number);
        }
        line.resize(0);
        return go;
    };
    auto feed = [&](QByteArrayView raw) {
        const QString text = decoder.decode(raw);
        for (qsizetype from = 0;;) {
            const qsizetype nl = text.indexOf(u'\n', from);
            if (nl < 0) {
                line.append(QStringView(text).sliced(from));
                return true;
            }
            line.append(QStringView(text).sliced(from, nl - from));
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (!lineDone())
                return false;
            from = nl + 1;
        }
    };
    if (!feed(QByteArrayView(firstBlock.kept.data(), firstBlock.got)))
        return false;
    platform::BlockReader::Block b;
    while (m_reader.next(b)) {
        if (afterBlock && !afterBlock())
            return false;
        if (!feed(QByteArrayView(b.kept.data(), b.got)))
            return false;
    }
    if (!line.isEmpty())
        return lineDone();
    return true;
}
