#include "platform/os/callguard.h"
#include "platform/os/unsuremounts.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::CallGuard;
namespace guarded = platform::guarded;

namespace {

// A read end whose writer stays open and silent: a read on it waits as a
// call on a dead share does, until the test writes.
struct SilentPipe
{
    int fds[2] = {-1, -1};
    SilentPipe() { QVERIFY(::pipe2(fds, O_CLOEXEC) == 0); }
    ~SilentPipe()
    {
        for (int fd : fds)
            if (fd >= 0)
                ::close(fd);
    }
    int readEnd() const { return fds[0]; }
    void answer() const { QCOMPARE(::write(fds[1], "x", 1), ssize_t(1)); }
};

int waiting(int fd)
{
    int n = -1;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

} // namespace

class tst_CallGuard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void callsWithoutGuardAreDirect();
    void answeredCallsGiveTheirResults();
    void silentCallTimesOutAndMountIsSkipped();
    void stopGivesUpAtOnce();
    void callerMayCloseWhatItGaveUpOn();
    void nestedCallsWhileWaiting();
    void unsureMountTypes_data();
    void unsureMountTypes();
    void mountKeys();
    void namesResolvedFromTheCache();
};

void tst_CallGuard::callsWithoutGuardAreDirect()
{
    QCOMPARE(CallGuard::current(), nullptr);
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.filePath("a"));
    QFile f(dir.filePath("a"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("hello");
    f.close();
    int fd = guarded::openAt(AT_FDCWD, name.constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    char buf[8] = {};
    QCOMPARE(guarded::read(fd, buf, sizeof buf), ssize_t(5));
    guarded::close(fd);
    QCOMPARE(fd, -1);
}

void tst_CallGuard::answeredCallsGiveTheirResults()
{
    QTemporaryDir dir;
    QFile f(dir.filePath("a"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("0123456789");
    f.close();
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    CallGuard guard;
    const CallGuard::Scope scope(&guard);
    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(folder >= 0);
    int fd = guarded::openAt(folder, "a", O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    char buf[16] = {};
    QCOMPARE(guarded::read(fd, buf, 4), ssize_t(4));
    QCOMPARE(QByteArray(buf, 4), QByteArray("0123"));
    QCOMPARE(guarded::pread(fd, buf, 3, 7), ssize_t(3));
    QCOMPARE(QByteArray(buf, 3), QByteArray("789"));
    struct stat st;
    QCOMPARE(guarded::fstat(fd, &st), 0);
    QCOMPARE(st.st_size, off_t(10));
    QCOMPARE(guarded::fstatAt(folder, "sub", &st, AT_SYMLINK_NOFOLLOW), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    // Errors come back with their own errno.
    QCOMPARE(guarded::openAt(folder, "missing", O_RDONLY | O_CLOEXEC), -1);
    QCOMPARE(errno, ENOENT);
    QCOMPARE(guarded::fstatAt(folder, "missing", &st, 0), -1);
    QCOMPARE(errno, ENOENT);
    guarded::close(fd);
    ::close(folder);
    QCOMPARE(guard.timedOut(), quint64(0));
    QCOMPARE(guard.cancelled(), quint64(0));
}

void tst_CallGuard::silentCallTimesOutAndMountIsSkipped()
{
    SilentPipe pipe;
    CallGuard guard;
    guard.Limit = std::chrono::milliseconds(200);
    int served = 0;
    guard.WhileWaiting = [&] {
        // The caller's own calls are never guarded while it serves.
        QCOMPARE(CallGuard::current(), nullptr);
        ++served;
    };
    const quint64 mount = 42;
    {
        const CallGuard::Scope scope(&guard, mount);
        char c = 0;
        QElapsedTimer t;
        t.start();
        QCOMPARE(guarded::read(pipe.readEnd(), &c, 1), ssize_t(-1));
        QCOMPARE(errno, ETIMEDOUT);
        QVERIFY(t.elapsed() >= 190);
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(served > 3);
        QCOMPARE(guard.timedOut(), quint64(1));
        // While that call still waits, the mount is not asked again.
        t.restart();
        QCOMPARE(guarded::read(pipe.readEnd(), &c, 1), ssize_t(-1));
        QCOMPARE(errno, ETIMEDOUT);
        QVERIFY(t.elapsed() < 100);
        QCOMPARE(guard.timedOut(), quint64(2));
    }
    {
        // Another file system is asked as ever.
        const CallGuard::Scope scope(&guard, mount + 1);
        struct stat st;
        QCOMPARE(guarded::fstat(pipe.readEnd(), &st), 0);
    }
    // Once the stuck call ends, the mount is back.
    pipe.answer();
    const CallGuard::Scope scope(&guard, mount);
    struct stat st;
    QTRY_COMPARE(guarded::fstat(pipe.readEnd(), &st), 0);
}

void tst_CallGuard::stopGivesUpAtOnce()
{
    SilentPipe pipe;
    CallGuard guard;
    QElapsedTimer t;
    t.start();
    guard.KeepWaiting = [&] { return t.elapsed() < 100; };
    const CallGuard::Scope scope(&guard, 7);
    char c = 0;
    QCOMPARE(guarded::read(pipe.readEnd(), &c, 1), ssize_t(-1));
    QCOMPARE(errno, ECANCELED);
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(guard.cancelled(), quint64(1));
    QCOMPARE(guard.timedOut(), quint64(0));
    // A stop is no verdict on the file system: the next call waits again.
    guard.KeepWaiting = {};
    guard.Limit = std::chrono::milliseconds(50);
    QCOMPARE(guarded::read(pipe.readEnd(), &c, 1), ssize_t(-1));
    QCOMPARE(errno, ETIMEDOUT);
    pipe.answer();
}

void tst_CallGuard::callerMayCloseWhatItGaveUpOn()
{
    // The helper works on a descriptor of its own: the caller closes its
    // number and opens something else under it, and the late answer goes
    // nowhere near that.
    SilentPipe pipe;
    const int mine = ::fcntl(pipe.readEnd(), F_DUPFD_CLOEXEC, 0);
    char buf[4] = {};
    {
        CallGuard guard;
        guard.Limit = std::chrono::milliseconds(50);
        const CallGuard::Scope scope(&guard);
        QCOMPARE(guarded::read(mine, buf, sizeof buf), ssize_t(-1));
    }
    ::close(mine);
    int other[2];
    QVERIFY(::pipe2(other, O_CLOEXEC) == 0);
    QCOMPARE(::write(other[1], "y", 1), ssize_t(1));
    pipe.answer();
    // The late read took the byte from its own copy of the silent pipe, and
    // left the pipe that may have its old number alone.
    QTRY_COMPARE(waiting(pipe.readEnd()), 0);
    QCOMPARE(waiting(other[0]), 1);
    ::close(other[0]);
    ::close(other[1]);
}

void tst_CallGuard::nestedCallsWhileWaiting()
{
    // What runs while a call waits (the window's handlers) may wait on a
    // guarded call of its own.
    SilentPipe pipe;
    CallGuard guard;
    guard.Limit = std::chrono::milliseconds(300);
    bool nested = false;
    guard.WhileWaiting = [&] {
        if (std::exchange(nested, true))
            return;
        const CallGuard::Scope inner(&guard);
        struct stat st;
        QCOMPARE(guarded::fstat(pipe.readEnd(), &st), 0);
    };
    const CallGuard::Scope scope(&guard);
    char c = 0;
    QCOMPARE(guarded::read(pipe.readEnd(), &c, 1), ssize_t(-1));
    QVERIFY(nested);
    pipe.answer();
}

void tst_CallGuard::unsureMountTypes_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("unsure");
    QTest::newRow("fuse") << QByteArray("fuse") << true;
    QTest::newRow("sshfs over fuse") << QByteArray("fuse.sshfs") << true;
    QTest::newRow("fuseblk") << QByteArray("fuseblk") << true;
    QTest::newRow("nfs4") << QByteArray("nfs4") << true;
    QTest::newRow("cifs") << QByteArray("cifs") << true;
    QTest::newRow("automount") << QByteArray("autofs") << true;
    QTest::newRow("fuse control") << QByteArray("fusectl") << false;
    QTest::newRow("ext4") << QByteArray("ext4") << false;
    QTest::newRow("tmpfs") << QByteArray("tmpfs") << false;
    QTest::newRow("nfsd control") << QByteArray("nfsd") << false;
}

void tst_CallGuard::unsureMountTypes()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, unsure);
    QCOMPARE(platform::UnsureMounts::isUnsureType(type), unsure);
}

void tst_CallGuard::mountKeys()
{
    QTemporaryDir dir;
    QFile table(dir.filePath("mountinfo"));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                "45 22 0:40 / /mnt/share rw - nfs4 srv:/x rw\n"
                "46 45 0:41 / /mnt/share/inner rw - fuse.sshfs u@h: rw\n"
                "47 22 0:42 / /media/with\\040space rw - cifs //h/s rw\n"
                "48 22 0:43 / /home/u/ram rw - tmpfs tmpfs rw\n"
                "garbage line\n");
    table.close();
    const platform::UnsureMounts m = platform::UnsureMounts::read(table.fileName());
    QCOMPARE(m.points().size(), 3);
    QCOMPARE(m.keyOf("/home/u"), quint64(0));
    QCOMPARE(m.keyOf("/home/u/ram/x"), quint64(0));
    QCOMPARE(m.keyOf("/mnt/shared"), quint64(0));
    const quint64 share = m.keyOf("/mnt/share");
    QVERIFY(share != 0);
    QCOMPARE(m.keyOf("/mnt/share/a/b"), share);
    const quint64 inner = m.keyOf("/mnt/share/inner/c");
    QVERIFY(inner != 0 && inner != share);
    QVERIFY(m.keyOf("/media/with space/d") != 0);
    QVERIFY(m.anyUnder("/mnt"));
    QVERIFY(m.anyUnder("/mnt/share/a"));
    QVERIFY(!m.anyUnder("/home"));
    QVERIFY(m.anyUnder("/"));
    QVERIFY(platform::UnsureMounts::read(dir.filePath("none")).isEmpty());
}

void tst_CallGuard::namesResolvedFromTheCache()
{
    // Names are placed without asking any file system. A link that leads
    // onto an unsure mount is never taken for a local folder: the kernel
    // either follows it from its cache or says it cannot.
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath());
    QVERIFY(QDir().mkpath(QFile::decodeName(root + "/share/sub")));
    QVERIFY(QDir().mkpath(QFile::decodeName(root + "/local")));
    QVERIFY(::symlink((root + "/share/sub").constData(), (root + "/link").constData()) == 0);
    QFile table(dir.filePath("mountinfo"));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("45 22 0:40 / " + root + "/share rw - nfs4 srv:/x rw\n");
    table.close();
    const platform::UnsureMounts m = platform::UnsureMounts::read(table.fileName());
    const quint64 share = m.keyOf(root + "/share");
    QVERIFY(share != 0);
    bool resolved = false;
    QCOMPARE(m.keyOfName(root + "/share/sub", resolved), share);
    QVERIFY(resolved);
    const quint64 linked = m.keyOfName(root + "/link", resolved);
    QVERIFY(!resolved || linked == share);
    QCOMPARE(m.keyOfName(root + "/local", resolved), quint64(0));
    QVERIFY(resolved);
    m.keyOfName(root + "/missing", resolved);
    QVERIFY(!resolved);
}

QTEST_GUILESS_MAIN(tst_CallGuard)
#include "tst_callguard.moc"
