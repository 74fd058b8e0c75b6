#include "platform/os/filebatch.h"

#include "platform/os/blockreader.h"
#include "platform/os/posixio.h"

#include <liburing.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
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

bool isRegular(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

struct FileBatch::Impl
{
    // Each file of a run goes through these on its own, as its completions
    // come: the run's files are all in flight at once and the first one is
    // handed out as soon as it is ready.
    enum State : quint8 {
        Idle,    // no file here
        Opening, // its open is in flight
        Reading, // a read of its first block is in flight
        Probing, // a read just past a short block is in flight
        Ready,   // done: to be taken
        Taken,
    };
    struct Slot
    {
        File file;
        State state = Idle;
        bool waited = false; // a read that waits for the disk was made
        char probe = 0;
    };

    io_uring ring{};
    bool made = false;   // the ring exists
    bool broken = false; // it failed: never touched again but to end it
    bool useful = true;  // the kernel can open files through it
    bool skipCloseCompletions = false;
    bool driving = false;
    open_how how{};
    std::unique_ptr<char[]> blocks;
    std::array<Slot, Capacity> slots{};
    int count = 0;
    int inFlight = 0; // opens and reads of the run not yet completed
    int opensLeft = 0;
    bool allRefused = false;
    unsigned queued = 0; // entries prepared and not yet submitted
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

    // Sends the file's next request, made by prepare, or settles the file
    // when the ring has no room.
    template<typename Prepare> void send(int i, quint64 tag, State state, Prepare prepare)
    {
        io_uring_sqe *e = entry();
        if (!e) {
            settle(i, false);
            return;
        }
        prepare(e);
        io_uring_sqe_set_data64(e, tag | quint64(i));
        slots[size_t(i)].state = state;
        ++inFlight;
    }

    // Reads on into what is left of the file's block. Without waiting, a
    // read that would wait stops short or fails; a wait is made only for a
    // regular file (a FIFO or a device could wait for ever).
    void read(int i, bool wait)
    {
        const File &f = slots[size_t(i)].file;
        send(i, ReadTag, Reading, [&](io_uring_sqe *e) {
            io_uring_prep_read(e, f.fd, blockOf(i) + f.got, unsigned(TextBlockSize - f.got), quint64(-1));
            if (!wait)
                e->rw_flags = RWF_NOWAIT;
        });
    }

    // A short read may have stopped where the cached pages end: only a read
    // just past it that finds nothing shows the file ends there.
    void probe(int i)
    {
        Slot &s = slots[size_t(i)];
        send(i, EndTag, Probing, [&](io_uring_sqe *e) {
            io_uring_prep_read(e, s.file.fd, &s.probe, 1, quint64(s.file.got));
            e->rw_flags = RWF_NOWAIT;
        });
    }

    // What was read would have waited for the disk: read on waiting, once.
    void blocked(int i)
    {
        Slot &s = slots[size_t(i)];
        if (!s.waited && isRegular(s.file.fd)) {
            s.waited = true;
            read(i, true);
        } else {
            settle(i, false);
        }
    }

    // Whole: a whole block, or the whole file, is in the block. Otherwise a
    // file with nothing read goes the ordinary way from its descriptor, and
    // one read in part starts over that way: blocks must fall where the
    // ordinary reads put them.
    void settle(int i, bool whole)
    {
        File &f = slots[size_t(i)].file;
        slots[size_t(i)].state = Ready;
        if (f.fd < 0) {
            f.got = NotRead;
        } else if (whole) {
            f.block = blockOf(i);
        } else if (f.got > 0) {
            closeLater(std::exchange(f.fd, -1));
            f.got = NotRead;
        } else {
            f.got = NotRead;
        }
    }

    void completed(quint64 tag, int i, int res)
    {
        Slot &s = slots[size_t(i)];
        File &f = s.file;
        if (tag == OpenTag) {
            if (--opensLeft >= 0)
                allRefused = allRefused && res == -EINVAL;
            // A kernel whose ring cannot open files refuses every name.
            if (opensLeft == 0 && allRefused)
                useful = false;
            f.fd = res >= 0 ? res : -1;
            f.got = 0;
            if (f.fd < 0)
                settle(i, false);
            else
                read(i, false); // what the cache holds costs a copy
        } else if (tag == ReadTag) {
            if (res == -EAGAIN) {
                blocked(i);
            } else if (res < 0) {
                settle(i, false);
            } else {
                f.got += res;
                if (f.got == TextBlockSize)
                    settle(i, true);
                else if (res > 0)
                    probe(i);
                else if (f.got > 0)
                    settle(i, true); // at the end
                else
                    settle(i, isRegular(f.fd)); // empty; a FIFO without a writer reads nothing too
            }
        } else {
            if (res == 0)
                settle(i, true);
            else
                blocked(i);
        }
    }

    // Hands every completion there is to its file, which may send the file's
    // next request. False when the ring failed.
    bool reap()
    {
        io_uring_cqe *c = nullptr;
        while (io_uring_peek_cqe(&ring, &c) == 0 && c) {
            const quint64 data = io_uring_cqe_get_data64(c);
            const int res = c->res;
            io_uring_cqe_seen(&ring, c);
            const quint64 tag = data & ~IndexBits;
            const auto i = int(data & IndexBits);
            if (tag == CloseTag || i >= count)
                continue;
            const State st = slots[size_t(i)].state;
            if ((tag == OpenTag && st == Opening) || (tag == ReadTag && st == Reading)
                || (tag == EndTag && st == Probing)) {
                --inFlight;
                completed(tag, i, res);
            }
        }
        return !broken;
    }

    // Runs the ring until done() holds; the window is served while the disk
    // is waited for. False when the ring failed.
    template<typename Done> bool drive(Done done)
    {
        driving = true;
        struct Leave
        {
            bool &flag;
            ~Leave() { flag = false; }
        } leave{driving};
        while (true) {
            // What the completions asked for goes in before any wait.
            if (!submit() || !reap() || !submit())
                return false;
            if (done())
                return true;
            if (inFlight == 0) { // nothing will come
                broken = true;
                return false;
            }
            io_uring_cqe *c = nullptr;
            __kernel_timespec pause{0, WaitSlice.count()};
            const int r = io_uring_wait_cqe_timeout(&ring, &c, whileWaiting ? &pause : nullptr);
            if (r == -ETIME) {
                whileWaiting();
            } else if (r < 0 && r != -EINTR) {
                broken = true;
                return false;
            }
        }
    }

    // Waits for what the run has in flight and closes the files not taken.
    void closeUntaken()
    {
        if (inFlight > 0 && !drive([this] { return inFlight == 0; })) {
            abandon();
            return;
        }
        for (int i = 0; i < count; ++i)
            closeLater(std::exchange(slots[size_t(i)].file, File()).fd);
        count = 0;
    }

    // After the ring failed every file goes the ordinary way. One whose
    // opening or reading may still be in flight is left open rather than
    // closed under the kernel.
    void abandon()
    {
        slots.fill(Slot());
        count = 0;
        inFlight = 0;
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
    // What is still in flight is waited for without serving the window: the
    // batch may go while its owner unwinds.
    d->whileWaiting = nullptr;
    if (d->working())
        clear();
    if (!d->working()) {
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
    if (d->driving)
        return;
    d->closeUntaken();
    if (!isAvailable())
        return;
    const int wanted = int(std::min<size_t>(names.size(), Capacity));
    d->opensLeft = 0;
    d->allRefused = true;
    for (int i = 0; i < wanted; ++i) {
        io_uring_sqe *e = d->entry();
        if (!e)
            break;
        // As FileReader::openListed: links followed, no controlling terminal,
        // never waiting on a FIFO. A name the kernel must look up on the disk
        // goes to its workers, so a cold run's lookups overlap.
        io_uring_prep_openat2(e, folder, names[size_t(i)], &d->how);
        io_uring_sqe_set_data64(e, OpenTag | quint64(i));
        d->slots[size_t(i)] = Impl::Slot();
        d->slots[size_t(i)].state = Impl::Opening;
        d->count = i + 1;
        ++d->inFlight;
        ++d->opensLeft;
    }
    // The closes queued since the last load go in with the opens.
    if (!d->submit())
        d->abandon();
}

FileBatch::File FileBatch::take(int i)
{
    if (i < 0 || i >= d->count || d->driving)
        return File();
    Impl::Slot &s = d->slots[size_t(i)];
    if (s.state != Impl::Ready && !d->drive([&s] { return s.state == Impl::Ready || s.state == Impl::Taken; })) {
        d->abandon();
        return File();
    }
    if (s.state != Impl::Ready)
        return File();
    s.state = Impl::Taken;
    return std::exchange(s.file, File());
}

void FileBatch::setWhileWaiting(std::function<void()> hook)
{
    d->whileWaiting = std::move(hook);
}

void FileBatch::closeLater(int fd)
{
    d->closeLater(fd);
}

void FileBatch::flush()
{
    // Called from the window while the batch waits: the waiting loop reaps.
    if (!d->working() || d->driving)
        return;
    if (!d->submit() || !d->reap() || !d->submit())
        d->abandon();
}

void FileBatch::clear()
{
    if (!d->working() || d->driving)
        return;
    d->closeUntaken();
    flush();
}

} // namespace platform
