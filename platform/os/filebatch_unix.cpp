#include "platform/os/filebatch.h"

#include "platform/os/blockreader.h"
#include "platform/os/posixio.h"

#include <liburing.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// What a completion belongs to, in the upper bits of its user data; the
// file's place in the run in the lower ones.
constexpr quint64 OpenTag = 1ull << 32;
constexpr quint64 ReadTag = 2ull << 32;
constexpr quint64 CloseTag = 3ull << 32;
constexpr quint64 EndTag = 4ull << 32;
constexpr quint64 IndexBits = 0xFFFFFFFFull;

// Room for a run's opens and the closes of the run before.
constexpr unsigned RingEntries = 4 * FileBatch::Capacity;

// How long a wait for the disk lasts before the window is served.
constexpr std::chrono::nanoseconds WaitSlice = std::chrono::milliseconds(5);

} // namespace

struct FileBatch::Impl
{
    io_uring ring{};
    bool made = false;   // the ring exists
    bool broken = false; // it failed: never touched again but to end it
    bool useful = true;  // the kernel can open from its cache alone
    bool skipCloseCompletions = false;
    open_how how{};
    std::unique_ptr<char[]> blocks;
    std::array<File, Capacity> files{};
    std::array<char, Capacity> probes{};
    // Where each file's first block stands.
    enum State : quint8 {
        Settled, // left to the ordinary way, or nothing to read
        Reading, // to be read without waiting
        Short,   // part of a block read, perhaps the whole file
        Blocked, // the read would have waited
        Waiting, // a regular file to be read, waiting for the disk
        Whole,   // a whole block, or the whole file
        Empty,   // nothing to read, if it is a regular file
    };
    std::array<State, Capacity> state{};
    std::array<bool, Capacity> waited{};
    int count = 0;
    unsigned queued = 0; // entries prepared and not yet submitted
    bool loading = false;
    std::function<void()> whileWaiting;

    bool working() const { return made && !broken; }
    char *blockOf(int i) { return blocks.get() + qsizetype(i) * TextBlockSize; }

    bool submit()
    {
        while (queued > 0) {
            const int r = io_uring_submit(&ring);
            if (r == -EINTR)
                continue;
            if (r < 0) {
                broken = true;
                return false;
            }
            queued -= std::min(queued, unsigned(r));
            if (r == 0)
                queued = 0;
        }
        return true;
    }

    io_uring_sqe *entry()
    {
        io_uring_sqe *e = io_uring_get_sqe(&ring);
        if (!e && submit())
            e = io_uring_get_sqe(&ring);
        if (e)
            ++queued;
        return e;
    }

    // Submits and waits until the expected number of entries tagged with tag
    // have completed, handing each result to store(index, result). Close
    // completions (failed closes only, where the kernel can leave out the
    // others) are dropped. False when the ring failed.
    template<typename Store> bool complete(int expected, quint64 tag, Store store)
    {
        if (!submit())
            return false;
        while (expected > 0) {
            io_uring_cqe *c = nullptr;
            // The window is served while the disk is waited for.
            __kernel_timespec pause{0, WaitSlice.count()};
            const int r = io_uring_wait_cqe_timeout(&ring, &c, whileWaiting ? &pause : nullptr);
            if (r == -EINTR)
                continue;
            if (r == -ETIME) {
                whileWaiting();
                continue;
            }
            if (r < 0 || !c) {
                broken = true;
                return false;
            }
            const quint64 data = io_uring_cqe_get_data64(c);
            const int res = c->res;
            io_uring_cqe_seen(&ring, c);
            const auto i = std::size_t(data & IndexBits);
            if ((data & ~IndexBits) == tag && i < std::size_t(count)) {
                store(i, res);
                --expected;
            }
        }
        dropCompletions();
        return true;
    }

    // Reads on the files in the state wanted, into what is left of their
    // blocks; without waiting, a read that would wait stops short or fails.
    bool readBlocks(State wanted, bool noWait)
    {
        int reads = 0;
        for (int i = 0; i < count; ++i) {
            File &f = files[size_t(i)];
            if (state[size_t(i)] != wanted)
                continue;
            io_uring_sqe *e = entry();
            if (!e) {
                state[size_t(i)] = Settled;
                continue;
            }
            io_uring_prep_read(e, f.fd, blockOf(i) + f.got, unsigned(TextBlockSize - f.got), quint64(-1));
            if (noWait)
                e->rw_flags = RWF_NOWAIT;
            io_uring_sqe_set_data64(e, ReadTag | quint64(i));
            ++reads;
        }
        return complete(reads, ReadTag, [this](std::size_t i, int res) {
            File &f = files[i];
            if (res == -EAGAIN) {
                state[i] = Blocked;
            } else if (res < 0) {
                state[i] = Settled;
            } else {
                f.got += res;
                // A read that gives nothing is at the end; of a regular file
                // only: a FIFO without a writer gives nothing as well.
                state[i] = f.got == TextBlockSize ? Whole : res > 0 ? Short : f.got > 0 ? Whole : Empty;
            }
        });
    }

    // A short read may have stopped where the cached pages end: only a read
    // just past it that finds nothing shows the file ends there. A file
    // that did not end is read on waiting, once, if it is a regular file:
    // a FIFO or a device would wait for ever.
    bool probeEnds()
    {
        int sent = 0;
        for (int i = 0; i < count; ++i) {
            if (state[size_t(i)] != Short)
                continue;
            io_uring_sqe *e = entry();
            if (!e) {
                state[size_t(i)] = Settled;
                continue;
            }
            io_uring_prep_read(e, files[size_t(i)].fd, &probes[size_t(i)], 1, quint64(files[size_t(i)].got));
            e->rw_flags = RWF_NOWAIT;
            io_uring_sqe_set_data64(e, EndTag | quint64(i));
            ++sent;
        }
        if (!complete(sent, EndTag, [this](std::size_t i, int res) { state[i] = res == 0 ? Whole : Blocked; }))
            return false;
        for (int i = 0; i < count; ++i) {
            State &st = state[size_t(i)];
            if (st != Blocked && st != Empty)
                continue;
            struct stat info;
            const bool regular = ::fstat(files[size_t(i)].fd, &info) == 0 && S_ISREG(info.st_mode);
            if (st == Empty)
                st = regular ? Whole : Settled;
            else
                st = regular && !std::exchange(waited[size_t(i)], true) ? Waiting : Settled;
        }
        return true;
    }

    void dropCompletions()
    {
        io_uring_cqe *c = nullptr;
        while (io_uring_peek_cqe(&ring, &c) == 0 && c)
            io_uring_cqe_seen(&ring, c);
    }

    void closeLater(int fd)
    {
        if (fd < 0)
            return;
        io_uring_sqe *e = working() ? entry() : nullptr;
        if (!e) {
            closeOnce(fd);
            return;
        }
        io_uring_prep_close(e, fd);
        io_uring_sqe_set_data64(e, CloseTag);
        if (skipCloseCompletions)
            io_uring_sqe_set_flags(e, IOSQE_CQE_SKIP_SUCCESS);
    }

    void closeUntaken()
    {
        for (int i = 0; i < count; ++i)
            closeLater(std::exchange(files[size_t(i)], File()).fd);
        count = 0;
    }

    // After the ring failed every file goes the ordinary way. One whose
    // opening or reading may still be in flight is left open rather than
    // closed under the kernel.
    void abandon()
    {
        files.fill(File());
        count = 0;
    }
};

FileBatch::FileBatch()
    : d(std::make_unique<Impl>())
{
    io_uring_params p{};
    if (io_uring_queue_init_params(RingEntries, &d->ring, &p) != 0)
        return;
    d->made = true;
    d->skipCloseCompletions = (p.features & IORING_FEAT_CQE_SKIP) != 0;
    d->how.flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    d->blocks = std::make_unique_for_overwrite<char[]>(size_t(Capacity * TextBlockSize));
}

FileBatch::~FileBatch()
{
    if (!d->made)
        return;
    if (d->working()) {
        clear();
    } else {
        // A read may still land in the blocks while the ring winds down.
        (void)d->blocks.release();
    }
    io_uring_queue_exit(&d->ring);
}

bool FileBatch::isAvailable() const
{
    return d->working() && d->useful;
}

void FileBatch::load(int folder, std::span<const char *const> names)
{
    d->closeUntaken();
    if (!isAvailable())
        return;
    d->loading = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{d->loading};
    const int wanted = int(std::min<size_t>(names.size(), Capacity));
    for (int i = 0; i < wanted; ++i) {
        io_uring_sqe *e = d->entry();
        if (!e)
            break;
        // As FileReader::openListed: links followed, no controlling terminal,
        // never waiting on a FIFO. A name the kernel must look up on the disk
        // goes to its workers, so a cold run's lookups overlap.
        io_uring_prep_openat2(e, folder, names[size_t(i)], &d->how);
        io_uring_sqe_set_data64(e, OpenTag | quint64(i));
        d->files[size_t(i)] = File();
        d->files[size_t(i)].got = -EINPROGRESS;
        d->waited[size_t(i)] = false;
        d->count = i + 1;
    }
    // The closes queued since the last load go in with the opens.
    if (!d->complete(d->count, OpenTag, [this](std::size_t i, int res) { d->files[i].got = res; })) {
        d->abandon();
        return;
    }

    bool refused = d->count > 0;
    for (int i = 0; i < d->count; ++i) {
        File &f = d->files[size_t(i)];
        refused = refused && f.got == -EINVAL;
        f.fd = f.got >= 0 ? int(f.got) : -1;
        f.got = 0;
        d->state[size_t(i)] = f.fd >= 0 ? Impl::Reading : Impl::Settled;
    }
    // A kernel whose ring cannot open files refuses every name.
    if (refused)
        d->useful = false;

    // First without waiting: what the cache holds costs no more than a copy.
    // What would wait, a block not cached yet or a FIFO, stops short.
    if (!d->readBlocks(Impl::Reading, true)) {
        d->abandon();
        return;
    }
    // What stopped short and is a regular file is read on, waiting for the
    // disk, all of the run's files at once.
    if (!d->probeEnds() || !d->readBlocks(Impl::Waiting, false) || !d->probeEnds()) {
        d->abandon();
        return;
    }
    for (int i = 0; i < d->count; ++i) {
        File &f = d->files[size_t(i)];
        if (f.fd < 0)
            continue;
        if (d->state[size_t(i)] == Impl::Whole) {
            f.block = d->blockOf(i);
        } else if (f.got == 0) {
            f.got = NotRead; // nothing consumed: the ordinary read starts at the start
        } else {
            // Part of the file was read and more may follow: blocks must fall
            // where the ordinary reads put them, so it starts over that way.
            d->closeLater(std::exchange(f.fd, -1));
            f.got = NotRead;
        }
    }
}

FileBatch::File FileBatch::take(int i)
{
    if (i < 0 || i >= d->count)
        return File();
    return std::exchange(d->files[size_t(i)], File());
}

void FileBatch::closeLater(int fd)
{
    d->closeLater(fd);
}

void FileBatch::setWhileWaiting(std::function<void()> hook)
{
    d->whileWaiting = std::move(hook);
}

void FileBatch::flush()
{
    // Called from the window while a load waits: its completions are not
    // to be dropped.
    if (!d->working() || d->loading)
        return;
    d->submit();
    d->dropCompletions();
}

void FileBatch::clear()
{
    if (!d->working() || d->loading)
        return;
    d->closeUntaken();
    flush();
}

} // namespace platform
