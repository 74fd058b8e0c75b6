/*
 * Searches a byte buffer for a needle, comparing each buffer byte after mapping it through a
 * 256-entry folding table; several forms, each with its own table, can be searched in one pass.
 * prepare merges a Horspool skip table over all forms. It also picks two anchor offsets by rarity
 * (Commonness) and describes each anchor's raw byte variants in a shape that vector compares can
 * test. find dispatches to the AVX2, SSE2 or scalar scan. The vector scans mark positions where
 * both anchors may match, and firstMatch verifies those candidates in order through matchesAt.
 * AVX2 hands its remainder to findSse2, which finishes with a position-by-position loop.
 */
#include "search/foldedfinder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Defined only on x86-64 with GCC or Clang, where the intrinsics and the target attribute below
// are available.
#define FOLDED_FINDER_X86 1
#include <immintrin.h>
#endif

namespace {

using uchar = unsigned char;

// Bytes most common first in text and source, Latin and Russian letters
// (lowered, Windows-1251) merged by their frequency in their own language.
constexpr char8_t ByFrequency[] = u8" eоtеaаиoinнsтrhсрвлldкмдпcuуm"
                                  u8"яfыьpgгзwyбbчйvхжkшюцxщэj"
                                  u8"фqzъё\t_,.()*;=/-0123456789\"'{}<>#";

// How common a byte is, 0 for rare: the anchors are the rarest needle bytes,
// so fewer candidates need a full comparison.
constexpr std::array<int, 256> commonnessTable()
{
    // ASCII entries are taken as they are; a two-byte UTF-8 sequence is decoded to its code point
    // and mapped into the 8-bit page: U+0430 becomes 0xE0, each following letter the next byte,
    // and U+0451 becomes 0xB8.
    std::array<uchar, 128> order{};
    int n = 0;
    for (size_t i = 0; ByFrequency[i];) {
        const auto c = uchar(ByFrequency[i]);
        if (c < 0x80) {
            order[size_t(n++)] = c;
            ++i;
            continue;
        }
        // Two-byte UTF-8 of а..я and ё to their Windows-1251 bytes.
        const int cp = ((c & 0x1F) << 6) | (uchar(ByFrequency[i + 1]) & 0x3F);
        order[size_t(n++)] = uchar(cp == 0x451 ? 0xB8 : cp - 0x430 + 0xE0);
        i += 2;
    }
    std::array<int, 256> t{};
    // The rank counts down from the most common end: the first listed byte gets n, the last gets
    // 1, and any byte not listed keeps 0, which counts as rarest.
    for (int k = 0; k < n; ++k)
        t[order[size_t(k)]] = n - k;
    return t;
}

// Built at compile time, so lookups cost one index.
constexpr std::array<int, 256> Commonness = commonnessTable();

#ifdef FOLDED_FINDER_X86

// Lanes of x that hold any of the anchor's bytes.
template<typename Anchor> __m128i equalAny16(__m128i x, const Anchor &a)
{
    // With targets, each lane is first ORed with anyOr and compared against every target;
    // otherwise the raw lane is compared against every variant byte. Either way, lanes may match
    // bytes that are not variants, and firstMatch rejects those.
    if (a.targetCount > 0) {
        const __m128i y = _mm_or_si128(x, _mm_set1_epi8(char(a.anyOr)));
        __m128i eq = _mm_cmpeq_epi8(y, _mm_set1_epi8(char(a.targets[0])));
        for (int k = 1; k < a.targetCount; ++k)
            eq = _mm_or_si128(eq, _mm_cmpeq_epi8(y, _mm_set1_epi8(char(a.targets[size_t(k)]))));
        return eq;
    }
    __m128i eq = _mm_cmpeq_epi8(x, _mm_set1_epi8(char(a.bytes[0])));
    for (int k = 1; k < a.count; ++k)
        eq = _mm_or_si128(eq, _mm_cmpeq_epi8(x, _mm_set1_epi8(char(a.bytes[size_t(k)]))));
    return eq;
}

// The attribute lets this compile without AVX2 enabled for the whole build; only findAvx2 calls
// it, and it is only chosen when cpuHasAvx2 holds.
template<typename Anchor> __attribute__((target("avx2"))) __m256i equalAny32(__m256i x, const Anchor &a)
{
    if (a.targetCount > 0) {
        const __m256i y = _mm256_or_si256(x, _mm256_set1_epi8(char(a.anyOr)));
        __m256i eq = _mm256_cmpeq_epi8(y, _mm256_set1_epi8(char(a.targets[0])));
        for (int k = 1; k < a.targetCount; ++k)
            eq = _mm256_or_si256(eq, _mm256_cmpeq_epi8(y, _mm256_set1_epi8(char(a.targets[size_t(k)]))));
        return eq;
    }
    __m256i eq = _mm256_cmpeq_epi8(x, _mm256_set1_epi8(char(a.bytes[0])));
    for (int k = 1; k < a.count; ++k)
        eq = _mm256_or_si256(eq, _mm256_cmpeq_epi8(x, _mm256_set1_epi8(char(a.bytes[size_t(k)]))));
    return eq;
}

bool cpuHasAvx2()
{
    // The processor is queried once, on the first call.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

int FoldedFinder::commonness(unsigned char byte)
{
    return Commonness[byte];
}

FoldedFinder::FoldedFinder(const QByteArray &foldedNeedle, const Table &fold)
{
    prepare({Form{foldedNeedle, &fold}});
}

// An empty form list leaves an empty needle, so find returns nullptr, and the engine stays Scalar.
FoldedFinder::FoldedFinder(const std::vector<Form> &forms, const QByteArray *rankBy)
{
    if (!forms.empty())
        prepare(forms, rankBy);
}

void FoldedFinder::prepare(const std::vector<Form> &forms, const QByteArray *rankBy)
{
    m_needle = forms.front().needle;
    m_fold = forms.front().fold;
    // The first form is kept in m_needle/m_fold; only the rest go to m_more, whose emptiness
    // selects the single-form fast paths.
    m_more.assign(forms.begin() + 1, forms.end());
    const qsizetype m = m_needle.size();
    // An empty needle skips the skip table and the anchors; find rejects it before using either.
    if (m == 0)
        return;
    for (const Form &f : m_more)
        if (f.needle.size() != m)
            m_more.clear(); // forms of one length only; never happens for the pages
    const auto *n = reinterpret_cast<const uchar *>(m_needle.constData());

    // Horspool shifts by the folded byte, indexed by the raw byte: with
    // several forms, the shortest any of them allows.
    m_skip.fill(uchar(std::min<qsizetype>(m, 255)));
    for (const Form &f : forms) {
        std::array<qsizetype, 256> shiftFolded;
        shiftFolded.fill(m);
        const auto *fn = reinterpret_cast<const uchar *>(f.needle.constData());
        for (qsizetype i = 0; i + 1 < m; ++i)
            shiftFolded[fn[i]] = m - 1 - i;
        for (int b = 0; b < 256; ++b)
            m_skip[b] = std::min(m_skip[b], uchar(std::min<qsizetype>(shiftFolded[(*f.fold)[b]], 255)));
    }

    // Collects every raw byte that folds to the needle's byte at offset in any form. More than
    // MaxVariants returns false, which makes the whole needle scalar-only.
    auto anchorAt = [&](qsizetype offset, Anchor &a) {
        a.offset = offset;
        a.count = 0;
        for (int b = 0; b < 256; ++b) {
            bool variant = false;
            for (const Form &f : forms)
                variant = variant || (*f.fold)[b] == uchar(f.needle[offset]);
            if (!variant)
                continue;
            if (a.count == MaxVariants)
                return false;
            a.bytes[size_t(a.count++)] = uchar(b);
        }
        // The variants are every byte (x | orBits) == target takes when they
        // differ in k bits only and there are 2^k of them.
        uchar differ = 0;
        for (int k = 1; k < a.count; ++k)
            differ |= uchar(a.bytes[size_t(k)] ^ a.bytes[0]);
        // The count equals 2^k only when the variants are every combination of the k differing
        // bits, since they are distinct bytes from the same 2^k-element set. {0x41,0x61} gives
        // orBits 0x20 and target 0x61; a single variant gives orBits 0.
        if (a.count > 0 && a.count == 1 << std::popcount(unsigned(differ))) {
            a.oneCompare = true;
            a.orBits = differ;
            a.target = a.bytes[0] | differ;
            // The same as one target, for a search whose other anchor needs more.
            a.anyOr = differ;
            a.targets[0] = a.target;
            a.targetCount = 1;
            return true;
        }
        // Letters differ from their capitals in bit 5 in every page but for
        // half of CP866's: with that bit set, most pairs become one compare.
        for (const uchar anyOr : {uchar(0x20), uchar(0)}) {
            std::array<uchar, MaxVariants> t{};
            int count = 0;
            for (int k = 0; k < a.count; ++k) {
                const uchar v = a.bytes[size_t(k)] | anyOr;
                if (std::find(t.begin(), t.begin() + count, v) == t.begin() + count)
                    t[size_t(count++)] = v;
            }
            if (count <= int(a.targets.size())) {
                a.anyOr = anyOr;
                a.targetCount = count;
                std::copy(t.begin(), t.begin() + count, a.targets.begin());
                break;
            }
        }
        // An anchor byte that no raw byte folds to gives no variants; such a needle can never
        // match, and it is left to the scalar scan.
        return a.count > 0;
    };
    // The rarest letters; the other forms are the same letters in other
    // pages.
    if (rankBy && rankBy->size() == m)
        n = reinterpret_cast<const uchar *>(rankBy->constData());
    qsizetype first = 0;
    // The strict comparison keeps the earliest offset among equally rare bytes.
    for (qsizetype i = 1; i < m; ++i)
        if (commonness(n[i]) < commonness(n[first]))
            first = i;
    // For a one-byte needle, second stays equal to first.
    qsizetype second = first;
    for (qsizetype i = 0; i < m; ++i) {
        if (i == first)
            continue;
        // A different byte from the first anchor rules out more positions.
        const auto cost = [&](qsizetype k) { return commonness(n[k]) + (n[k] == n[first] ? 1000 : 0); };
        if (second == first || cost(i) < cost(second))
            second = i;
    }
    m_anchorOffsets = {first, second};
    // Both anchors must be describable, or useEngine keeps Scalar.
    m_vectorable = anchorAt(first, m_first) && anchorAt(second, m_second);
    // The best engine is picked by default; useEngine still falls back when the needle is not
    // vectorable.
    useEngine(availableEngines().back());
}

unsigned FoldedFinder::formsAt(const unsigned char *s) const
{
    const qsizetype m = m_needle.size();
    const auto matches = [s, m](const QByteArray &needle, const Table &fold) {
        const auto *n = reinterpret_cast<const uchar *>(needle.constData());
        for (qsizetype i = 0; i < m; ++i)
            if (fold[s[i]] != n[i])
                return false;
        return true;
    };
    // Form 0 sets bit 0 and m_more[k] sets bit k+1; s must have m readable bytes.
    unsigned forms = matches(m_needle, *m_fold) ? 1u : 0u;
    for (std::size_t k = 0; k < m_more.size(); ++k)
        if (matches(m_more[k].needle, *m_more[k].fold))
            forms |= 2u << k;
    return forms;
}

std::vector<FoldedFinder::Engine> FoldedFinder::availableEngines()
{
    // Scalar is always present and the list runs from worst to best, so back() is the best engine.
    std::vector<Engine> engines{Engine::Scalar};
#ifdef FOLDED_FINDER_X86
    engines.push_back(Engine::Sse2);
    if (cpuHasAvx2())
        engines.push_back(Engine::Avx2);
#endif
    return engines;
}

void FoldedFinder::useEngine(Engine e)
{
    const auto engines = availableEngines();
    const bool available = std::find(engines.begin(), engines.end(), e) != engines.end();
    m_engine = available && m_vectorable ? e : Engine::Scalar;
}

const unsigned char *FoldedFinder::find(const unsigned char *begin, const unsigned char *end) const
{
    // A buffer shorter than the needle holds no match and is never scanned.
    if (m_needle.isEmpty() || end - begin < m_needle.size())
        return nullptr;
    switch (m_engine) {
    case Engine::Avx2:
        return findAvx2(begin, end);
    case Engine::Sse2:
        return findSse2(begin, end);
    case Engine::Scalar:
        break;
    }
    return findScalar(begin, end);
}

const unsigned char *FoldedFinder::firstMatch(const unsigned char *p, unsigned candidates) const
{
    // Candidates are tried from the lowest bit up, clearing one bit each time with candidates &
    // (candidates - 1), so the first occurrence wins: 0b10100 tries p+2, then p+4.
    for (; candidates; candidates &= candidates - 1) {
        const uchar *s = p + std::countr_zero(candidates);
        if (matchesAt(s))
            return s;
    }
    return nullptr;
}

bool FoldedFinder::matchesAt(const unsigned char *s) const
{
    // With several forms, any form matching counts.
    if (!m_more.empty())
        return formsAt(s) != 0;
    const Table &fold = *m_fold;
    const auto *n = reinterpret_cast<const uchar *>(m_needle.constData());
    const qsizetype m = m_needle.size();
    for (qsizetype i = 0; i < m; ++i)
        if (fold[s[i]] != n[i])
            return false;
    return true;
}

const unsigned char *FoldedFinder::findScalar(const unsigned char *begin, const unsigned char *end) const
{
    if (!m_more.empty()) {
        // Shifted by the shortest any form allows, each place tried whole.
        const qsizetype m = m_needle.size();
        // p points at the window's last byte; the shift is looked up by that raw byte and is the
        // smallest any form allows.
        for (const uchar *p = begin + m - 1; p < end; p += m_skip[*p])
            if (matchesAt(p - (m - 1)))
                return p - (m - 1);
        return nullptr;
    }
    const Table &fold = *m_fold;
    const qsizetype m = m_needle.size();
    const auto *n = reinterpret_cast<const uchar *>(m_needle.constData());
    const uchar last = n[m - 1];
    const uchar *p = begin + m - 1;
    while (p < end) {
        const uchar c = *p;
        // The folded last byte is tested first, then the rest from the left; the shift always uses
        // the raw byte at p. For m=4, the first window ends at begin+3.
        if (fold[c] == last) {
            const uchar *s = p - (m - 1);
            qsizetype i = 0;
            while (i < m - 1 && fold[s[i]] == n[i])
                ++i;
            if (i == m - 1)
                return s;
        }
        p += m_skip[c];
    }
    return nullptr;
}

#ifdef FOLDED_FINDER_X86

const unsigned char *FoldedFinder::findSse2(const unsigned char *begin, const unsigned char *end) const
{
    const qsizetype m = m_needle.size();
    const uchar *p = begin;
    // When both anchors are oneCompare, each is tested with one OR and one compare per lane.
    if (m_first.oneCompare && m_second.oneCompare) {
        const __m128i or1 = _mm_set1_epi8(char(m_first.orBits));
        const __m128i want1 = _mm_set1_epi8(char(m_first.target));
        const __m128i or2 = _mm_set1_epi8(char(m_second.orBits));
        const __m128i want2 = _mm_set1_epi8(char(m_second.target));
        // Each load reads at most p+m-1+15, and lane 15's candidate needs m bytes from p+15; both
        // fit exactly when end-p is at least m-1+16. With m=5 and 30 bytes, only p=0 is a step,
        // and positions 16 to 25 are left for the final loop.
        for (; end - p >= m - 1 + 16; p += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + m_first.offset));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + m_second.offset));
            // Bit i is set where position p+i passes both anchors.
            const unsigned bits = unsigned(_mm_movemask_epi8(_mm_and_si128(
                _mm_cmpeq_epi8(_mm_or_si128(a, or1), want1), _mm_cmpeq_epi8(_mm_or_si128(b, or2), want2))));
            if (bits != 0) [[unlikely]] {
                if (const uchar *s = firstMatch(p, bits))
                    return s;
            }
        }
    }
    // Every candidate of a step starts a whole needle inside the buffer.
    for (; end - p >= m - 1 + 16; p += 16) {
        // After the loop above has run, this loop's condition is already false, and it adds
        // nothing.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + m_first.offset));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + m_second.offset));
        const unsigned bits =
            unsigned(_mm_movemask_epi8(_mm_and_si128(equalAny16(a, m_first), equalAny16(b, m_second))));
        if (bits != 0) [[unlikely]] {
            if (const uchar *s = firstMatch(p, bits))
                return s;
        }
    }
    // The remainder, shorter than one step, is checked position by position.
    for (; end - p >= m; ++p)
        if (matchesAt(p))
            return p;
    return nullptr;
}

__attribute__((target("avx2"))) const unsigned char *FoldedFinder::findAvx2(const unsigned char *begin,
                                                                            const unsigned char *end) const
{
    const qsizetype m = m_needle.size();
    const uchar *p = begin;
    if (m_first.oneCompare && m_second.oneCompare) {
        const __m256i or1 = _mm256_set1_epi8(char(m_first.orBits));
        const __m256i want1 = _mm256_set1_epi8(char(m_first.target));
        const __m256i or2 = _mm256_set1_epi8(char(m_second.orBits));
        const __m256i want2 = _mm256_set1_epi8(char(m_second.target));
        // Same bound as in the 16-wide scan, with 32 lanes; the 32-bit movemask fits in unsigned.
        for (; end - p >= m - 1 + 32; p += 32) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + m_first.offset));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + m_second.offset));
            const unsigned bits = unsigned(_mm256_movemask_epi8(_mm256_and_si256(
                _mm256_cmpeq_epi8(_mm256_or_si256(a, or1), want1), _mm256_cmpeq_epi8(_mm256_or_si256(b, or2), want2))));
            if (bits != 0) [[unlikely]] {
                if (const uchar *s = firstMatch(p, bits))
                    return s;
            }
        }
        // findSse2 picks its path again from the same anchor fields and finishes the remaining
        // bytes.
        return findSse2(p, end);
    }
    // oneCompare anchors also carry one target, so a oneCompare anchor paired with a targets
    // anchor comes here too.
    if (m_first.targetCount > 0 && m_second.targetCount > 0) {
        // Several forms: four compares an anchor, the targets repeated to
        // fill them, with every constant made once.
        const auto target = [](const Anchor &a, int k) {
            // Missing targets repeat the last one: with two targets the compares use t0, t1, t1,
            // t1, and the duplicates change nothing.
            return char(a.targets[size_t(std::min(k, a.targetCount - 1))]);
        };
        const __m256i t10 = _mm256_set1_epi8(target(m_first, 0)), t11 = _mm256_set1_epi8(target(m_first, 1));
        const __m256i t12 = _mm256_set1_epi8(target(m_first, 2)), t13 = _mm256_set1_epi8(target(m_first, 3));
        const __m256i t20 = _mm256_set1_epi8(target(m_second, 0)), t21 = _mm256_set1_epi8(target(m_second, 1));
        const __m256i t22 = _mm256_set1_epi8(target(m_second, 2)), t23 = _mm256_set1_epi8(target(m_second, 3));
        const __m256i or1 = _mm256_set1_epi8(char(m_first.anyOr));
        const __m256i or2 = _mm256_set1_epi8(char(m_second.anyOr));
        for (; end - p >= m - 1 + 32; p += 32) {
            const __m256i a =
                _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + m_first.offset)), or1);
            const __m256i b =
                _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + m_second.offset)), or2);
            const __m256i ea = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(a, t10), _mm256_cmpeq_epi8(a, t11)),
                                               _mm256_or_si256(_mm256_cmpeq_epi8(a, t12), _mm256_cmpeq_epi8(a, t13)));
            const __m256i eb = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(b, t20), _mm256_cmpeq_epi8(b, t21)),
                                               _mm256_or_si256(_mm256_cmpeq_epi8(b, t22), _mm256_cmpeq_epi8(b, t23)));
            const unsigned bits = unsigned(_mm256_movemask_epi8(_mm256_and_si256(ea, eb)));
            if (bits != 0) [[unlikely]] {
                if (const uchar *s = firstMatch(p, bits))
                    return s;
            }
        }
        return findSse2(p, end);
    }
    // At least one anchor has no targets, so that anchor's raw variant bytes are compared one by
    // one.
    for (; end - p >= m - 1 + 32; p += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + m_first.offset));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + m_second.offset));
        unsigned bits =
            unsigned(_mm256_movemask_epi8(_mm256_and_si256(equalAny32(a, m_first), equalAny32(b, m_second))));
        if (bits != 0) [[unlikely]] {
            if (const uchar *s = firstMatch(p, bits))
                return s;
        }
    }
    // The rest is shorter than one step: the 16-wide scan finishes it.
    return findSse2(p, end);
}

#else

// Without x86 intrinsics, availableEngines lists only Scalar, so these bodies are never chosen;
// they only let find compile.
const unsigned char *FoldedFinder::findSse2(const unsigned char *begin, const unsigned char *end) const
{
    return findScalar(begin, end);
}

const unsigned char *FoldedFinder::findAvx2(const unsigned char *begin, const unsigned char *end) const
{
    return findScalar(begin, end);
}

#endif
