#include "app/phrasematcher.h"

#include "platform/os/ansi.h"

#include <algorithm>
#include <cstring>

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
    qint64 startBlock = 0;
    qint64 startIndex = 0;
    qint64 lastBlock = 0;
    qint64 lastLength = 0;
};

const std::array<unsigned char, 256> &PhraseMatcher::lowerTable()
{
    static const std::array<uchar, 256> table = buildLowerTable();
    return table;
}

PhraseMatcher::PhraseMatcher(const QString &loweredPhrase)
{
    m_canMatch = !loweredPhrase.isEmpty();
    for (QChar ch : loweredPhrase) {
        uchar b = 0;
        if (!m_canMatch || !platform::ansi::fromUnicode(ch.unicode(), b) || b == 0 || b == '\r' || b == '\n') {
            m_canMatch = false;
            break;
        }
        m_needle.append(char(b));
    }
    if (!m_canMatch) {
        m_needle.clear();
        return;
    }
    m_finder = FoldedFinder(m_needle, lowerTable());
}

PhraseMatcher::~PhraseMatcher() = default;

const unsigned char *PhraseMatcher::find(const unsigned char *begin, const unsigned char *end) const
{
    return m_finder.find(begin, end);
}

bool PhraseMatcher::matchFile(const QByteArray &nativeName, const LineSink &sink)
{
    return matchFile(
        nativeName, [&](QByteArrayView line) { return sink(platform::ansi::decode(line)); }, BlockHook());
}

bool PhraseMatcher::matchFile(const QByteArray &nativeName, const ByteSink &sink, const BlockHook &afterBlock)
{
    if (!m_reader.openListed(nativeName))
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
    const qsizetype m = m_needle.size();
    Scan s;
    // Emptied, never freed: its storage serves every file.
    QByteArray &tail = m_tail;
    tail.resize(0);
    auto keepTail = [&](const uchar *c, qsizetype from, qsizetype to) {
        const qsizetype want = m - 1;
        if (to - from >= want) {
            tail.resize(want);
            std::memcpy(tail.data(), c + to - want, size_t(want));
        } else {
            tail.append(reinterpret_cast<const char *>(c + from), to - from);
            if (tail.size() > want)
                tail.remove(0, tail.size() - want);
        }
    };
    auto openLine = [&](qint64 block, qsizetype index, bool matched) {
        s.lineOpen = true;
        s.lineMatched = matched;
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

    platform::BlockReader::Block b;
    bool first = true;
    while (m_reader.next(b)) {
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
        qsizetype pos = 0;
        if (len > 0 && s.pendingCR) {
            s.pendingCR = false;
            if (c[0] == '\n')
                pos = 1;
        }
        if (len > 0 && s.lineOpen) {
            const qsizetype e = firstBreak(c, 0, len);
            if (!s.lineMatched) {
                if (!tail.isEmpty()) {
                    QByteArray seam = tail;
                    seam.append(block, std::min<qsizetype>(e, m - 1));
                    const auto *sb = reinterpret_cast<const uchar *>(seam.constData());
                    s.lineMatched = find(sb, sb + seam.size()) != nullptr;
                }
                s.lineMatched = s.lineMatched || find(c, c + e) != nullptr;
            }
            if (e == len) {
                if (!s.lineMatched)
                    keepTail(c, 0, len);
                continue;
            }
            s.lineOpen = false;
            if (s.lineMatched && !sink(readLineAgain(s.startBlock, s.startIndex, at, e)))
                return false;
            pos = skipBreak(c, e, len);
        }
        while (pos < len) {
            const uchar *hit = find(c + pos, c + len);
            if (!hit) {
                const qsizetype lb = lastBreak(c, pos, len);
                const qsizetype start = lb < 0 ? pos : lb + 1;
                if (start < len) {
                    openLine(at, start, false);
                    keepTail(c, start, len);
                } else {
                    s.pendingCR = c[len - 1] == '\r';
                }
                break;
            }
            const qsizetype p = hit - c;
            const qsizetype lb = lastBreak(c, pos, p);
            const qsizetype start = lb < 0 ? pos : lb + 1;
            const qsizetype e = firstBreak(c, p + m, len);
            if (e == len) {
                openLine(at, start, true);
                break;
            }
            if (!sink(QByteArrayView(block + start, e - start)))
                return false;
            pos = skipBreak(c, e, len);
        }
    }
    if (s.lineOpen && s.lineMatched)
        return sink(readLineAgain(s.startBlock, s.startIndex, s.lastBlock, s.lastLength));
    return true;
}
