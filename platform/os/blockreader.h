#pragma once

#include "platform/os/fileio.h"

#include <QByteArrayView>

#include <functional>
#include <vector>

// How the library reads its text files: opening retried while another
// process holds the file, then 61,440-byte blocks, each cut at its first
// zero byte.
namespace platform {

constexpr qint64 TextBlockSize = 61440;
constexpr int OpenAttempts = 300;

// Calls open until it gives something other than Locked, at most
// OpenAttempts times, pausing a random 0 to 9 ms after each Locked. A missing
// file or one we may not read will not change within the retries.
OpenStatus retryWhileLocked(const std::function<OpenStatus()> &open);

// The bytes of a block up to its first zero byte.
qsizetype bytesBeforeZero(const char *block, qsizetype got);

class BlockReader
{
public:
    struct Block
    {
        QByteArrayView kept; // into the reader's buffer, valid until the next read
        qint64 offset = 0;   // of the block in the file
        qint64 got = 0;      // bytes read, the zero byte and what follows included
    };

    BlockReader();

    // With the retries while the file is locked; false when it could not be
    // opened.
    bool open(const QString &name);
    // For a name in the file system's bytes just listed as a regular file;
    // not locked, so not retried; a relative name is taken in folder.
    bool openListed(const QByteArray &nativeName, int folder = AT_FDCWD);
    // Takes over a file opened as openListed() does. When
    // firstGot is not negative, its first block was read into firstBlock
    // (valid until that block has been given out); a block shorter than
    // TextBlockSize must be the whole file. False, with the file closed, when
    // a full first block shows it is no regular file.
    bool openPrepared(int fd, const char *firstBlock, qint64 firstGot);
    // Gives up the file's descriptor without closing it.
    int release()
    {
        m_first = nullptr;
        return m_file.release();
    }

    // The next block; false at the end (or on a read error).
    bool next(Block &block);
    // The block at an offset, read into a second buffer so that the current
    // block stays valid; the reading position is left alone.
    bool blockAt(qint64 offset, Block &block);

    void close()
    {
        m_first = nullptr;
        m_file.close();
    }
    // Whether reading ended on an error rather than at the end: a name only
    // listed may turn out to be a folder or a device.
    bool failed() const { return m_failed; }

private:
    void restart(const char *firstBlock = nullptr, qint64 firstGot = 0);

    FileReader m_file;
    std::vector<char> m_buffer;
    std::vector<char> m_again;
    const char *m_first = nullptr; // a block read before, still to give out
    qint64 m_firstGot = 0;
    qint64 m_at = 0;
    bool m_done = false;
    bool m_failed = false;
};

} // namespace platform
