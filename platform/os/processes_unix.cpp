/*
 * Reads the process table from a tree laid out like /proc and ends chosen processes of the same
 * user. A snapshot lists the numeric folders and reads each one's stat, status, exe link and
 * cmdline, skipping zombies. endProcesses keeps only what mayEndProcess allows, holds each target
 * by a pidfd where the kernel offers one, and checks that its start time still matches the
 * snapshot. It then sends SIGTERM, waits in short polls while handling events, sends SIGKILL to
 * any left, and waits up to one more second. The Target list carries the ended flag that
 * signalTarget, pollTargets and waitTargets each update.
 */
#include "platform/os/processes.h"

#include "platform/os/nativename.h"
#include "platform/os/posixio.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <climits>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

const QString ProcRoot = QStringLiteral("/proc");

QByteArray readSmallFile(const QString &name)
{
    QFile f(name);
    // Reads at most 64 KiB in one call, so longer content is cut off. A file that cannot be opened
    // gives an empty array, which the parsers treat as missing data.
    return f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? f.read(1 << 16) : QByteArray();
}

struct Stat
{
    bool ok = false;
    char state = '?';
    QByteArray comm;
    qint64 parentPid = 0;
    qint64 sessionId = 0;
    quint64 startTime = 0;
};

// "pid (comm) state ppid pgrp session ... starttime(22) ...": comm may hold
// blanks and ")", so the fields are counted from its last ")".
Stat readStat(const QString &procRoot, qint64 pid)
{
    Stat s;
    const QByteArray text = readSmallFile(procRoot + u'/' + QString::number(pid) + QStringLiteral("/stat"));
    const qsizetype open = text.indexOf('(');
    const qsizetype close = text.lastIndexOf(')');
    if (open < 0 || close < open)
        return s;
    s.comm = text.mid(open + 1, close - open - 1);
    // After simplified() the fields are split on single blanks, so f[1] is the parent pid, f[3]
    // the session and f[19] the start time (field 22). Fewer than 20 fields leave ok false.
    const QList<QByteArray> f = text.mid(close + 1).simplified().split(' ');
    // f[0] is field 3 (state).
    if (f.size() < 20)
        return s;
    s.state = f[0].isEmpty() ? '?' : f[0][0];
    s.parentPid = f[1].toLongLong();
    s.sessionId = f[3].toLongLong();
    s.startTime = f[19].toULongLong();
    s.ok = true;
    return s;
}

void readUids(const QString &procRoot, qint64 pid, ProcessEntry &e)
{
    const QByteArray text = readSmallFile(procRoot + u'/' + QString::number(pid) + QStringLiteral("/status"));
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        // The Uid line lists the real, effective, saved and filesystem ids, and only the first two
        // are kept. A missing line leaves both at -1, which never equals a user id, so
        // mayEndProcess refuses the process.
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        if (ids.size() >= 2) {
            e.realUid = ids[0].toLongLong();
            e.effectiveUid = ids[1].toLongLong();
        }
        return;
    }
}

QString fileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The executable link when we may read it; otherwise the name the kernel
// keeps (cut to 15 bytes), or the first argument where it is that name whole.
QString executableName(const QString &procRoot, qint64 pid, const QByteArray &comm)
{
    const QString dir = procRoot + u'/' + QString::number(pid) + u'/';
    char buf[PATH_MAX + 1];
    // readlink does not terminate the buffer, so the view is bounded by n. When the link cannot be
    // read (another user's process without privilege), the code falls through to cmdline and comm.
    const ssize_t n = ::readlink(QFile::encodeName(dir + QStringLiteral("exe")).constData(), buf, PATH_MAX);
    if (n > 0) {
        QByteArrayView link(buf, n);
        // When the executable file was removed, the link text ends in " (deleted)"; chopping those
        // 10 characters keeps only the name.
        if (link.endsWith(" (deleted)"))
            link.chop(10);
        return fromNativeName(link);
    }
    const QByteArray cmdline = readSmallFile(dir + QStringLiteral("cmdline"));
    // cmdline holds arguments separated by NUL bytes, so qstrnlen stops at the first NUL to take
    // argv[0] alone.
    const QString arg0 =
        fromNativeName(QByteArrayView(cmdline.constData(), qstrnlen(cmdline.constData(), cmdline.size())));
    const QString name = fromNativeName(comm);
    // A comm of exactly 15 bytes may have been cut, so argv[0] is preferred when its file part
    // starts with that comm. For example, comm "very-long-progr" with argv[0]
    // "/usr/bin/very-long-program" yields the full path.
    if (comm.size() == 15 && fileNameOf(arg0).startsWith(name))
        return arg0;
    return name;
}

bool isKernelThread(const ProcessEntry &e)
{
    // Pid 2 is taken as the parent of kernel threads, so it and its direct children both count as
    // kernel threads.
    return e.pid == 2 || e.parentPid == 2;
}

qint64 pidfdOpen(qint64 pid)
{
#ifdef SYS_pidfd_open
    // On success this returns a descriptor that refers to the process itself rather than to its
    // number. On failure it returns -1 with errno set, and ENOSYS means the kernel or build lacks
    // the call.
    return ::syscall(SYS_pidfd_open, pid_t(pid), 0);
#else
    errno = ENOSYS;
    return -1;
#endif
}

bool pidfdSignal(int fd, int sig)
{
#ifdef SYS_pidfd_send_signal
    return ::syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0) == 0;
#else
    Q_UNUSED(fd);
    Q_UNUSED(sig);
    return false;
#endif
}

// One process being ended. Without pidfds (kernels before 5.3) it is
// signalled by pid, re-checking its start time before each signal.
struct Target
{
    ProcessEntry entry;
    int fd = -1;
    bool ended = false;
};

bool stillSame(const ProcessEntry &e)
{
    const Stat s = readStat(ProcRoot, e.pid);
    return s.ok && s.startTime == e.startTime && s.state != 'Z' && s.state != 'X';
}

void signalTarget(Target &t, int sig)
{
    if (t.fd >= 0) {
        // ESRCH means the process has exited. Any other failure leaves ended false, so the wait
        // goes on and a later SIGKILL is still tried.
        if (!pidfdSignal(t.fd, sig) && errno == ESRCH)
            t.ended = true;
        return;
    }
    // The start time is compared before signalling, so a pid that now belongs to a different
    // process is marked ended instead of being signalled.
    if (!stillSame(t.entry)) {
        t.ended = true;
        return;
    }
    ::kill(pid_t(t.entry.pid), sig);
}

// Marks the targets that have ended, waiting for up to ms.
void pollTargets(std::vector<Target> &targets, int ms)
{
    std::vector<pollfd> fds;
    for (Target &t : targets) {
        if (t.ended)
            continue;
        if (t.fd >= 0)
            fds.push_back(pollfd{t.fd, POLLIN, 0});
        else if (!stillSame(t.entry))
            t.ended = true;
    }
    // When only pid-based targets remain there is nothing to poll, so the slice is simply slept
    // and their state is checked again on the next call.
    if (fds.empty()) {
        if (ms > 0)
            ::usleep(useconds_t(ms) * 1000);
        return;
    }
    // A pidfd becomes readable once its process exits. A timeout or a poll error leaves every flag
    // as it was.
    if (retryInterrupted([&] { return ::poll(fds.data(), nfds_t(fds.size()), ms); }) <= 0)
        return;
    for (const pollfd &p : fds) {
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        for (Target &t : targets)
            if (t.fd == p.fd)
                t.ended = true;
    }
}

bool allEnded(const std::vector<Target> &targets)
{
    return std::all_of(targets.begin(), targets.end(), [](const Target &t) { return t.ended; });
}

void waitTargets(std::vector<Target> &targets, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!allEnded(targets)) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        if (deadline.hasExpired())
            break;
        // Each poll lasts at most 20 ms so that events are handled between slices; with the
        // default 3000 ms, the loop runs about 150 times unless every target ends sooner.
        pollTargets(targets, int(qMin<qint64>(deadline.remainingTime(), 20)));
    }
}

// This process, every ancestor up to process 1 and the leaders of their
// sessions. The walk goes on past a session leader: whatever started it (the
// terminal emulator above a shell, say) is an ancestor all the same.
QSet<qint64> protectedProcesses()
{
    QSet<qint64> pids{qint64(::getpid())};
    QSet<qint64> walked;
    const auto protectWithLeader = [&pids](qint64 pid) {
        pids << pid;
        // getsid returns -1 for a pid that no longer exists, so only a positive leader is added.
        const pid_t leader = ::getsid(pid_t(pid));
        if (leader > 0)
            pids << qint64(leader);
    };
    protectWithLeader(::getpid());
    qint64 pid = ::getppid();
    // The walk stops at pid 1 or 0, at a pid already walked (a cycle in data that changed
    // meanwhile), or after 4096 steps. An unreadable stat yields parentPid 0, which also ends the
    // walk.
    while (pid > 1 && walked.size() < 4096 && !walked.contains(pid)) {
        walked << pid;
        protectWithLeader(pid);
        pid = readStat(ProcRoot, pid).parentPid;
    }
    return pids;
}

} // namespace

QList<ProcessEntry> processSnapshot(const QString &procRoot)
{
    QList<qint64> pids;
    // Only folders whose whole name is a positive number count as processes; names such as "self"
    // fail toLongLong.
    const QStringList names = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (ok && pid > 0)
            pids << pid;
    }
    // The pids are sorted numerically to give rising pid order regardless of the order the
    // directory listing returns them in.
    std::sort(pids.begin(), pids.end());
    QList<ProcessEntry> table;
    for (const qint64 pid : pids) {
        const Stat s = readStat(procRoot, pid);
        if (!s.ok || s.state == 'Z' || s.state == 'X')
            continue; // gone meanwhile, or ended and waiting to be reaped
        ProcessEntry e;
        e.pid = pid;
        e.parentPid = s.parentPid;
        e.sessionId = s.sessionId;
        e.startTime = s.startTime;
        readUids(procRoot, pid, e);
        e.exePath = executableName(procRoot, pid, s.comm);
        e.exeFile = fileNameOf(e.exePath);
        table << e;
    }
    return table;
}

QList<ProcessEntry> processSnapshot()
{
    return processSnapshot(ProcRoot);
}

bool mayEndProcess(const ProcessEntry &process)
{
    const qint64 self = ::getpid();
    const qint64 user = ::geteuid();
    if (process.pid <= 1 || process.pid == self || isKernelThread(process))
        return false;
    // Both the real and the effective uid must equal our effective uid; a process matching on only
    // one of them is refused.
    if (process.realUid != user || process.effectiveUid != user)
        return false;
    // The protected set is rebuilt on every call, so checking a list of n processes walks the
    // ancestor chain n times.
    return !protectedProcesses().contains(process.pid);
}

int endProcesses(const QList<ProcessEntry> &processes, int graceMs)
{
    std::vector<Target> targets;
    for (const ProcessEntry &e : processes) {
        if (!mayEndProcess(e))
            continue;
        // A pidfd is tried first. ENOSYS keeps the target with fd -1 for signalling by pid, while
        // any other failure is taken to mean the pid is already gone.
        Target t{e, int(pidfdOpen(e.pid)), false};
        if (t.fd < 0 && errno != ENOSYS)
            continue; // gone already
        // The pidfd holds on to whatever now has the pid: make sure that is
        // still the process of the snapshot.
        if (!stillSame(e)) {
            closeOnce(t.fd);
            continue;
        }
        targets.push_back(t);
    }
    // Every target gets SIGTERM before any waiting starts, so they all end in parallel within one
    // grace period.
    for (Target &t : targets)
        signalTarget(t, SIGTERM);
    waitTargets(targets, graceMs);
    bool forced = false;
    for (Target &t : targets) {
        if (!t.ended) {
            signalTarget(t, SIGKILL);
            forced = true;
        }
    }
    // The second wait is fixed at 1000 ms, and targets still running after it are not counted as
    // ended.
    if (forced)
        waitTargets(targets, 1000);
    int ended = 0;
    for (Target &t : targets) {
        ended += t.ended ? 1 : 0;
        // Every target's descriptor is closed here, whether or not it ended; for targets with fd
        // -1, closeOnce does nothing.
        closeOnce(t.fd);
    }
    return ended;
}

} // namespace platform
