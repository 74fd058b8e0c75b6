/*
 * Opens a file through FileReader, retrying while it is locked, and hands it out block by block in
 * one reused buffer, each block cut at its first zero byte. openPrepared can supply a first block
 * read beforehand, which next serves before any read. blockAt reads elsewhere into a second buffer
 * without moving the position.
 */
#include "platform/os/blockreader.h"

#include "platform/os/random.h"

#include <QThread>

#include <cstring>
#include <utility>

namespace platform {

OpenStatus retryWhileLocked(const std::function<OpenStatus()> &open)
{
    // Returns the last status: Locked when every attempt found the file locked.
    OpenStatus st = OpenStatus::Failed;
    for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
        st = open();
        if (st != OpenStatus::Locked)
            return st;
        QThread::msleep(random(10));
    }
    return st;
}

qsizetype bytesBeforeZero(const char *block, qsizetype got)
{
    const void *zero = std::memchr(block, 0, size_t(got));
    return zero ? static_cast<const char *>(zero) - block : got;
}

BlockReader::BlockReader()
    : m_buffer(size_t(TextBlockSize))
{
}

void BlockReader::restart(const char *firstBlock, qint64 firstGot)
{
    m_first = firstBlock;
    m_firstGot = firstGot;
    m_at = 0;
    m_done = false;
    m_failed = false;
}

bool BlockReader::open(const QString &name)
{
    restart();
    return retryWhileLocked([&] { return m_file.open(name); }) == OpenStatus::Ok;
}

bool BlockReader::openListed(const QByteArray &nativeName, int folder)
{
    restart();
    // Taken without the lock: nothing to wait for.
    return m_file.openListed(nativeName, folder) == OpenStatus::Ok;
}

bool BlockReader::openPrepared(int fd, const char *firstBlock, qint64 firstGot)
{
    // A negative firstGot means nothing was read beforehand, so next reads from the file.
    restart(firstGot >= 0 ? firstBlock : nullptr, firstGot);
    return m_file.adopt(fd, firstGot == TextBlockSize);
}

bool BlockReader::next(Block &block)
{
    if (m_done)
        return false;
    const char *data = m_buffer.data();
    qint64 got = 0;
    if (m_first) {
        // Taken once: exchange clears it, so later calls read from the file.
        data = std::exchange(m_first, nullptr);
        got = m_firstGot;
    } else {
        got = m_file.read(m_buffer.data(), TextBlockSize);
    }
    // Zero bytes is the end; a negative count also marks the reader failed.
    if (got <= 0) {
        m_done = true;
        m_failed = got < 0;
        return false;
    }
    // kept stops at the zero byte, but the position moves by all got bytes.
    block.kept = QByteArrayView(data, bytesBeforeZero(data, got));
    block.offset = m_at;
    block.got = got;
    m_at += got;
    // A short block that reaches the size seen at opening is the last one,
    // as is a short first block of a file only listed: this saves a read per
    // file, which counts when walking many small files.
    if (got < TextBlockSize && (m_file.size() < 0 || m_at >= m_file.size()))
        m_done = true;
    return true;
}

bool BlockReader::blockAt(qint64 offset, Block &block)
{
    // The second buffer is made on the first call only.
    if (m_again.empty())
        m_again.resize(size_t(TextBlockSize));
    const qint64 got = m_file.readAt(m_again.data(), TextBlockSize, offset);
    if (got <= 0)
        return false;
    block.kept = QByteArrayView(m_again.data(), bytesBeforeZero(m_again.data(), got));
    block.offset = offset;
    block.got = got;
    return true;
}

} // namespace platform
