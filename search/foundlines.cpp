/*
 * Keeps found lines as bytes packed into large shared blocks, with one small entry per line whose
 * 64-bit place holds its block index, its offset there, a UTF-8 bit and an 8-bit code page. A line
 * has no stored length: it ends where the next entry of the same block starts, or at the block's
 * used mark, so every append must go through append() or takeLine() in order. Long lines are
 * adopted whole into a block of their own. Truncation rolls the blocks, tags and byte count back
 * together, and PhraseMarks finds the phrase again when a line is drawn.
 */
#include "search/foundlines.h"

#include "platform/os/codepage.h"
#include "platform/os/unicodetext.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype BlockSize = qsizetype(1) << 20;
constexpr quint64 TextBit = quint64(1) << 63;
// An 8-bit line's code page, in the two bits below.
constexpr int PageShift = 61;
constexpr quint64 PageBits = quint64(3) << PageShift;
constexpr quint64 OffsetMask = 0xffffffffu;

std::size_t blockOf(quint64 place)
{
    // The text and page bits are cleared before shifting, so the index comes from bits 32 to 60;
    // for example, block 2, offset 5, UTF-8 gives place (2<<32)|5|TextBit, and blockOf returns 2.
    return std::size_t((place & ~(TextBit | PageBits)) >> 32);
}

} // namespace

FoundLines::FoundLines() = default;
FoundLines::~FoundLines() = default;

void FoundLines::append(const char *data, qsizetype size, bool text, qint64 lineNumber, CodePage page)
{
    // Memory running out at any step leaves the lines as they were.
    if (m_blocks.empty() || !m_blocks.back().data || m_blocks.back().size - m_blocks.back().used < size) {
        // A line longer than a block gets a block of its own.
        const qsizetype want = std::max(size, BlockSize);
        Block fresh;
        // The bytes are left uninitialised because nothing past a block's used mark is ever read.
        fresh.data = std::make_unique_for_overwrite<char[]>(size_t(want));
        fresh.begin = fresh.data.get();
        fresh.size = want;
        m_blocks.push_back(std::move(fresh));
    }
    Block &b = m_blocks.back();
    // The offset is the block's used mark before the copy, so the line begins where the previous
    // one ended: with 40 bytes used in block 0, the place's low bits are 40.
    m_lines.push_back(Entry{(quint64(m_blocks.size() - 1) << 32) | quint64(b.used) | (text ? TextBit : 0)
                                | (quint64(page) << PageShift),
                            lineNumber});
    if (size > 0)
        std::memcpy(b.data.get() + b.used, data, size_t(size));
    // Moving the used mark after the copy makes it this line's end until a next line in the block
    // supplies one.
    b.used += size;
    m_textBytes += size;
}

void FoundLines::appendBytes(QByteArrayView line, qint64 lineNumber, CodePage page)
{
    append(line.data(), line.size(), false, lineNumber, page);
}

void FoundLines::appendUtf8(QByteArrayView line, qint64 lineNumber)
{
    append(line.data(), line.size(), true, lineNumber, CodePage::Windows1251);
}

void FoundLines::takeLine(QByteArray &&line, bool utf8, qint64 lineNumber, CodePage page)
{
    const qsizetype size = line.size();
    // A line shorter than a block is copied like any other. A longer one becomes a block with no
    // data, so the next append() always opens a fresh block after it.
    if (size < BlockSize) {
        append(line.constData(), size, utf8, lineNumber, page);
        return;
    }
    m_blocks.emplace_back();
    // If the entry cannot be stored, the empty block is removed again, so each block stays
    // reachable from some entry.
    try {
        m_lines.push_back(Entry{
            (quint64(m_blocks.size() - 1) << 32) | (utf8 ? TextBit : 0) | (quint64(page) << PageShift), lineNumber});
    } catch (...) {
        m_blocks.pop_back();
        throw;
    }
    Block &b = m_blocks.back();
    b.taken = std::move(line);
    b.begin = b.taken.constData();
    // Marking the taken block full makes lineBytes() end the line at its last byte.
    b.size = b.used = size;
    m_textBytes += size;
}

void FoundLines::appendText(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    // Text lines get number 0, which marks() uses to leave names and blank lines unmarked.
    append(utf8.constData(), utf8.size(), true, 0, CodePage::Windows1251);
}

FoundLines::CodePage FoundLines::pageOf(qsizetype index) const
{
    return CodePage((m_lines[size_t(index)].place & PageBits) >> PageShift);
}

QByteArrayView FoundLines::lineBytes(qsizetype index, bool *text) const
{
    const quint64 entry = m_lines[size_t(index)].place;
    const size_t block = blockOf(entry);
    const qsizetype begin = qsizetype(entry & OffsetMask);
    qsizetype end = m_blocks[block].used;
    if (size_t(index) + 1 < m_lines.size()) {
        const quint64 next = m_lines[size_t(index) + 1].place;
        if (blockOf(next) == block)
            end = qsizetype(next & OffsetMask);
    }
    if (text)
        *text = entry & TextBit;
    return QByteArrayView(m_blocks[block].begin + begin, end - begin);
}

QString FoundLines::line(qsizetype index) const
{
    bool text = false;
    const QByteArrayView bytes = lineBytes(index, &text);
    return text ? QString::fromUtf8(bytes) : platform::codepage::decode(pageOf(index), bytes);
}

// Every byte of an 8-bit page is one UTF-16 unit, so a line read from a file is
// measured and cut without decoding it; kept UTF-8 is valid, so each byte
// but a continuation starts a unit, and a four-byte lead two.
qsizetype FoundLines::lineLength(qsizetype index) const
{
    bool text = false;
    const QByteArrayView bytes = lineBytes(index, &text);
    if (!text)
        return bytes.size();
    qsizetype units = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // For example, F0 9F 98 80 counts one unit for the lead byte plus one more for being at
        // least F0, which makes the two units of a surrogate pair.
        units += (b & 0xC0) != 0x80;
        units += b >= 0xF0;
    }
    return units;
}

QString FoundLines::linePrefix(qsizetype index, qsizetype maxLength) const
{
    bool text = false;
    const QByteArrayView bytes = lineBytes(index, &text);
    if (text) {
        // No unit takes more than three bytes: a long line is decoded only
        // as far as the prefix reaches.
        const qsizetype enough = maxLength >= bytes.size() / 3 ? bytes.size() : 3 * maxLength + 3;
        return QString::fromUtf8(bytes.first(std::min(bytes.size(), enough))).left(maxLength);
    }
    // An 8-bit byte is one unit, so the first maxLength bytes are exactly enough.
    return platform::codepage::decode(pageOf(index), bytes.first(std::min(bytes.size(), maxLength)));
}

void FoundLines::truncate(qsizetype count)
{
    if (count >= lineCount())
        return;
    if (count <= 0) {
        clear();
        return;
    }
    // The first dropped line's offset is where its block is cut. Later blocks are released, and
    // their used bytes come off textBytes.
    const quint64 entry = m_lines[size_t(count)].place;
    const size_t block = blockOf(entry);
    const qsizetype cut = qsizetype(entry & OffsetMask);
    for (size_t b = block + 1; b < m_blocks.size(); ++b)
        m_textBytes -= m_blocks[b].used;
    m_textBytes -= m_blocks[block].used - cut;
    m_blocks.resize(block + 1);
    m_blocks[block].used = cut;
    // Tags on dropped lines go too; the tags are sorted, so they sit at the back.
    while (!m_tags.empty() && m_tags.back().first >= count)
        m_tags.pop_back();
    // A taken line's block holds nothing else.
    if (!m_blocks[block].data)
        m_blocks.pop_back();
    // A taken line always sits at offset 0, so cutting at it empties its block, which is then
    // dropped as well.
    m_lines.resize(size_t(count));
}

void FoundLines::setTag(qsizetype index, const QString &tag)
{
    // A tag for the last tagged index replaces it and a later index is appended. An earlier index
    // is ignored, which keeps the list sorted for lineTag().
    if (!m_tags.empty() && m_tags.back().first == index)
        m_tags.back().second = tag;
    else if (m_tags.empty() || m_tags.back().first < index)
        m_tags.emplace_back(index, tag);
}

QString FoundLines::lineTag(qsizetype index) const
{
    // A binary search by index; an untagged line yields an empty string.
    const auto it = std::lower_bound(m_tags.begin(), m_tags.end(), index,
                                     [](const std::pair<qsizetype, QString> &t, qsizetype i) { return t.first < i; });
    return it != m_tags.end() && it->first == index ? it->second : QString();
}

void FoundLines::clear()
{
    m_tags.clear();
    // Swapping with an empty deque and shrinking the vector give their storage back instead of
    // only emptying them.
    std::deque<Entry>().swap(m_lines);
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_textBytes = 0;
}

void FoundLines::setPhrase(const QString &loweredPhrase)
{
    m_marks.setPhrase(loweredPhrase);
}

QList<std::pair<qsizetype, qsizetype>> FoundLines::marks(qsizetype index, QStringView text) const
{
    // Names and blank lines have number 0 and get no marks.
    if (m_lines[size_t(index)].number == 0)
        return {};
    return m_marks.in(text, m_lines[size_t(index)].place & TextBit);
}

void PhraseMarks::setPhrase(const QString &loweredPhrase)
{
    m_lowered = loweredPhrase;
    m_folded = platform::unicode::folded(loweredPhrase);
}

// Lower-casing keeps every Windows-1251 character one unit and simple
// folding keeps every character in its plane, so places in the changed text
// are places in the text shown.
QList<std::pair<qsizetype, qsizetype>> PhraseMarks::in(QStringView text, bool utf8) const
{
    QList<std::pair<qsizetype, qsizetype>> out;
    if (m_lowered.isEmpty())
        return out;
    const QString &phrase = utf8 ? m_folded : m_lowered;
    const QString changed = utf8 ? platform::unicode::folded(text) : text.toString().toLower();
    // A change in length would shift places away from the text shown, so no marks are given then.
    if (changed.size() != text.size())
        return out;
    // The search resumes after each match, so matches never overlap: "aa" in "aaa" is marked once,
    // at 0.
    for (qsizetype at = changed.indexOf(phrase); at >= 0; at = changed.indexOf(phrase, at + phrase.size()))
        out.append({at, phrase.size()});
    return out;
}
