#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <vector>

// A network share whose server is gone, or a FUSE daemon that hangs, leaves
// a system call on it waiting for ever, often past any signal; made by the
// window's thread, such a call freezes the window, and one made by any thread
// of the program keeps the program from ending. Calls that a guard covers are
// made instead by a helper process that makes nothing but system calls, with
// descriptors of its own, while the caller waits for it serving its window. A
// call that does not answer within the time limit, or that the caller gives
// up on (a stop), is left to the helper and the kernel, which end it when they
// can; the caller sees it fail at once and goes on, and may end. Files opened
// under a guard stay open in the helper (closing a file asks its file system
// too): the descriptor the caller gets stands for the helper's.
namespace platform {

class CallGuard
{
public:
    CallGuard();
    // Leaves calls still waiting in the kernel to their helpers.
    ~CallGuard();
    CallGuard(const CallGuard &) = delete;
    CallGuard &operator=(const CallGuard &) = delete;

    static constexpr std::chrono::milliseconds DefaultLimit{10000};
    std::chrono::milliseconds Limit = DefaultLimit;
    // Run every few milliseconds while a call waits, with no guard in force
    // on this thread: it may run the window's events.
    std::function<void()> WhileWaiting;
    // Asked while a call waits; false gives it up at once.
    std::function<bool()> KeepWaiting;

    // Calls that failed because they did not answer in time, or at once
    // because an earlier one on the same file system still has not.
    quint64 timedOut() const { return m_timedOut; }
    // Calls given up because KeepWaiting said so.
    quint64 cancelled() const { return m_cancelled; }

    // Makes this thread's guarded calls go through a guard (none: made
    // directly) for a scope. Stuck is the file system the calls are on: once
    // a call on it has timed out, the others fail at once until that one
    // ends. 0 tells nothing.
    class Scope
    {
    public:
        Scope(CallGuard *guard, quint64 stuck = 0);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        CallGuard *m_guard;
        quint64 m_stuck;
    };

    // The guard this thread's calls go through, if any.
    static CallGuard *current();
    // Makes this thread's calls go through a guard from now on, for a
    // caller whose outer Scope puts back what was before.
    static void use(CallGuard *guard, quint64 stuck = 0);

    // For the calls below: counts what was given up.
    void countTimedOut() { ++m_timedOut; }
    void countCancelled() { ++m_cancelled; }

private:
    quint64 m_timedOut = 0;
    quint64 m_cancelled = 0;
};

// The system calls a walk and its reads make, through this thread's guard
// when one is in force, else directly. A descriptor or buffer handed in is
// only used while the call lasts: a helper left waiting works on its own.
namespace guarded {
int openAt(int folder, const char *name, int flags, mode_t mode = 0);
ssize_t read(int fd, void *buffer, size_t size);
ssize_t pread(int fd, void *buffer, size_t size, off_t offset);
ssize_t getdents(int fd, void *buffer, size_t size);
int fstat(int fd, struct stat *st);
int fstatAt(int folder, const char *name, struct stat *st, int flags);
int fstatfs(int fd, struct statfs *fs);
// Closing a file may wait for its file system too (the data is flushed to
// it); under a guard the descriptor is closed by a helper, without waiting.
void close(int &fd);
} // namespace guarded

} // namespace platform
