/*
 * Tests platform::processSnapshot, mayEndProcess and endProcesses. The snapshot is checked against
 * a fake process tree planted in a temporary folder and against the real entry for this process.
 * The rules for ending are checked on sleep children. mayEndProcess is expected to refuse another
 * user, this process, its parent, its session leader, pid 1 and children of pid 2. endProcesses is
 * expected to spare a pid whose start time differs from the snapshot's. The last test has main
 * rerun this program in roles, building a chain of three processes across a new session.
 */
#include "platform/os/processes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QCoreApplication>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// One process of a fake /proc tree; fields 7 to 21 of stat are zeros.
struct FakeProcess
{
    // The pid names the folder and fills the pid, group and session fields of stat.
    int pid;
    QByteArray comm;
    // 'Z' marks a finished process; the snapshot test expects such an entry to be left out.
    char state = 'S';
    QByteArray exeLink; // empty: no readable link
    QByteArray cmdline; // NUL-separated
    // Four tab-separated ids, written as the Uid line of status. The first ends up as realUid and
    // the second as effectiveUid.
    QByteArray uids = "1000\t1000\t1000\t1000";
};

bool plant(const QString &root, const FakeProcess &p)
{
    const QString dir = root + u'/' + QString::number(p.pid);
    if (!QDir().mkpath(dir))
        return false;
    // stat fields as written: 1 pid, 2 "(comm)", 3 state, 4 parent 1, 5 and 6 the pid again (6 is
    // the session). Zeros fill fields 7 to 21, 4242 is field 22, the start time, and two zeros
    // follow.
    QByteArray stat = QByteArray::number(p.pid) + " (" + p.comm + ") " + p.state + " 1 " + QByteArray::number(p.pid)
                      + ' ' + QByteArray::number(p.pid);
    for (int i = 7; i <= 21; ++i)
        stat += " 0";
    stat += " 4242 0 0\n";
    if (!writeFile(dir + QStringLiteral("/stat"), stat)
        || !writeFile(dir + QStringLiteral("/status"), "Name:\tx\nUid:\t" + p.uids + "\nGid:\t0\t0\t0\t0\n")
        || !writeFile(dir + QStringLiteral("/cmdline"), p.cmdline))
        return false;
    // The link target need not exist. An empty exeLink plants no link at all.
    return p.exeLink.isEmpty() || QFile::link(QString::fromUtf8(p.exeLink), dir + QStringLiteral("/exe"));
}

// Whether it has ended: waiting inside the operation may have seen it end.
bool ended(QProcess &p)
{
    return p.state() == QProcess::NotRunning || p.waitForFinished(5000);
}

// Scans a fresh snapshot. When the pid is absent, it returns a default entry, which callers detect
// by its pid.
platform::ProcessEntry entryOf(qint64 pid)
{
    for (const platform::ProcessEntry &e : platform::processSnapshot())
        if (e.pid == pid)
            return e;
    return platform::ProcessEntry();
}

// Roles of this program in a chain of processes:
//   ancestor -> session leader (setsid) -> ender
// The ender asks to end the ancestor, which is above its session leader.
constexpr const char *RoleAncestor = "--role-ancestor";
constexpr const char *RoleLeader = "--role-leader";
constexpr const char *RoleEnder = "--role-ender";

// Runs the next role and hands back its exit code; 100 and up is a failure
// of the chain itself.
int runRole(const char *role, const QStringList &extra = {})
{
    // Output is forwarded so the children's messages show in the test log. Code 101 means the next
    // role did not start or ran over 60 s; 102 means it did not exit normally.
    QProcess next;
    next.setProcessChannelMode(QProcess::ForwardedChannels);
    next.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(role)} + extra);
    if (!next.waitForStarted() || !next.waitForFinished(60000))
        return 101;
    return next.exitStatus() == QProcess::NormalExit ? next.exitCode() : 102;
}

int childMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const char *role = argv[1];
    if (std::strcmp(role, RoleAncestor) == 0)
        return runRole(RoleLeader, {QString::number(::getpid())});
    if (argc < 3)
        return 103;
    if (std::strcmp(role, RoleLeader) == 0)
        return ::setsid() < 0 ? 104 : runRole(RoleEnder, {QString::fromLatin1(argv[2])});
    // The ender: 0 when the ancestor was left alone.
    if (::getsid(0) == ::getpid() || ::getsid(0) != ::getppid())
        return 105; // not the chain the test needs
    const platform::ProcessEntry ancestor = entryOf(std::atoll(argv[2]));
    if (ancestor.pid <= 0)
        return 106;
    // Bit 1 means mayEndProcess agreed; bit 2 means endProcesses counted the ancestor as ended.
    // For example, 3 means both, and any nonzero value fails the test.
    return (platform::mayEndProcess(ancestor) ? 1 : 0) + (platform::endProcesses({ancestor}, 2000) > 0 ? 2 : 0);
}

} // namespace

class tst_Processes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void snapshotOfAFakeTree();
    void snapshotSeesOurselves();
    void mayEndOnlyOwnUnrelatedProcesses();
    void reusedPidIsLeftAlone();
    void ancestorAboveSessionLeaderIsNotEnded();
};

void tst_Processes::snapshotOfAFakeTree()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString r = root.path();
    // The " (deleted)" suffix is dropped from the exe link. The uids give real 1000 and effective
    // 1001.
    QVERIFY(plant(r, {10, "tool", 'S', "/opt/My.App/Tool (deleted)", "tool\0", "1000\t1001\t1000\t1000"}));
    // comm is cut to 15 characters, yet the expected name is the full one from the first word of
    // cmdline.
    QVERIFY(plant(r, {11, "averyveryverylo", 'S', "", "/usr/lib/x/averyveryverylongname\0--flag\0"}));
    // The size is given explicitly so the trailing zero byte is kept. cmdline holds no path, so
    // exePath is expected to be just "sshd".
    QVERIFY(plant(r, {12, "sshd", 'S', "", QByteArray("sshd: root@pts/0\0", 17)}));
    QVERIFY(plant(r, {13, "gone", 'Z', "", ""}));
    // The comm contains ") (", and the expected line still reads parent 1 and start time 4242, so
    // the fields after the last ')' are what count.
    QVERIFY(plant(r, {9, "we) (ird", 'R', "/bin/we ird", ""}));
    QVERIFY(QDir().mkpath(r + QStringLiteral("/self")));
    // Neither "self" nor a pid folder without stat appears in the result.
    QVERIFY(QDir().mkpath(r + QStringLiteral("/100"))); // vanished: no stat

    const QList<platform::ProcessEntry> t = platform::processSnapshot(r);
    QStringList got;
    for (const platform::ProcessEntry &e : t)
        got << QStringLiteral("%1 %2 %3 %4 %5 %6|%7")
                   .arg(e.pid)
                   .arg(e.parentPid)
                   .arg(e.startTime)
                   .arg(e.realUid)
                   .arg(e.effectiveUid)
                   .arg(e.exePath, e.exeFile);
    // The entries are expected in pid order: 9 comes first although it was planted last.
    QCOMPARE(got, (QStringList{
                      "9 1 4242 1000 1000 /bin/we ird|we ird",
                      "10 1 4242 1000 1001 /opt/My.App/Tool|Tool",
                      "11 1 4242 1000 1000 /usr/lib/x/averyveryverylongname|averyveryverylongname",
                      "12 1 4242 1000 1000 sshd|sshd",
                  }));
    QCOMPARE(t.at(0).sessionId, 9);
}

void tst_Processes::snapshotSeesOurselves()
{
    const platform::ProcessEntry self = entryOf(::getpid());
    QCOMPARE(self.pid, qint64(::getpid()));
    QCOMPARE(self.parentPid, qint64(::getppid()));
    QCOMPARE(self.effectiveUid, qint64(::geteuid()));
    QCOMPARE(self.exeFile, QStringLiteral("tst_processes"));
    QVERIFY(self.startTime > 0);
}

void tst_Processes::mayEndOnlyOwnUnrelatedProcesses()
{
    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    QVERIFY(child.waitForStarted());
    const platform::ProcessEntry mine = entryOf(child.processId());
    QCOMPARE(mine.pid, child.processId());
    QVERIFY(platform::mayEndProcess(mine));

    platform::ProcessEntry otherUser = mine;
    // Changing either the real or the effective uid by one makes the entry refused.
    otherUser.realUid += 1;
    QVERIFY(!platform::mayEndProcess(otherUser));
    platform::ProcessEntry otherEffective = mine;
    otherEffective.effectiveUid += 1;
    QVERIFY(!platform::mayEndProcess(otherEffective));

    const qint64 self = ::getpid();
    for (const qint64 pid : {self, qint64(::getppid()), qint64(::getsid(0)), qint64(1)}) {
        platform::ProcessEntry e = entryOf(pid);
        e.pid = pid;
        // Uids are forced to ours, so any refusal comes from the pid alone.
        e.realUid = e.effectiveUid = ::geteuid(); // only the pid may protect it
        QVERIFY2(!platform::mayEndProcess(e), qPrintable(QString::number(pid)));
    }
    platform::ProcessEntry kernelThread = mine;
    // Children of pid 2 are kernel threads on Linux.
    kernelThread.parentPid = 2;
    QVERIFY(!platform::mayEndProcess(kernelThread));
    child.kill();
    QVERIFY(child.waitForFinished());
}

void tst_Processes::reusedPidIsLeftAlone()
{
    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    QVERIFY(child.waitForStarted());
    platform::ProcessEntry stale = entryOf(child.processId());
    QVERIFY(stale.pid > 0);
    // A start time one greater makes endProcesses count nothing ended. The sleep must still be
    // running 300 ms later.
    stale.startTime += 1; // the snapshot saw another process under this pid
    QCOMPARE(platform::endProcesses({stale}, 100), 0);
    QVERIFY(!child.waitForFinished(300));
    QCOMPARE(child.state(), QProcess::Running);

    // A fresh entry carries the true start time, so exactly one process is ended.
    QCOMPARE(platform::endProcesses({entryOf(child.processId())}, 3000), 1);
    QVERIFY(ended(child));
    // The exit code is expected to equal SIGTERM's number, showing the child ended by that signal.
    QCOMPARE(child.exitCode(), int(SIGTERM));
}

void tst_Processes::ancestorAboveSessionLeaderIsNotEnded()
{
    QProcess ancestor;
    ancestor.setProcessChannelMode(QProcess::ForwardedChannels);
    ancestor.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(RoleAncestor)});
    QVERIFY(ancestor.waitForStarted());
    QVERIFY(ancestor.waitForFinished(60000));
    // Ended by a signal, or the ender reports it asked or might have.
    QCOMPARE(ancestor.exitStatus(), QProcess::NormalExit);
    // Zero means the ender neither was allowed to end the ancestor nor reported ending it.
    QCOMPARE(ancestor.exitCode(), 0);
}

int main(int argc, char **argv)
{
    // Runs as one of the chain's roles when asked, before any test machinery starts.
    if (argc >= 2
        && (std::strcmp(argv[1], RoleAncestor) == 0 || std::strcmp(argv[1], RoleLeader) == 0
            || std::strcmp(argv[1], RoleEnder) == 0))
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    tst_Processes t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_processes.moc"
