#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <span>

namespace platform {

// Opens and begins to read a run of files of one folder with a few system
// calls for the whole run, where reading file by file costs three or four
// calls per file: on a walk over many small files those calls are most of
// the cost. From a cold disk the run's lookups and first blocks are waited
// for together, so the disk works on many at once while one thread waits;
// the window is served while it does (setWhileWaiting). What the cache holds
// is read without waiting first, so a warm run costs a copy. A file that is
// gone, or whose first block would wait and that is no regular file, is left
// to be read the ordinary way. Where the kernel offers no submission ring
// (switched off or filtered out), the batch is not available and the caller
// reads file by file.
class FileBatch
{
public:
    static constexpr int Capacity = 64;
    // File::got of a file opened with nothing read yet.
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
    // FileReader::openListed does and reads each one's first block. A first
    // read that stops short is kept only when the file is known to end
    // there. Files of the last load that were not taken are closed.
    void load(int folder, std::span<const char *const> names);
    // Called every few milliseconds while a load waits for the disk; it may
    // run the window's events. Meanwhile flush() and clear() do nothing, and
    // it must not load.
    void setWhileWaiting(std::function<void()> hook);
    // Hands over file i of the last load; its descriptor is the caller's to
    // close, or to give back with closeLater.
    File take(int i);

    // Closes a descriptor with the batch's next calls, at the latest at
    // flush() or destruction.
    void closeLater(int fd);
    // Closes what waits to be closed.
    void flush();
    // Closes the files of the last load not taken as well.
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
