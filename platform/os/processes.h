#pragma once

#include <QList>
#include <QString>

// The system's process table, and ending processes of the same user.
namespace platform {

struct ProcessEntry
{
    qint64 pid = 0;
    qint64 parentPid = 0;
    qint64 sessionId = 0;
    // Clock ticks after boot when it started: tells a reused pid apart.
    quint64 startTime = 0;
    qint64 realUid = -1;
    qint64 effectiveUid = -1;
    // The executable's full name where the system shows it (only for our own
    // processes unless we are privileged), else the name it was started by.
    QString exePath;
    // The executable's file name, without folder.
    QString exeFile;
};

// The processes running now, by rising pid; ended ones not yet reaped
// (zombies) are left out.
QList<ProcessEntry> processSnapshot();
// The same, read from a tree laid out like /proc.
QList<ProcessEntry> processSnapshot(const QString &procRoot);

// Whether this program may end the process: it belongs to the user the
// program runs as, and it is neither this process, process 1, a kernel
// thread, one of this process's ancestors nor the leader of their sessions
// (which would take the user's terminal or desktop with it).
bool mayEndProcess(const ProcessEntry &process);

// Asks every process that mayEndProcess allows to end (SIGTERM) and forces
// those still running after graceMs (SIGKILL), handling the application's
// events while it waits. A pid that has since been reused by another
// process is left alone. Returns how many of them ended.
int endProcesses(const QList<ProcessEntry> &processes, int graceMs = 3000);

} // namespace platform
