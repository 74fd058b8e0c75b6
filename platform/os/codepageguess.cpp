#include "platform/os/codepageguess.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

namespace platform::codepage {

namespace {

// How much more often than by chance each pair of lower-case letters follows
// in Russian (а..я, ё as е), as log2 of the ratio, cut to -6..6: counted over
// the Russian messages of a desktop system's programs.
constexpr std::int8_t PairWeight[32][32] = {
    {-4, 1, 2, 0, 1, 2, 0, 3, -3, 2, 2, 3, 2, 4, -5, 1, 2, 2, 3, -2, -3, -1, 1, 1, -1, -1, -6, -6, -6, -6, 0, 2}, // а
    {1, -6, -6, -6, -4, 0,  -6, -5, 0,  -6, 0,  1, -6, -1, 1,  -6,
     1, -3, -6, 1,  -6, -2, -2, -6, -6, -1, -1, 1, -6, -6, -6, -4}, // б
    {3, -6, -1, -6, -3, 3,  -6, -5, 2,  -6, 1,  1, -1, 1,  3,  -2,
     0, 0,  -1, 0,  -6, -2, -6, -6, -3, -4, -6, 2, -4, -6, -6, -3}, // в
    {0, -6, -5, -3, -2, -1, -6, -6, 0,  -6, -6, -1, -3, -1, 2,  -6,
     1, -5, -6, 0,  -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6}, // г
    {3, -6, -1, -4, 0,  3,  -1, -4, 2,  -6, -1, 2,  -3, 1,  2,  -1,
     0, -1, -5, 1,  -6, -4, -5, -4, -4, -6, -6, -1, -5, -6, -6, -3}, // д
    {-2, -1, 1, 1, 2, 0, 1, 0, -1, 1, 2, 3, 2, 4, 0, 0, 4, 3, 3, -3, -3, -2, -1, 0, -1, 0, -6, -6, -6, -6, -4, -4}, // е
    {0,  -4, -6, -6, 0,  2,  -6, -6, 1,  -6, -3, -6, -6, 1,  -5, -6,
     -6, -5, -6, -3, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6}, // ж
    {3,  -3, 0,  -6, 1,  -2, -6, -6, 0,  -6, -2, -3, 1,  1,  2,  -6,
     -2, -4, -6, 0,  -6, -6, -5, -6, -6, -6, -6, 0,  -6, -6, -6, -1},                                          // з
    {0, 1, 1, 0, 1, 3, -3, 2, 2, 2, 2, 1, 3, 2, -1, 0, 2, 3, 3, -6, 0, 0, 1, 1, -1, -4, -6, -6, -6, -6, 0, 3}, // и
    {-6, -6, -6, -6, -1, -4, -6, -6, -6, -6, -2, 2,  -4, -2, -3, -6,
     -5, 0,  0,  -6, -6, -6, -6, -4, -5, -6, -6, -6, -6, -6, -6, -6}, // й
    {4, -5, -3, -6, -6, 1,  -4, -6, 2,  -6, -5, 1,  -6, -1, 3,  -6,
     1, 1,  1,  1,  -6, -5, 0,  -6, -6, -6, -6, -6, -6, -3, -6, -6}, // к
    {2,  -1, -6, -3, -5, 3,  0,  -6, 3,  -6, -1, -2, -5, 0,  3, -6,
     -6, -2, -5, 0,  -6, -6, -6, -1, -6, -6, -6, -1, 3,  -6, 1, 2}, // л
    {2,  -2, 0,  -6, -6, 3,  -6, -6, 1,  -6, -3, -4, 0,  -1, 2,  -1,
     -6, -3, -6, -1, -6, -6, -6, -6, -6, -6, -6, 1,  -6, -6, -6, 1}, // м
    {3,  -6, -3, -1, 1,  4,  -6, -2, 4,  -6, 0,  -6, -6, 2,  4,  -6,
     -6, 1,  2,  1,  -1, -4, -2, -3, -5, -6, -6, 3,  -1, -6, -2, 0},                                               // н
    {-5, 2, 4, 2, 3, 1, 2, 1, -1, 2, 2, 3, 2, 2, 0, 2, 3, 3, 2, -4, -4, -2, -1, 1, 1, -3, -6, -6, -6, -4, -6, -1}, // о
    {2, -6, -6, -6, -6, 2,  -6, -6, 1,  -6, -2, -1, -6, -3, 4,  -1,
     3, -3, -3, 1,  -6, -6, -3, -6, -6, -6, -6, -2, -4, -6, -6, -3}, // п
    {4,  -4, 0, -1, -3, 4,  1,  -5, 2,  -6, -1, -3, 0,  1,  3,  -3,
     -1, 0,  0, 2,  -4, -1, -5, -5, -1, -6, -6, 1,  -4, -6, -6, -1}, // р
    {1,  -1, -1, -4, -3, 1,  -3, -6, 2,  -6, 2,  2, -1, -1, 2,  2,
     -1, 1,  4,  1,  -5, -2, -4, -2, -2, -6, -6, 0, 1,  -6, -6, 2}, // с
    {3, -4, 2,  -6, -4, 3,  -6, -5, 3,  -6, 1,  -2, -2, 1,  3,  -3,
     3, 2,  -5, 0,  -5, -6, -6, -2, -6, -6, -6, 0,  4,  -6, -6, -4}, // т
    {-2, -1, -2, -1, 2,  1,  0,  -1, -5, -2, 1,  0,  1,  0,  -6, 1,
     0,  2,  1,  -6, -2, -4, -6, 0,  -3, 0,  -6, -6, -6, -4, 1,  -5}, // у
    {2,  -6, -6, -6, -6, -2, -6, -6, 0,  -6, -6, -2, -6, -6, 0,  -6,
     -2, -6, -3, -1, -3, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6}, // ф
    {-2, -6, -3, -6, -6, -2, -6, -6, -1, -6, -6, -6, -6, -3, 1,  -6,
     -1, -4, -6, -4, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6}, // х
    {-1, -6, -2, -6, -6, 0,  -6, -6, 2,  -6, -3, -6, -6, -6, -3, -4,
     -6, -6, -6, -3, -6, -6, -6, -6, -6, -6, -6, -1, -6, -6, -6, -6}, // ц
    {1,  -6, -6, -6, -6, 2,  -6, -6, 1,  -6, -1, -4, -6, 0,  -3, -6,
     -6, -6, 0,  -4, -6, -6, -6, -6, -6, -6, -6, -6, -4, -6, -6, -6}, // ч
    {-1, -6, -5, -6, -6, 0,  -6, -6, 1,  -6, -1, -3, -6, -2, -3, -6,
     -3, -4, -4, -4, -6, -6, -6, -6, -6, -6, -6, -6, -5, -6, -6, -6}, // ш
    {-1, -6, -6, -6, -6, 2,  -6, -6, 0,  -6, -6, -6, -6, -6, -6, -6,
     -6, -6, -6, -4, -6, -6, -6, -6, -6, -6, -6, -6, -3, -6, -6, -6}, // щ
    {-6, -6, -6, -6, -6, -1, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6,
     -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -4}, // ъ
    {-6, -1, 1, -5, -2, 1, -5, -2, -6, 2,  -1, 0,  0,  -6, -6, -1,
     -1, -2, 1, -6, -6, 1, -6, -2, -2, -6, -6, -6, -6, -6, -6, -6}, // ы
    {-6, -6, -6, -6, -6, -4, -6, 2,  -6, -6, 0,  -6, -4, 1,  -5, -6,
     -6, 0,  -1, -6, -6, -6, -3, -6, -1, -6, -6, -6, -6, -6, -2, -3}, // ь
    {-6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -2, 0,  -5, -4, -6, -6,
     -5, -4, 0,  -6, -4, -6, -6, -6, -3, -6, -6, -6, -6, -6, -6, -6}, // э
    {-6, -4, -6, -6, -6, -6, -4, -6, -6, -6, -6, -6, -6, -5, -6, -6,
     -4, -6, 0,  -6, -6, -6, -6, 1,  -6, 0,  -6, -6, -6, -6, -5, -6}, // ю
    {-6, -6, -1, -6, -2, 0,  -6, -1, -6, -6, -6, -5, -2, -1, -6, -6,
     -3, -4, 0,  -6, -6, -3, -3, -4, -6, -3, -6, -6, -6, -6, -2, -2}, // я
};

// Scores: a lower-case letter, a capital right after a lower-case letter
// ("мИр" is no Russian word), and a byte that is neither letter nor the
// punctuation Russian text uses (box drawing, accents and signs that a
// wrong page makes of letters).
constexpr int LowerBonus = 1;
constexpr int MixedCasePenalty = 6;
constexpr int StrangePenalty = 4;
// Bytes beyond ASCII looked at, at most: some hundreds of letters settle
// any text, and a file with a hit pays no more than that.
constexpr int SampleBytes = 1024;
// A guess is sure with this many letters and this lead over the next page.
constexpr int SureLetters = 6;
constexpr int SureLead = 8;

enum : std::uint8_t { Other = 0xFF, Strange = 0xFE, Upper = 0x40 };

// What each byte is in a page: a letter's index (with Upper for a capital),
// Strange, or Other (ASCII and the punctuation Russian text uses).
struct Classes
{
    std::array<std::array<std::uint8_t, 256>, Count> of{};
    Classes()
    {
        for (const CodePage page : All) {
            auto &t = of[std::size_t(page)];
            for (int b = 0; b < 256; ++b) {
                const char16_t u = toUnicode(page, static_cast<unsigned char>(b));
                char16_t lower = QChar::toLower(u);
                if (lower == 0x0451) // ё counts as е
                    lower = 0x0435;
                if (b < 0x80)
                    t[std::size_t(b)] = Other;
                else if (lower >= 0x0430 && lower <= 0x044F)
                    t[std::size_t(b)] = std::uint8_t((lower - 0x0430) | (lower != u ? Upper : 0));
                else if (u == 0x00AB || u == 0x00BB || u == 0x2014 || u == 0x2013 || u == 0x2026 || u == 0x2116
                         || u == 0x00A0 || u == 0x00B0 || u == 0x201E || u == 0x201C || u == 0x201D || u == 0x2018
                         || u == 0x2019 || u == 0x2022)
                    t[std::size_t(b)] = Other;
                else
                    t[std::size_t(b)] = Strange;
            }
        }
    }
};

const Classes &classes()
{
    static const Classes c;
    return c;
}

} // namespace

void RussianGuess::add(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    const auto &of = classes().of;
    // All three pages in one pass; the state of each is what came before.
    std::array<int, Count> prev{-1, -1, -1};
    std::array<bool, Count> prevLower{};
    for (qsizetype i = 0; i < n && m_seen < SampleBytes; ++i) {
        if (p[i] < 0x80) {
            prev = {-1, -1, -1};
            prevLower = {};
            continue;
        }
        ++m_seen;
        for (std::size_t page = 0; page < std::size_t(Count); ++page) {
            const std::uint8_t c = of[page][p[i]];
            if (c == Other || c == Strange) {
                m_score[page] -= c == Strange ? StrangePenalty : 0;
                prev[page] = -1;
                prevLower[page] = false;
                continue;
            }
            ++m_letters[page];
            const int letter = c & ~Upper;
            const bool upper = c & Upper;
            if (prev[page] >= 0)
                m_score[page] += PairWeight[prev[page]][letter];
            if (upper && prevLower[page])
                m_score[page] -= MixedCasePenalty;
            if (!upper)
                m_score[page] += LowerBonus;
            prev[page] = letter;
            prevLower[page] = !upper;
        }
    }
}

bool RussianGuess::full() const
{
    return m_seen >= SampleBytes;
}

Guess RussianGuess::guess() const
{
    Guess g;
    int best = 0;
    for (int i = 1; i < Count; ++i)
        if (m_score[std::size_t(i)] > m_score[std::size_t(best)])
            best = i;
    if (m_letters[std::size_t(best)] == 0)
        return g;
    int lead = INT_MAX;
    for (int i = 0; i < Count; ++i)
        if (i != best)
            lead = std::min(lead, m_score[std::size_t(best)] - m_score[std::size_t(i)]);
    g.page = All[std::size_t(best)];
    g.sure = m_letters[std::size_t(best)] >= SureLetters && lead >= SureLead;
    return g;
}

} // namespace platform::codepage
