#include "platform/os/callguard.h"

#include "platform/os/posixio.h"

#include <QByteArray>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

thread_local CallGuard *t_guard = nullptr;
thread_local quint64 t_stuck = 0;

// How often a waiting caller looks up from the call.
constexpr std::chrono::milliseconds WaitSlice(10);

// Helpers take no signal: the program's handlers run on its own threads.
void blockSignals()
{
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

} // namespace

struct CallGuard::Job
{
    std::function<void()> work;    // on the helper: the call, on what the job owns
    std::function<void()> discard; // on the helper, after work, once the caller is gone
    std::mutex lock;
    std::condition_variable answered;
    enum class State { Waiting, Done, Abandoned } state = State::Waiting;
    std::atomic<bool> ended{false};
};

namespace {

// File systems with a call that timed out and has not ended yet. Kept for
// the process: a new search of a dead share does not wait for it again.
struct StuckCalls
{
    std::mutex lock;
    std::map<quint64, std::shared_ptr<CallGuard::Job>> calls;

    bool isStuck(quint64 key)
    {
        if (key == 0)
            return false;
        std::lock_guard<std::mutex> l(lock);
        const auto it = calls.find(key);
        if (it == calls.end())
            return false;
        if (!it->second->ended.load()) {
            return true;
        }
        calls.erase(it);
        return false;
    }
    void add(quint64 key, std::shared_ptr<CallGuard::Job> job)
    {
        if (key == 0)
            return;
        std::lock_guard<std::mutex> l(lock);
        calls[key] = std::move(job);
    }
};

// Never destroyed: a helper may still use it while the process exits.
StuckCalls &stuckCalls()
{
    static auto *calls = new StuckCalls;
    return *calls;
}

// Closes descriptors one after another on a thread of its own, so that a
// close that waits for its file system holds nobody up.
struct Closer
{
    std::mutex lock;
    std::condition_variable work;
    std::deque<int> fds;
    bool started = false;

    void add(int fd)
    {
        std::unique_lock<std::mutex> l(lock);
        fds.push_back(fd);
        if (!started) {
            started = true;
            std::thread([this] { run(); }).detach();
        }
        l.unlock();
        work.notify_one();
    }
    void run()
    {
        blockSignals();
        for (;;) {
            int fd = -1;
            {
                std::unique_lock<std::mutex> l(lock);
                work.wait(l, [this] { return !fds.empty(); });
                fd = fds.front();
                fds.pop_front();
            }
            closeOnce(fd);
        }
    }
};

Closer &closer()
{
    static auto *c = new Closer;
    return *c;
}

} // namespace

struct CallGuard::Worker
{
    std::mutex lock;
    std::condition_variable wake;
    std::shared_ptr<Job> job;
    bool quit = false;

    static void loop(const std::shared_ptr<Worker> &self)
    {
        blockSignals();
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> l(self->lock);
                self->wake.wait(l, [&] { return self->job || self->quit; });
                if (!self->job)
                    return;
                job = std::move(self->job);
            }
            job->work();
            bool abandoned = false;
            {
                std::lock_guard<std::mutex> l(job->lock);
                abandoned = job->state == Job::State::Abandoned;
                if (!abandoned)
                    job->state = Job::State::Done;
            }
            job->ended.store(true);
            if (abandoned) {
                // The guard has let this helper go: it ends with its call.
                if (job->discard)
                    job->discard();
                return;
            }
            job->answered.notify_all();
        }
    }
};

CallGuard::CallGuard() = default;

CallGuard::~CallGuard()
{
    for (const std::shared_ptr<Worker> &w : m_idle) {
        {
            std::lock_guard<std::mutex> l(w->lock);
            w->quit = true;
        }
        w->wake.notify_one();
    }
}

CallGuard *CallGuard::current()
{
    return t_guard;
}

void CallGuard::use(CallGuard *guard, quint64 stuck)
{
    t_guard = guard;
    t_stuck = stuck;
}

CallGuard::Scope::Scope(CallGuard *guard, quint64 stuck)
    : m_guard(t_guard)
    , m_stuck(t_stuck)
{
    t_guard = guard;
    t_stuck = stuck;
}

CallGuard::Scope::~Scope()
{
    t_guard = m_guard;
    t_stuck = m_stuck;
}

bool CallGuard::run(const std::shared_ptr<Job> &job)
{
    const quint64 stuck = t_stuck;
    if (stuckCalls().isStuck(stuck)) {
        ++m_timedOut;
        errno = ETIMEDOUT;
        return false;
    }
    std::shared_ptr<Worker> worker;
    if (!m_idle.empty()) {
        worker = std::move(m_idle.back());
        m_idle.pop_back();
    } else {
        worker = std::make_shared<Worker>();
        std::thread(&Worker::loop, worker).detach();
    }
    {
        std::lock_guard<std::mutex> l(worker->lock);
        worker->job = job;
    }
    worker->wake.notify_one();
    const auto deadline = std::chrono::steady_clock::now() + Limit;
    for (;;) {
        bool late = false;
        bool stop = false;
        {
            std::unique_lock<std::mutex> l(job->lock);
            job->answered.wait_for(l, WaitSlice, [&] { return job->state == Job::State::Done; });
            if (job->state == Job::State::Done) {
                l.unlock();
                m_idle.push_back(std::move(worker));
                return true;
            }
            late = std::chrono::steady_clock::now() >= deadline;
            // Asked with the job's lock held would let the window's events
            // run under it: asked below, and the state is looked at again.
        }
        if (!late && KeepWaiting) {
            const Scope none(nullptr);
            stop = !KeepWaiting();
        }
        if (late || stop) {
            std::lock_guard<std::mutex> l(job->lock);
            if (job->state != Job::State::Done) {
                job->state = Job::State::Abandoned;
                if (late) {
                    ++m_timedOut;
                    stuckCalls().add(stuck, job);
                    errno = ETIMEDOUT;
                } else {
                    ++m_cancelled;
                    errno = ECANCELED;
                }
                return false;
            }
            continue;
        }
        if (WhileWaiting) {
            const Scope none(nullptr);
            WhileWaiting();
        }
    }
}

namespace guarded {

namespace {

// A descriptor of the helper's own for the call, so that the caller may close
// or reuse its number while a call it gave up on still waits.
int ownCopy(int fd)
{
    return fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : fd;
}

void dropCopy(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

template<typename Result, typename Work>
bool runOnHelper(CallGuard *guard, const std::shared_ptr<Result> &result, Work work, std::function<void()> discard = {})
{
    auto job = std::make_shared<CallGuard::Job>();
    job->work = [result, work] {
        work(*result);
        result->err = errno;
    };
    job->discard = std::move(discard);
    if (!guard->run(job))
        return false;
    errno = result->err;
    return true;
}

struct IntResult
{
    int rc = -1;
    int err = 0;
    int fd = -1;
};

struct SizeResult
{
    ssize_t rc = -1;
    int err = 0;
    int fd = -1;
    std::unique_ptr<char[]> buffer;
};

ssize_t readOnHelper(CallGuard *guard, int fd, void *buffer, size_t size, off_t offset, bool positioned, bool records)
{
    auto r = std::make_shared<SizeResult>();
    r->fd = ownCopy(fd);
    if (r->fd < 0)
        return -1;
    r->buffer = std::make_unique<char[]>(size);
    const bool answered = runOnHelper(guard, r, [size, offset, positioned, records](SizeResult &s) {
        if (records)
            s.rc = retryInterrupted([&] { return ::getdents64(s.fd, s.buffer.get(), size); });
        else if (positioned)
            s.rc = preadRetrying(s.fd, s.buffer.get(), size, offset);
        else
            s.rc = readRetrying(s.fd, s.buffer.get(), size);
        const int err = errno;
        dropCopy(s.fd);
        errno = err;
    });
    if (!answered)
        return -1;
    if (r->rc > 0)
        std::memcpy(buffer, r->buffer.get(), size_t(r->rc));
    return r->rc;
}

} // namespace

int openAt(int folder, const char *name, int flags, mode_t mode)
{
    CallGuard *guard = t_guard;
    if (!guard)
        return openAtRetrying(folder, name, flags, mode);
    auto r = std::make_shared<IntResult>();
    r->fd = ownCopy(folder);
    if (folder >= 0 && r->fd < 0)
        return -1;
    const QByteArray own(name);
    const bool answered = runOnHelper(
        guard, r,
        [own, flags, mode](IntResult &s) {
            s.rc = openAtRetrying(s.fd, own.constData(), flags, mode);
            const int err = errno;
            dropCopy(s.fd);
            errno = err;
        },
        [r] {
            if (r->rc >= 0)
                closer().add(r->rc);
        });
    return answered ? r->rc : -1;
}

ssize_t read(int fd, void *buffer, size_t size)
{
    CallGuard *guard = t_guard;
    if (!guard)
        return readRetrying(fd, buffer, size);
    return readOnHelper(guard, fd, buffer, size, 0, false, false);
}

ssize_t pread(int fd, void *buffer, size_t size, off_t offset)
{
    CallGuard *guard = t_guard;
    if (!guard)
        return preadRetrying(fd, buffer, size, offset);
    return readOnHelper(guard, fd, buffer, size, offset, true, false);
}

ssize_t getdents(int fd, void *buffer, size_t size)
{
    CallGuard *guard = t_guard;
    if (!guard)
        return ::getdents64(fd, buffer, size);
    return readOnHelper(guard, fd, buffer, size, 0, false, true);
}

int fstat(int fd, struct stat *st)
{
    return fstatAt(fd, "", st, AT_EMPTY_PATH);
}

int fstatAt(int folder, const char *name, struct stat *st, int flags)
{
    CallGuard *guard = t_guard;
    if (!guard)
        return ::fstatat(folder, name, st, flags);
    struct Result
    {
        int rc = -1;
        int err = 0;
        int fd = -1;
        struct stat st;
    };
    auto r = std::make_shared<Result>();
    r->fd = ownCopy(folder);
    if (folder >= 0 && r->fd < 0)
        return -1;
    const QByteArray own(name);
    if (!runOnHelper(guard, r, [own, flags](Result &s) {
            s.rc = ::fstatat(s.fd, own.constData(), &s.st, flags);
            const int err = errno;
            dropCopy(s.fd);
            errno = err;
        }))
        return -1;
    if (r->rc == 0)
        *st = r->st;
    return r->rc;
}

int fstatfs(int fd, struct statfs *fs)
{
    CallGuard *guard = t_guard;
    if (!guard)
        return ::fstatfs(fd, fs);
    struct Result
    {
        int rc = -1;
        int err = 0;
        int fd = -1;
        struct statfs fs;
    };
    auto r = std::make_shared<Result>();
    r->fd = ownCopy(fd);
    if (r->fd < 0)
        return -1;
    if (!runOnHelper(guard, r, [](Result &s) {
            s.rc = ::fstatfs(s.fd, &s.fs);
            const int err = errno;
            dropCopy(s.fd);
            errno = err;
        }))
        return -1;
    if (r->rc == 0)
        *fs = r->fs;
    return r->rc;
}

void close(int &fd)
{
    if (!t_guard || fd < 0) {
        closeOnce(fd);
        return;
    }
    closer().add(fd);
    fd = -1;
}

} // namespace guarded

} // namespace platform
