#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// Finds a byte string in a buffer with every byte first mapped through a
// folding table (the case-blind search of the phrase matcher). The needle is
// given already folded. Where the processor has vector instructions, two
// anchor bytes of the needle are tested 16 or 32 positions at a time and only
// the candidates are compared in full; elsewhere a Horspool scan does the work.
class FoldedFinder
{
public:
    using Table = std::array<unsigned char, 256>;

    enum class Engine { Scalar, Sse2, Avx2 };

    FoldedFinder() = default;
    // An empty needle finds nothing.
    FoldedFinder(const QByteArray &foldedNeedle, const Table &fold);
    // Several forms of one phrase, each folded by its own table and all of
    // one length (the phrase in several 8-bit pages): one pass finds the
    // first place any of them is at.
    struct Form
    {
        QByteArray needle;
        const Table *fold = nullptr;
    };
    // The anchors are the rarest letters of rankBy when given (the phrase
    // in Windows-1251, whose letters' frequencies the ranking knows), else
    // of the first form.
    explicit FoldedFinder(const std::vector<Form> &forms, const QByteArray *rankBy = nullptr);
    // The forms at s (bit i for form i), s at least the needles' length
    // before the end.
    unsigned formsAt(const unsigned char *s) const;

    // First occurrence in [begin, end), or nullptr.
    const unsigned char *find(const unsigned char *begin, const unsigned char *end) const;

    Engine engine() const { return m_engine; }
    // How common a (lowered Windows-1251) byte is in text, 0 for rare.
    static int commonness(unsigned char byte);
    // Offsets of the rarest and the second rarest needle byte.
    std::pair<qsizetype, qsizetype> anchorOffsets() const { return m_anchorOffsets; }
    // Engines this build and processor can run, the best last; tests hold
    // each against the others.
    static std::vector<Engine> availableEngines();
    // For those tests: falls back to Scalar when the engine is not available
    // or the needle does not suit it.
    void useEngine(Engine e);

private:
    const unsigned char *findScalar(const unsigned char *begin, const unsigned char *end) const;
    const unsigned char *findSse2(const unsigned char *begin, const unsigned char *end) const;
    const unsigned char *findAvx2(const unsigned char *begin, const unsigned char *end) const;
    bool matchesAt(const unsigned char *s) const;
    // The first of the candidate positions p + i (bit i set) that matches.
    const unsigned char *firstMatch(const unsigned char *p, unsigned candidates) const;

    // Raw bytes that fold to the anchor's byte (in any form); vector engines
    // compare against each, so a needle whose anchors have more than this
    // many falls back.
    static constexpr int MaxVariants = 6;
    struct Anchor
    {
        qsizetype offset = 0;
        int count = 0;
        std::array<unsigned char, MaxVariants> bytes{};
        // One compare tells the anchor when its variants are one byte, or
        // two that differ in one bit (letter case: 0x20 in ASCII and most of
        // Windows-1251, 0x10 for "Ё", the lead bytes D0 and D1 of UTF-8
        // Cyrillic), or every combination of a few bits: (x | orBits) == target.
        bool oneCompare = false;
        unsigned char orBits = 0;
        unsigned char target = 0;
        // Otherwise the variants are among the bytes whose (x | anyOr) is
        // one of targets: with several forms, fewer compares than bytes.
        int targetCount = 0;
        unsigned char anyOr = 0;
        std::array<unsigned char, 4> targets{};
    };
    void prepare(const std::vector<Form> &forms, const QByteArray *rankBy = nullptr);

    QByteArray m_needle;
    const Table *m_fold = nullptr;
    // The forms beyond the first (m_needle, m_fold).
    std::vector<Form> m_more;
    std::array<unsigned char, 256> m_skip{};
    Anchor m_first, m_second;
    std::pair<qsizetype, qsizetype> m_anchorOffsets{0, 0};
    bool m_vectorable = false;
    Engine m_engine = Engine::Scalar;
};
