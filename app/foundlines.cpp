/*
 * Stores lines compactly, as UTF-8 text or as raw 8-bit bytes. Bytes are packed into large blocks,
 * and each line is one 64-bit entry: the block index in bits 32–62, the byte offset in the low 32
 * bits, and the top bit set for text. A line's end is not stored; it comes from the next entry or
 * from the block's used count. truncate drops trailing lines and their bytes, clear frees
 * everything, and m_textBytes tracks the bytes held.
 */
#include "app/foundlines.h"

#include "platform/os/ansi.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace {

// 1,048,576 bytes per block; lines are packed one after another with no separator.
constexpr qsizetype BlockSize = qsizetype(1) << 20;
constexpr quint64 TextBit = quint64(1) << 63;
constexpr quint64 OffsetMask = 0xffffffffu;

} // namespace

FoundLines::FoundLines() = default;
FoundLines::~FoundLines() = default;

void FoundLines::append(const char *data, qsizetype size, bool text)
{
    // When the line does not fit in what is left, a new block opens and the old block's free bytes
    // stay unused: with 10 bytes free, a 20-byte line starts the next block at offset 0.
    if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < size) {
        // A line longer than a block gets a block of its own.
        const qsizetype want = std::max(size, BlockSize);
        // Storage is left uninitialised; only bytes below used are ever read.
        m_blocks.push_back(Block{std::make_unique_for_overwrite<char[]>(size_t(want)), want, 0});
    }
    Block &b = m_blocks.back();
    // A text line at offset 100 of the third block (index 2) gives (2 << 32) | 100 | TextBit.
    const quint64 entry = (quint64(m_blocks.size() - 1) << 32) | quint64(b.used) | (text ? TextBit : 0);
    m_lines.push_back(entry);
    // An empty line still gets an entry, so it starts and ends at the same offset.
    if (size > 0)
        std::memcpy(b.data.get() + b.used, data, size_t(size));
    b.used += size;
    m_textBytes += size;
}

void FoundLines::appendBytes(QByteArrayView line)
{
    append(line.data(), line.size(), false);
}

void FoundLines::appendUtf8(QByteArrayView line)
{
    append(line.data(), line.size(), true);
}

void FoundLines::appendText(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    append(utf8.constData(), utf8.size(), true);
}

QByteArrayView FoundLines::lineBytes(qsizetype index, bool *text) const
{
    const quint64 entry = m_lines[size_t(index)];
    // TextBit is masked off before the shift, or it would land in the block index.
    const size_t block = size_t((entry & ~TextBit) >> 32);
    const qsizetype begin = qsizetype(entry & OffsetMask);
    qsizetype end = m_blocks[block].used;
    if (size_t(index) + 1 < m_lines.size()) {
        const quint64 next = m_lines[size_t(index) + 1];
        if (size_t((next & ~TextBit) >> 32) == block)
            end = qsizetype(next & OffsetMask);
    }
    if (text)
        *text = entry & TextBit;
    return QByteArrayView(m_blocks[block].data.get() + begin, end - begin);
}

QString FoundLines::line(qsizetype index) const
{
    bool text = false;
    const QByteArrayView bytes = lineBytes(index, &text);
    return text ? QString::fromUtf8(bytes) : platform::ansi::decode(bytes);
}

// Every Windows-1251 byte is one UTF-16 unit, so a line read from a file is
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
        // "é" (C3 A9) counts 1; the four-byte sequence F0 9F 98 80 counts 2, because its lead adds
        // the second unit of a surrogate pair.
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
    return platform::ansi::decode(bytes.first(std::min(bytes.size(), maxLength)));
}

void FoundLines::truncate(qsizetype count)
{
    if (count >= lineCount())
        return;
    if (count <= 0) {
        clear();
        return;
    }
    // The first dropped line's entry marks the cut: later blocks go whole and their used bytes
    // leave m_textBytes, then the block holding the cut is shortened to that offset.
    const quint64 entry = m_lines[size_t(count)];
    const size_t block = size_t((entry & ~TextBit) >> 32);
    const qsizetype cut = qsizetype(entry & OffsetMask);
    for (size_t b = block + 1; b < m_blocks.size(); ++b)
        m_textBytes -= m_blocks[b].used;
    m_textBytes -= m_blocks[block].used - cut;
    m_blocks.resize(block + 1);
    m_blocks[block].used = cut;
    m_lines.resize(size_t(count));
}

void FoundLines::clear()
{
    // Swapping with an empty deque releases its storage, which clear() need not do.
    std::deque<quint64>().swap(m_lines);
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_textBytes = 0;
}
