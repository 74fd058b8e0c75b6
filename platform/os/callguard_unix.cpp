#include "platform/os/callguard.h"

#include "platform/os/posixio.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

thread_local CallGuard *t_guard = nullptr;
thread_local quint64 t_stuck = 0;

// How often a waiting caller looks up from the call.
constexpr int WaitSliceMs = 10;

// A file kept open in a helper is known to the caller by a number no
// descriptor of its own can have: the helper's id and its descriptor.
constexpr int RemoteBase = 1 << 30;
constexpr int RemoteIdShift = 20;
constexpr int MaxHelperId = (1 << (30 - RemoteIdShift)) - 1;

bool isRemote(int fd)
{
    return fd >= RemoteBase;
}

enum class Op : int {
    OpenKept = 1, // a file: stays open in the helper
    OpenPassed,   // a folder (or a path handle): handed back, as closing one asks nothing
    Read,
    ReadAt,
    Records,
    StatAt,
    StatKept,
    FileSystem,
    CloseKept, // not answered
};

struct Request
{
    Op op;
    int flags;
    unsigned mode;
    int kept; // the helper's descriptor for the *Kept operations
    qint64 size;
    qint64 offset;
    // Followed by the name and its zero.
};

struct Reply
{
    qint64 rc;
    int err;
    int passed; // a descriptor rides along
    // Followed by what was read.
};

constexpr size_t MaxPayload = 128 * 1024;
constexpr size_t MaxName = 4096;
// The answer starts where a stat or statfs record may be written in place.
constexpr size_t AnswerAt = (sizeof(Request) + MaxName + 1 + 15) / 16 * 16;
static_assert(sizeof(Reply) % 16 == 0);
constexpr size_t BufferSize = AnswerAt + sizeof(Reply) + MaxPayload;

// One descriptor rides along with a message.
union FdSpace {
    char buf[CMSG_SPACE(sizeof(int))];
    struct cmsghdr align;
};

// Puts a descriptor (if any) on a message, in space the caller keeps.
void attach(struct msghdr &msg, FdSpace &space, int fd)
{
    if (fd < 0)
        return;
    msg.msg_control = space.buf;
    msg.msg_controllen = sizeof space.buf;
    struct cmsghdr *c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
}

// One message into buffer, with the descriptor it brought (or -1).
ssize_t receive(int sock, void *buffer, size_t size, int &fd)
{
    FdSpace space;
    struct iovec iov = {buffer, size};
    struct msghdr msg = {};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = space.buf;
    msg.msg_controllen = sizeof space.buf;
    const ssize_t n = retryInterrupted([&] { return ::recvmsg(sock, &msg, MSG_CMSG_CLOEXEC); });
    fd = -1;
    if (struct cmsghdr *c = n > 0 ? CMSG_FIRSTHDR(&msg) : nullptr; c && c->cmsg_type == SCM_RIGHTS)
        std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
    return n;
}

// The helper's loop: system calls only, on memory it was given before it
// was made, as befits a copy of a program with many threads.
[[noreturn]] void serve(int sock, char *buffer)
{
    Request *rq = reinterpret_cast<Request *>(buffer);
    char *name = buffer + sizeof(Request);
    char *out = buffer + AnswerAt;
    Reply *rp = reinterpret_cast<Reply *>(out);
    char *payload = out + sizeof(Reply);
    for (;;) {
        int fd = -1;
        const ssize_t n = receive(sock, buffer, sizeof(Request) + MaxName, fd);
        if (n < ssize_t(sizeof(Request)))
            ::_exit(0);
        buffer[n] = 0;
        const int at = fd >= 0 ? fd : AT_FDCWD;
        const size_t size = std::min<size_t>(size_t(std::max<qint64>(rq->size, 0)), MaxPayload);
        qint64 rc = -1;
        size_t got = 0;
        int pass = -1;
        errno = 0;
        switch (rq->op) {
        case Op::OpenKept:
            rc = ::openat(at, name, rq->flags, mode_t(rq->mode));
            break;
        case Op::OpenPassed:
            pass = ::openat(at, name, rq->flags, mode_t(rq->mode));
            rc = pass >= 0 ? 0 : -1;
            break;
        case Op::Read:
            rc = ::read(fd >= 0 ? fd : rq->kept, payload, size);
            break;
        case Op::ReadAt:
            rc = ::pread(fd >= 0 ? fd : rq->kept, payload, size, off_t(rq->offset));
            break;
        case Op::Records:
            rc = ::getdents64(fd, payload, size);
            break;
        case Op::StatAt:
            rc = ::fstatat(at, name, reinterpret_cast<struct stat *>(payload), rq->flags);
            got = rc == 0 ? sizeof(struct stat) : 0;
            break;
        case Op::StatKept:
            rc = ::fstat(rq->kept, reinterpret_cast<struct stat *>(payload));
            got = rc == 0 ? sizeof(struct stat) : 0;
            break;
        case Op::FileSystem:
            rc = ::fstatfs(fd, reinterpret_cast<struct statfs *>(payload));
            got = rc == 0 ? sizeof(struct statfs) : 0;
            break;
        case Op::CloseKept:
            ::close(rq->kept);
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        if (rq->op == Op::Read || rq->op == Op::ReadAt || rq->op == Op::Records)
            got = rc > 0 ? size_t(rc) : 0;
        rp->rc = rc;
        rp->err = errno;
        rp->passed = pass >= 0;
        if (fd >= 0)
            ::close(fd);
        struct iovec back = {out, sizeof(Reply) + got};
        struct msghdr reply = {};
        reply.msg_iov = &back;
        reply.msg_iovlen = 1;
        FdSpace space;
        attach(reply, space, pass);
        const ssize_t sent = ::sendmsg(sock, &reply, MSG_NOSIGNAL);
        if (pass >= 0)
            ::close(pass);
        if (sent < 0)
            ::_exit(0);
    }
}

struct Helper
{
    int id = 0;
    int sock = -1;
    bool busy = false;
    bool lost = false; // gave up on: answers nothing more
    ~Helper()
    {
        // The helper reads the end and leaves; one still stuck leaves later.
        closeOnce(sock);
    }
};

struct Helpers
{
    std::map<int, std::shared_ptr<Helper>> byId;
    std::vector<std::shared_ptr<Helper>> idle;
    // File systems with a call that timed out and has not ended yet: a new
    // search of a dead share does not wait for it again.
    std::map<quint64, std::shared_ptr<Helper>> stuck;
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(BufferSize);
    int nextId = 1;
};

// Never destroyed: the program may end with a call still waiting.
Helpers &helpers()
{
    static auto *h = new Helpers;
    return *h;
}

// Leaves the process with its socket alone: nothing of the program stays
// open in a helper, neither its window's connection nor the pipes someone
// may be reading it through.
void keepOnly(int keep)
{
    sigset_t none;
    sigfillset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (keep > 0)
        ::syscall(SYS_close_range, 0u, unsigned(keep - 1), 0u);
    ::syscall(SYS_close_range, unsigned(keep + 1), ~0u, 0u);
}

// Makes a helper, twice forked so that no one waits for it: a helper stuck
// in the kernel ends whenever it can, long after the program may. Returns
// the caller's end of its socket.
int forkHelper(char *buffer)
{
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0)
        return -1;
    const pid_t middle = ::fork();
    if (middle == 0) {
        if (::fork() != 0)
            ::_exit(0);
        keepOnly(sv[1]);
        serve(sv[1], buffer);
    }
    ::close(sv[1]);
    if (middle < 0) {
        ::close(sv[0]);
        return -1;
    }
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    return sv[0];
}

std::shared_ptr<Helper> spawn()
{
    Helpers &all = helpers();
    int id = 0;
    for (int tries = 0; tries < MaxHelperId && !id; ++tries) {
        const int candidate = all.nextId;
        all.nextId = all.nextId % MaxHelperId + 1;
        if (!all.byId.count(candidate))
            id = candidate;
    }
    if (!id)
        return nullptr;
    const int sock = forkHelper(all.buffer.get());
    if (sock < 0)
        return nullptr;
    auto h = std::make_shared<Helper>();
    h->id = id;
    h->sock = sock;
    all.byId[id] = h;
    return h;
}

std::shared_ptr<Helper> idleHelper()
{
    Helpers &all = helpers();
    while (!all.idle.empty()) {
        std::shared_ptr<Helper> h = std::move(all.idle.back());
        all.idle.pop_back();
        if (!h->lost)
            return h;
    }
    return spawn();
}

void release(const std::shared_ptr<Helper> &h)
{
    h->busy = false;
    Helpers &all = helpers();
    if (h->lost)
        return;
    // A few wait for the next calls; more would only sit there.
    if (all.idle.size() < 4)
        all.idle.push_back(h);
    else
        all.byId.erase(h->id);
}

bool isStuck(quint64 key)
{
    if (key == 0)
        return false;
    Helpers &all = helpers();
    const auto it = all.stuck.find(key);
    if (it == all.stuck.end())
        return false;
    struct pollfd p = {it->second->sock, POLLIN, 0};
    if (::poll(&p, 1, 0) == 0)
        return true;
    // It answered at last: the helper is let go, its late answer unread.
    all.byId.erase(it->second->id);
    all.stuck.erase(it);
    return false;
}

void giveUp(const std::shared_ptr<Helper> &h, quint64 key, bool late)
{
    h->lost = true;
    h->busy = false;
    Helpers &all = helpers();
    if (late && key)
        all.stuck[key] = h;
    else
        all.byId.erase(h->id);
}

bool sendRequest(const Helper &h, const Request &rq, const char *name, int fd)
{
    const size_t nameLength = name ? std::min(std::strlen(name), MaxName) : 0;
    char header[sizeof(Request)];
    std::memcpy(header, &rq, sizeof rq);
    struct iovec iov[3] = {{header, sizeof header}, {const_cast<char *>(name ? name : ""), nameLength}, {nullptr, 0}};
    struct msghdr msg = {};
    msg.msg_iov = iov;
    msg.msg_iovlen = 2;
    FdSpace space;
    attach(msg, space, fd);
    return retryInterrupted([&] { return ::sendmsg(h.sock, &msg, MSG_NOSIGNAL); }) >= 0;
}

CallGuard &defaultGuard()
{
    static auto *g = new CallGuard;
    return *g;
}

// Runs one request on a helper (the one holding the file, for the *Kept
// operations) and waits for it as the guard says. Returns the call's result
// with its errno; -1 with ETIMEDOUT, ECANCELED or EIO when it was given up
// or could not be made.
qint64 call(const std::shared_ptr<Helper> &owner, Request rq, const char *name, int fd, void *payload,
            size_t payloadCap, int *passed = nullptr, int *helperId = nullptr)
{
    CallGuard *guard = t_guard ? t_guard : &defaultGuard();
    const quint64 key = t_stuck;
    if (isStuck(key)) {
        guard->countTimedOut();
        errno = ETIMEDOUT;
        return -1;
    }
    std::shared_ptr<Helper> h = owner ? owner : idleHelper();
    if (!h || h->lost || h->busy) {
        errno = EIO;
        return -1;
    }
    h->busy = true;
    rq.size = qint64(std::min(size_t(std::max<qint64>(rq.size, 0)), MaxPayload));
    if (!sendRequest(*h, rq, name, fd)) {
        giveUp(h, 0, false);
        errno = EIO;
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + guard->Limit;
    for (;;) {
        struct pollfd p = {h->sock, POLLIN, 0};
        const int ready = ::poll(&p, 1, WaitSliceMs);
        if (ready > 0) {
            char *in = helpers().buffer.get();
            int got = -1;
            const ssize_t n = receive(h->sock, in, sizeof(Reply) + MaxPayload, got);
            if (n < ssize_t(sizeof(Reply))) {
                if (got >= 0)
                    ::close(got);
                giveUp(h, 0, false);
                errno = EIO;
                return -1;
            }
            Reply rp;
            std::memcpy(&rp, in, sizeof rp);
            const size_t bytes = size_t(n) - sizeof(Reply);
            if (payload && bytes)
                std::memcpy(payload, in + sizeof(Reply), std::min(bytes, payloadCap));
            if (passed)
                *passed = got;
            else if (got >= 0)
                ::close(got);
            if (helperId)
                *helperId = h->id;
            release(h);
            errno = rp.err;
            return rp.rc;
        }
        const bool late = std::chrono::steady_clock::now() >= deadline;
        bool stop = false;
        if (!late && guard->KeepWaiting) {
            const CallGuard::Scope none(nullptr);
            stop = !guard->KeepWaiting();
        }
        if (late || stop) {
            giveUp(h, key, late);
            if (late)
                guard->countTimedOut();
            else
                guard->countCancelled();
            errno = late ? ETIMEDOUT : ECANCELED;
            return -1;
        }
        if (guard->WhileWaiting) {
            const CallGuard::Scope none(nullptr);
            guard->WhileWaiting();
        }
    }
}

std::shared_ptr<Helper> ownerOf(int fd, int &kept)
{
    kept = fd & ((1 << RemoteIdShift) - 1);
    const auto it = helpers().byId.find((fd - RemoteBase) >> RemoteIdShift);
    return it == helpers().byId.end() ? nullptr : it->second;
}

// A relative name is taken in the caller's current folder, which the helper
// does not follow: the folder rides along.
int folderFor(int folder, const char *name, int &own)
{
    own = -1;
    if (folder != AT_FDCWD || (name && name[0] == '/'))
        return folder;
    own = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    return own;
}

} // namespace

CallGuard::CallGuard() = default;
CallGuard::~CallGuard() = default;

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

namespace guarded {

int openAt(int folder, const char *name, int flags, mode_t mode)
{
    if (!t_guard)
        return openAtRetrying(folder, name, flags, mode);
    if (!name || std::strlen(name) > MaxName) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int own = -1;
    const int at = folderFor(folder, name, own);
    const bool passed = flags & (O_DIRECTORY | O_PATH);
    Request rq{passed ? Op::OpenPassed : Op::OpenKept, flags | O_CLOEXEC, unsigned(mode), -1, 0, 0};
    int fd = -1;
    int id = 0;
    const qint64 rc = call(nullptr, rq, name, at, nullptr, 0, &fd, &id);
    const int err = errno;
    if (own >= 0)
        ::close(own);
    errno = err;
    if (rc < 0)
        return -1;
    if (passed)
        return fd;
    return RemoteBase | (id << RemoteIdShift) | int(rc);
}

namespace {

// A read of a file the helper keeps, or of one of the caller's own through
// the helper.
ssize_t readThrough(Op op, int fd, void *buffer, size_t size, off_t offset)
{
    const Request rq{op, 0, 0, -1, qint64(size), qint64(offset)};
    if (!isRemote(fd))
        return ssize_t(call(nullptr, rq, nullptr, fd, buffer, size));
    Request kept = rq;
    const std::shared_ptr<Helper> h = ownerOf(fd, kept.kept);
    if (!h) {
        errno = EBADF;
        return -1;
    }
    return ssize_t(call(h, kept, nullptr, -1, buffer, size));
}

} // namespace

ssize_t read(int fd, void *buffer, size_t size)
{
    if (!t_guard && !isRemote(fd))
        return readRetrying(fd, buffer, size);
    return readThrough(Op::Read, fd, buffer, size, 0);
}

ssize_t pread(int fd, void *buffer, size_t size, off_t offset)
{
    if (!t_guard && !isRemote(fd))
        return preadRetrying(fd, buffer, size, offset);
    return readThrough(Op::ReadAt, fd, buffer, size, offset);
}

ssize_t getdents(int fd, void *buffer, size_t size)
{
    if (!t_guard)
        return ::getdents64(fd, buffer, size);
    return ssize_t(call(nullptr, Request{Op::Records, 0, 0, -1, qint64(size), 0}, nullptr, fd, buffer, size));
}

int fstat(int fd, struct stat *st)
{
    if (isRemote(fd)) {
        int kept = -1;
        const std::shared_ptr<Helper> h = ownerOf(fd, kept);
        if (!h) {
            errno = EBADF;
            return -1;
        }
        return int(call(h, Request{Op::StatKept, 0, 0, kept, 0, 0}, nullptr, -1, st, sizeof *st));
    }
    return fstatAt(fd, "", st, AT_EMPTY_PATH);
}

int fstatAt(int folder, const char *name, struct stat *st, int flags)
{
    if (!t_guard)
        return ::fstatat(folder, name, st, flags);
    if (!name || std::strlen(name) > MaxName) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int own = -1;
    const int at = (flags & AT_EMPTY_PATH) && !*name ? folder : folderFor(folder, name, own);
    const int rc = int(call(nullptr, Request{Op::StatAt, flags, 0, -1, 0, 0}, name, at, st, sizeof *st));
    const int err = errno;
    if (own >= 0)
        ::close(own);
    errno = err;
    return rc;
}

int fstatfs(int fd, struct statfs *fs)
{
    if (!t_guard)
        return ::fstatfs(fd, fs);
    return int(call(nullptr, Request{Op::FileSystem, 0, 0, -1, 0, 0}, nullptr, fd, fs, sizeof *fs));
}

void close(int &fd)
{
    if (!isRemote(fd)) {
        closeOnce(fd);
        return;
    }
    int kept = -1;
    // Not waited for: closing asks the file system, which may not answer.
    if (const std::shared_ptr<Helper> h = ownerOf(fd, kept))
        sendRequest(*h, Request{Op::CloseKept, 0, 0, kept, 0, 0}, nullptr, -1);
    fd = -1;
}

} // namespace guarded

} // namespace platform
