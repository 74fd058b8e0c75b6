#pragma once

#include <QtGlobal>

#include <memory>
#include <span>

namespace platform {

// Opens, locks and begins to read a run of files of one folder with a few
// system calls for the whole run, where reading file by file costs three or
// four calls per file: on a walk over many small files those calls are most
// of the cost. Each file is opened, locked and read in that order, as one
// read alone would do. Only what needs no waiting is done here: a file whose
// name or first block is not in memory yet, or that another process holds
// locked, or that is gone, is left to be read the ordinary way, one at a
// time, so a batch never holds the window longer than reading from memory
// takes. Where the kernel offers no submission ring (switched off or
// filtered out), the batch is not available and the caller reads file by
// file.
class FileBatch
{
public:
    static constexpr int Capacity = 16;
    // File::got of a file opened and locked with nothing read yet.
    static constexpr qint64 NotRead = -2;

    struct File
    {
        int fd = -1;                 // -1: read this one the ordinary way
        const char *block = nullptr; // its first block, valid until the next load
        // Bytes the first read gave: a whole block, or less when that is the
        // whole file.
        qint64 got = NotRead;
    };

    FileBatch();
    ~FileBatch();
    FileBatch(const FileBatch &) = delete;
    FileBatch &operator=(const FileBatch &) = delete;

    bool isAvailable() const;

    // Opens the names (at most Capacity; relative ones against folder) as
    // FileReader::openListed does, locks each shared without waiting and
    // reads its first block. A first read that stops short is kept only when
    // the file is known to end there (a read that would have waited also
    // stops short). Files of the last load that were not taken are closed.
    void load(int folder, std::span<const char *const> names);
    // Hands over file i of the last load; its descriptor is the caller's to
    // close, or to give back with closeLater.
    File take(int i);

    // Closes a descriptor with the batch's next calls, at the latest at
    // flush() or destruction.
    void closeLater(int fd);
    // Closes what waits to be closed, which also ends those files' locks.
    void flush();
    // Closes the files of the last load not taken as well.
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
