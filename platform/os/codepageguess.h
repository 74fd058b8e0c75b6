#pragma once

#include "platform/os/codepage.h"

#include <QByteArrayView>

#include <array>

namespace platform::codepage {

// Which 8-bit code page Russian text is in, judged from the text alone: in
// each page the lower-case letters lie elsewhere, Russian is written mostly
// in lower case, and its letter pairs read as Russian only in the right
// page. Letters and pairs are scored in each page; the best wins.
struct Guess
{
    CodePage page = CodePage::Windows1251;
    // The text held enough Cyrillic letters and the best page won clearly.
    bool sure = false;
};

// The scores of text taken piece by piece (lines, say): pieces hold 8-bit
// text only, the caller leaves UTF-8 lines out. Only the first few thousand
// bytes beyond ASCII count. With no Cyrillic letter the
// guess is Windows-1251, unsure.
class RussianGuess
{
public:
    void add(QByteArrayView bytes);
    // Whether more text would change nothing.
    bool full() const;
    Guess guess() const;

private:
    std::array<int, Count> m_score{};
    std::array<int, Count> m_letters{};
    int m_seen = 0;
};

inline Guess guessRussian(QByteArrayView bytes)
{
    RussianGuess g;
    g.add(bytes);
    return g.guess();
}

} // namespace platform::codepage
