/*
 * Tests NFile's single-file copy, its file sizes and its file times, each test working in a fresh
 * temporary folder. A copy must reproduce the bytes and permission bits, and its modification time
 * must be rounded down to an even second with no fraction. A failed copy must leave the folder
 * exactly as it was. Running out of room is produced either by a 128k tmpfs when running as root,
 * or by a file-size limit with SIGXFSZ ignored, so the write fails instead of killing the process.
 * FileAgeDT is checked under several TZ settings.
 */
#include "filesfixture.h"
#include "lumvar/datetime/ndatetime.h"
#include "lumvar/files/nfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Copies of single files, their sizes and their times.
class tst_FileCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void copy_data();
    void copy();
    void copyFails_data();
    void copyFails();
    void fullDisk_data();
    void fullDisk();
    void fileSize_data();
    void fileSize();
    void fileSizeFD_data();
    void fileSizeFD();
    void fileAgeDT_data();
    void fileAgeDT();

private:
    NFile F;
    NDateTime DT;
    std::unique_ptr<FilesFixture> fx;
    std::unique_ptr<QTemporaryDir> work;
    // Only valid after init has made the work folder.
    QString p(const QString &rel) const { return work->path() + u'/' + rel; }
    static bool setMTime(const QString &name, time_t secs, long nsecs = 0)
    {
        // The first entry is the access time, which UTIME_OMIT leaves alone. The second sets the
        // modification time to the second and nanoseconds given.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {secs, nsecs}};
        return ::utimensat(AT_FDCWD, QFile::encodeName(name).constData(), times, 0) == 0;
    }
    static struct stat statOf(const QString &name)
    {
        // Zeroed first, so if the file is missing every field reads 0.
        struct stat st = {};
        ::stat(QFile::encodeName(name).constData(), &st);
        return st;
    }
    // Nothing but the named files: no temporaries of a failed copy.
    QStringList entries(const QString &folder) const
    {
        // Hidden and System are included so that dot-files and FIFOs left by a failed copy are
        // counted too.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
};

void tst_FileCopy::initTestCase()
{
    fx = std::make_unique<FilesFixture>();
}

void tst_FileCopy::init()
{
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
}

void tst_FileCopy::copy_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("existing");
    QTest::newRow("empty") << 0 << 0644 << "b.txt" << false;
    QTest::newRow("one block exactly") << 61440 << 0644 << "b.txt" << false;
    // 200001 is three full blocks of 61440 (184320) plus a rest of 15681 bytes.
    QTest::newRow("several blocks and a rest") << 200001 << 0640 << "b.txt" << false;
    QTest::newRow("into folders not there yet") << 10 << 0755 << "x/y/b.txt" << false;
    QTest::newRow("read-only source gives read-only copy") << 10 << 0444 << "b.txt" << false;
    QTest::newRow("replacing a file") << 10 << 0600 << "b.txt" << true;
}

void tst_FileCopy::copy()
{
    QFETCH(int, size);
    QFETCH(int, mode);
    QFETCH(QString, target);
    QFETCH(bool, existing);
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    const QString a = p(QStringLiteral("a.bin"));
    QVERIFY(writeBytes(a, bytes));
    QVERIFY(setMTime(a, 1709634031, 700000000)); // an odd second and a fraction
    QVERIFY(::chmod(QFile::encodeName(a).constData(), mode_t(mode)) == 0);
    if (existing)
        QVERIFY(writeBytes(p(target), "older and longer content"));

    QVERIFY(F.FileCopy(a, p(target)));
    QCOMPARE(readBytes(p(target)), bytes);
    const struct stat st = statOf(p(target));
    // Worked example: the source's 1709634031.7 becomes 1709634030.0, the odd second dropping to
    // the even one below.
    QCOMPARE(qint64(st.st_mtim.tv_sec), qint64(1709634030));
    QCOMPARE(qint64(st.st_mtim.tv_nsec), qint64(0));
    // The mode must match even for 0444, so the copy is made read-only only after its bytes are
    // written.
    QCOMPARE(int(st.st_mode & 07777), mode);
    // A nested target is alone in its folder. A top-level one shares it with a.bin, so there must
    // be exactly 2 entries.
    QCOMPARE(entries(QFileInfo(p(target)).path()).size(), target.contains(u'/') ? 1 : 2);
}

void tst_FileCopy::copyFails_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::newRow("missing source") << "missing.txt"
                                    << "b.txt";
    QTest::newRow("source is a folder") << "dir"
                                        << "b.txt";
    QTest::newRow("source is a FIFO") << "pipe"
                                      << "b.txt";
    QTest::newRow("target is a folder") << "a.txt"
                                        << "dir";
    QTest::newRow("target read-only for everyone") << "a.txt"
                                                   << "ro.txt";
    QTest::newRow("empty target") << "a.txt"
                                  << "";
}

void tst_FileCopy::copyFails()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QVERIFY(writeBytes(p(QStringLiteral("a.txt")), "new"));
    QVERIFY(writeBytes(p(QStringLiteral("ro.txt")), "kept"));
    QVERIFY(::chmod(QFile::encodeName(p(QStringLiteral("ro.txt"))).constData(), 0444) == 0);
    QVERIFY(QDir().mkpath(p(QStringLiteral("dir"))));
    QVERIFY(::mkfifo(QFile::encodeName(p(QStringLiteral("pipe"))).constData(), 0600) == 0);
    const QStringList before = entries(work->path());
    // An empty target is passed as a null QString.
    QVERIFY(!F.FileCopy(p(source), target.isEmpty() ? QString() : p(target)));
    // A failed copy may neither add entries nor remove any.
    QCOMPARE(entries(work->path()), before);
    // The read-only file keeps its bytes in every row, not only the row that targets it.
    QCOMPARE(readBytes(p(QStringLiteral("ro.txt"))), QByteArray("kept"));
}

// A copy that runs out of room says so and leaves nothing half-written: on a
// small tmpfs where we may mount one, and with a file-size limit (the write
// fails as on a full disk) everywhere.
void tst_FileCopy::fullDisk_data()
{
    QTest::addColumn<bool>("tmpfs");
    QTest::addColumn<bool>("existing");
    QTest::newRow("tmpfs, new file") << true << false;
    QTest::newRow("tmpfs, replacing") << true << true;
    QTest::newRow("size limit, new file") << false << false;
    QTest::newRow("size limit, replacing") << false << true;
}

void tst_FileCopy::fullDisk()
{
    QFETCH(bool, tmpfs);
    QFETCH(bool, existing);
    const QString source = p(QStringLiteral("big.bin"));
    QVERIFY(writeBytes(source, QByteArray(300000, 'b')));
    QString folder = p(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray m = QFile::encodeName(folder);
    // When not running as root, the short-circuit means no mount is even tried.
    if (tmpfs && (::geteuid() != 0 || ::mount("tmpfs", m.constData(), "tmpfs", 0, "size=128k") != 0))
        QSKIP("cannot mount a small tmpfs here (needs root and mount rights)");
    const QString target = folder + QStringLiteral("/copy.bin");
    if (existing)
        QVERIFY(writeBytes(target, "old"));

    bool ok = false;
    if (tmpfs) {
        ok = F.FileCopy(source, target);
    } else {
        struct rlimit saved;
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        struct rlimit small = saved;
        // 100000 bytes is below the 300000-byte source, so the write stops partway through.
        small.rlim_cur = 100000;
        // SIGXFSZ would otherwise end the process. Ignored, the write that crosses the limit fails
        // with EFBIG.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        ok = F.FileCopy(source, target);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    // Both are read before the unmount, which would otherwise show the empty folder underneath.
    const QByteArray after = readBytes(target);
    const QStringList left = entries(folder);
    if (tmpfs)
        ::umount(m.constData());
    QVERIFY(!ok);
    // A replaced file must still hold "old". A new one must not exist, which readBytes turns into
    // an empty array.
    QCOMPARE(after, existing ? QByteArray("old") : QByteArray());
    QCOMPARE(left, existing ? QStringList{QStringLiteral("copy.bin")} : QStringList());
}

void tst_FileCopy::fileSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::newRow("missing") << "missing" << qint64(-1);
    QTest::newRow("empty") << "empty" << qint64(0);
    QTest::newRow("one block and one byte") << "block" << qint64(61441);
    // resize makes a sparse file, so the test checks a size above 32 bits without writing 5 GiB.
    QTest::newRow("past 4 GiB (sparse)") << "huge" << qint64(5) * 1024 * 1024 * 1024 + 3;
    // The link is followed, so it reports the target's size, not the link's own.
    QTest::newRow("through a link") << "link" << qint64(61441);
    // Folders and FIFOs report -1 like a missing file.
    QTest::newRow("folder") << "dir" << qint64(-1);
    QTest::newRow("FIFO") << "pipe" << qint64(-1);
    QTest::newRow("empty name") << "" << qint64(-1);
}

void tst_FileCopy::fileSize()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QVERIFY(writeBytes(p(QStringLiteral("empty")), QByteArray()));
    QVERIFY(writeBytes(p(QStringLiteral("block")), QByteArray(61441, 'x')));
    {
        QFile huge(p(QStringLiteral("huge")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(qint64(5) * 1024 * 1024 * 1024 + 3));
    }
    QVERIFY(::symlink("block", QFile::encodeName(p(QStringLiteral("link"))).constData()) == 0);
    QVERIFY(QDir().mkpath(p(QStringLiteral("dir"))));
    QVERIFY(::mkfifo(QFile::encodeName(p(QStringLiteral("pipe"))).constData(), 0600) == 0);
    // An empty name is passed as a null QString rather than the bare folder path.
    QCOMPARE(F.FileSize(name.isEmpty() ? QString() : p(name)), size);
}

void tst_FileCopy::fileSizeFD_data()
{
    QTest::addColumn<quint32>("high");
    QTest::addColumn<quint32>("low");
    QTest::addColumn<qint64>("size");
    QTest::newRow("small") << 0u << 1234u << qint64(1234);
    QTest::newRow("low half full") << 0u << 0xffffffffu << qint64(0xffffffffLL);
    // Worked example: high 2 and low 5 give 2 * 2^32 + 5 = 0x200000005.
    QTest::newRow("both halves") << 2u << 5u << qint64(0x200000005LL);
}

void tst_FileCopy::fileSizeFD()
{
    QFETCH(quint32, high);
    QFETCH(quint32, low);
    QFETCH(qint64, size);
    TWin32FindData fd;
    fd.nFileSizeHigh = high;
    fd.nFileSizeLow = low;
    QCOMPARE(F.FileSizeFD(fd), size);
}

void tst_FileCopy::fileAgeDT_data()
{
    QTest::addColumn<QByteArray>("tz");
    QTest::addColumn<qint64>("mtime");
    QTest::addColumn<QString>("expected"); // dd.mm.yyyy hh:nn:ss
    // 2024-03-05 10:20:31 UTC
    QTest::newRow("UTC, odd second goes down") << QByteArray("UTC") << qint64(1709634031) << "05.03.2024 10:20:30";
    QTest::newRow("UTC, even second stays") << QByteArray("UTC") << qint64(1709634030) << "05.03.2024 10:20:30";
    // The POSIX zone "MSK-3" is three hours east of UTC, so 10:20:30 becomes 13:20:30.
    QTest::newRow("local time east of UTC") << QByteArray("MSK-3") << qint64(1709634031) << "05.03.2024 13:20:30";
    // -86399 is one second past midnight, one day before the epoch. Flooring that odd second gives
    // 00:00:00 rather than the 00:00:02 that truncating toward zero would give.
    QTest::newRow("before 1970") << QByteArray("UTC") << qint64(-86399) << "31.12.1969 00:00:00";
}

void tst_FileCopy::fileAgeDT()
{
    QFETCH(QByteArray, tz);
    QFETCH(qint64, mtime);
    QFETCH(QString, expected);
    const QString f = p(QStringLiteral("f.txt"));
    QVERIFY(writeBytes(f, "x"));
    // 999999999 nanoseconds must be dropped, not rounded up into the next second.
    QVERIFY(setMTime(f, time_t(mtime), 999999999));
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", tz);
    ::tzset();
    const TDateTime dt = F.FileAgeDT(f);
    qputenv("TZ", oldTz);
    ::tzset();
    QCOMPARE(DT.Date(dt) + u' ' + DT.Time(dt), expected);
    // A missing file and a folder both give 0.0.
    QCOMPARE(F.FileAgeDT(p(QStringLiteral("missing"))), 0.0);
    QCOMPARE(F.FileAgeDT(work->path()), 0.0);
}

QTEST_GUILESS_MAIN(tst_FileCopy)
#include "tst_filecopy.moc"
