#pragma once

#include "app/foldedfinder.h"
#include "platform/os/blockreader.h"
#include "platform/os/filebatch.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <functional>
#include <vector>

// Finds the lines of an 8-bit (Windows-1251) text file that contain a phrase,
// letter case ignored, with the same lines as reading the whole file into a
// list, lower-casing each line with QString::toLower and testing contains().
// It reads in the same 61,440-byte blocks with the same zero-byte cut, but
// never holds more than one block and a few bytes: only matching lines are
// decoded, and a matching line that spans blocks is read again from its start.
class PhraseMatcher
{
public:
    static constexpr qint64 BlockSize = platform::TextBlockSize;

    // Called with each matching line in file order; false stops the file.
    using LineSink = std::function<bool(const QString &line)>;
    // The same with the line's bytes as read, valid for the call only.
    using ByteSink = std::function<bool(QByteArrayView line)>;
    // Called after each block read; false stops the file.
    using BlockHook = std::function<bool()>;

    // The phrase already lower-cased with QString::toLower.
    explicit PhraseMatcher(const QString &loweredPhrase);
    ~PhraseMatcher();
    PhraseMatcher(const PhraseMatcher &) = delete;
    PhraseMatcher &operator=(const PhraseMatcher &) = delete;

    // False for a phrase no line can contain: empty, with a line break or a
    // zero, or with a character that Windows-1251 cannot hold.
    bool canMatch() const { return m_canMatch; }

    // Reads the file (a name in the file system's bytes, relative names
    // against the current folder), which was listed as a regular file.
    // Returns whether it could be opened and read; a file that cannot be
    // opened after the usual retries has no lines, nor has a name that turns
    // out to be a folder or a device.
    bool matchFile(const QByteArray &nativeName, const LineSink &sink);
    bool matchFile(const QByteArray &nativeName, const ByteSink &sink, const BlockHook &afterBlock);
    // The same for a file already opened and locked (and perhaps begun) by a
    // batch; the descriptor goes to close when the file is done.
    bool matchPrepared(const platform::FileBatch::File &file, const ByteSink &sink, const BlockHook &afterBlock,
                       const std::function<void(int fd)> &close);

    // Byte to lower-cased byte, derived from QString::toLower of each code.
    static const std::array<unsigned char, 256> &lowerTable();

    // First occurrence of the phrase in [begin, end), bytes lowered through
    // the table; nullptr when there is none.
    const unsigned char *find(const unsigned char *begin, const unsigned char *end) const;

private:
    struct Scan;
    bool scanFile(const ByteSink &sink, const BlockHook &afterBlock);
    QByteArray readLineAgain(qint64 startBlock, qint64 startIndex, qint64 endBlock, qint64 endIndex);

    bool m_canMatch = false;
    QByteArray m_needle;
    FoldedFinder m_finder;
    platform::BlockReader m_reader;
    QByteArray m_tail;
};
