/*
 * Exercises NStringList's reading and writing of line lists on disk, and its list edits both in
 * memory and on a file path, checking exact bytes on disk. Each test makes a new file name in the
 * fixture folder via fresh(), then calls LoadFromFile, SaveToFile or a path-based edit and
 * compares either the resulting list or the raw bytes. Saved lines each end with CR LF. Loading
 * accepts CR, LF or CR LF, reads in chunks of NStringList::BlockSize and turns each byte into one
 * character. Other tests cover failures: flock locks, a capped file size, a full tmpfs, and two
 * forked processes adding at once.
 */
#include "filesfixture.h"
#include "lumvar/files/nfile.h"
#include "lumvar/files/nstringlist.h"

#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <sys/wait.h>

// One NFile and one NStringList serve every slot; fx is only built in initTestCase, so fresh()
// cannot be used before that.
class tst_NStringList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void load_data();
    void load();
    void loadMissingOrNotAFile();
    void save_data();
    void save();
    void saveKeepsPermissions();
    void saveFailureKeepsOldFile();
    void saveOnFullTmpfs();
    void lockedFileGivesUp();
    void listAccess();
    void fileVariants();
    void unreadableFileIsNotReplaced();
    void concurrentAddsLoseNothing();
    void backupVariants();
    void programFileName_data();
    void programFileName();

private:
    NFile F;
    NStringList SL;
    std::unique_ptr<FilesFixture> fx;
    // Only ever grows, so each fresh() call in a run names a distinct file (f1.txt, f2.txt, ...)
    // and no test sees another's leftovers.
    int counter = 0;
    QString fresh() { return fx->path(QStringLiteral("f%1.txt").arg(++counter)); }
};

void tst_NStringList::initTestCase()
{
    // Every test and fresh() dereference fx; QTest runs initTestCase before any other slot, so it
    // is set in time.
    fx = std::make_unique<FilesFixture>();
}

void tst_NStringList::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // The rows below are built from BlockSize so they keep landing on the loader's chunk edge if
    // that constant changes.
    const int B = NStringList::BlockSize;
    QTest::newRow("crlf") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("cr then lf") << QByteArray("a\rb\nc") << QStringList{"a", "b", "c"};
    // A break at the very end closes the last line without opening an empty one, while leading
    // breaks each yield an empty line.
    QTest::newRow("final break adds nothing") << QByteArray("a\r\n") << QStringList{"a"};
    // LF followed by CR is not a pair: each is its own break, leaving an empty line between a and
    // b.
    QTest::newRow("lf cr is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx") << QStringList{"", "", "x"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // The expected text shows one character per byte through a single-byte code page, not UTF-8
    // decoding.
    QTest::newRow("cyrillic") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2") << QStringList{QStringLiteral("Привет")};
    // No byte-order mark is recognised: its three bytes become three characters ahead of x.
    QTest::newRow("utf8 bom read as ansi") << QByteArray("\xEF\xBB\xBFx") << QStringList{QStringLiteral("п»їx")};
    // A zero byte ends the text of its chunk: only the two mark bytes and a are read, and b after
    // the first zero is lost.
    QTest::newRow("utf16 stops at first zero") << QByteArray("\xFF\xFE"
                                                             "a\0b\0",
                                                             6)
                                               << QStringList{QStringLiteral("яюa")};

    // A zero byte cuts its own block only; reading goes on with the next.
    QByteArray z(B + 3, 'x');
    // Worked case: chunk one holds indexes 0..B-1, and the zero at 10 drops 11..B-1, keeping ten
    // x; chunk two starts at B with y and two x and joins the same line, since no break comes
    // between.
    z[10] = '\0';
    z[B] = 'y';
    QTest::newRow("zero in first block") << z << QStringList{QString(10, u'x') + QStringLiteral("yxx")};

    // Chunk one is B-1 'a' with a zero at its last index; chunk two opens with a zero, so b and c
    // are dropped and one line of B-1 'a' remains.
    QByteArray edge(B, 'a');
    edge[B - 1] = '\0';
    edge.append(QByteArray("\0bc", 3));
    QTest::newRow("zeros at both sides of the edge") << edge << QStringList{QString(B - 1, u'a')};

    // The CR is the last byte of chunk one and the LF the first of chunk two; two expected lines
    // mean the pair is still read as a single break.
    QByteArray split(B - 1, 'a');
    split.append("\r\nb");
    QTest::newRow("crlf across blocks") << split << QStringList{QString(B - 1, u'a'), "b"};
}

void tst_NStringList::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const QString f = fresh();
    QVERIFY(writeBytes(f, bytes));
    // Starting from a non-empty list shows that loading replaces the contents instead of
    // appending.
    QStringList sl{"old"};
    QVERIFY(SL.LoadFromFile(sl, f));
    QCOMPARE(sl, lines);
}

void tst_NStringList::loadMissingOrNotAFile()
{
    QStringList sl{"old"};
    // A failed load still clears the list, so a false result never leaves stale lines behind.
    QVERIFY(!SL.LoadFromFile(sl, fx->path("missing")));
    QVERIFY(sl.isEmpty());
    sl = QStringList{"old"};
    QVERIFY(!SL.LoadFromFile(sl, fx->dir.path()));
    QVERIFY(sl.isEmpty());
    // A FIFO would block a plain open forever.
    const QString fifo = fx->path("fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Only the return value is checked; the list is already empty from the previous step.
    QVERIFY(!SL.LoadFromFile(sl, fifo));
}

void tst_NStringList::save_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");
    // Every line, the last included, is followed by CR LF.
    QTest::newRow("two letters") << QStringList{"a", "b"} << QByteArray("a\r\nb\r\n");
    // An empty list truncates the file to zero bytes, not to a lone break.
    QTest::newRow("empty list") << QStringList{} << QByteArray();
    QTest::newRow("one empty line") << QStringList{""} << QByteArray("\r\n");
    // A character with no single-byte mapping is written as '?', so this row cannot round-trip.
    QTest::newRow("unmappable") << QStringList{QStringLiteral("Ж中")} << QByteArray("\xC6?\r\n");
    // A zero character stops the whole save: the rest of the line, its CR LF and the following
    // line d are never written.
    QTest::newRow("zero ends writing") << QStringList{QString("ab") + QChar(0) + "c", "d"} << QByteArray("ab");
    QStringList big;
    QByteArray bigBytes;
    // bigBytes is built in step with big and holds each line's expected bytes, CR LF included.
    for (int i = 0; i < 20000; ++i) {
        big << QStringLiteral("строка %1").arg(i);
        bigBytes += "\xF1\xF2\xF0\xEE\xEA\xE0 " + QByteArray::number(i) + "\r\n";
    }
    QTest::newRow("several blocks") << big << bigBytes;
}

void tst_NStringList::save()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    const QString f = fresh();
    // Old content longer than most expected results shows that the save truncates instead of
    // overwriting in place.
    QVERIFY(writeBytes(f, "old content that is longer than the new one"));
    QVERIFY(SL.SaveToFile(lines, f));
    QCOMPARE(readBytes(f), bytes);
    QStringList back;
    QVERIFY(SL.LoadFromFile(back, f));
    // The round trip is compared only when nothing was lost on the way, since '?' substitution and
    // an embedded zero both drop information.
    if (!bytes.contains('?') && !lines.join(QString()).contains(QChar(0)))
        QCOMPARE(back, lines);
    // No temporary file is left behind.
    QCOMPARE(QDir(fx->dir.path()).entryList({".*.XXXXXX", ".f*"}, QDir::Hidden | QDir::Files).size(), 0);
}

void tst_NStringList::saveKeepsPermissions()
{
    const QString f = fresh();
    QVERIFY(writeBytes(f, "x"));
    QVERIFY(QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(SL.SaveToFile({"y"}, f));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(f).constData(), &st), 0);
    // Masking with 07777 keeps the permission and special bits and drops the file-type bits of
    // st_mode.
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    // Saving through a link writes the file it points to and keeps the link.
    const QString link = fresh();
    QVERIFY(QFile::link(f, link));
    QVERIFY(SL.SaveToFile({"z"}, link));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(f), QByteArray("z\r\n"));
}

// The file-size limit stands in for a full disk: the write fails part-way.
void tst_NStringList::saveFailureKeepsOldFile()
{
    const QString f = fresh();
    const QByteArray old("keep me\r\n");
    QVERIFY(writeBytes(f, old));
    QStringList big;
    // 10000 lines of 50 characters plus CR LF come to 520000 bytes, far past the 64 KiB limit set
    // below.
    for (int i = 0; i < 10000; ++i)
        big << QString(50, u'x');

    struct rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; with it ignored,
    // the write fails with an error the save can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = SL.SaveToFile(big, f);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!ok);
    QCOMPARE(readBytes(f), old);
    // Neither a file named with the XXXXXX template nor any other hidden file may remain after the
    // failed save.
    QCOMPARE(QDir(fx->dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".XXXXXX").size(), 0);
    QStringList hidden = QDir(fx->dir.path()).entryList(QDir::Hidden | QDir::Files);
    for (const QString &h : hidden)
        QVERIFY2(!h.startsWith(u'.'), qPrintable(h));

    // A folder we may not write to: nothing is created, false comes back.
    QStringList sl{"x"};
    QVERIFY(!SL.SaveToFile(sl, fx->path("no/such/folder/file.txt")));
}

// A real full disk, where we may mount one.
void tst_NStringList::saveOnFullTmpfs()
{
    QTemporaryDir mnt;
    const QByteArray m = QFile::encodeName(mnt.path());
    // The short-circuit skips the mount call entirely for a non-root user.
    if (::geteuid() != 0 || ::mount("tmpfs", m.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("cannot mount a small tmpfs here (needs root and mount rights)");
    const QString f = mnt.path() + "/history.ini";
    QVERIFY(SL.SaveToFile({"old"}, f));
    QStringList big;
    // 5000 lines of 40 characters plus CR LF come to 210000 bytes, more than the 64 KiB tmpfs
    // holds.
    for (int i = 0; i < 5000; ++i)
        big << QString(40, u'y');
    const bool ok = SL.SaveToFile(big, f);
    // The contents and the file count are read before umount, which hides them; unmounting before
    // the checks means a failed check cannot leave the mount in place.
    const QByteArray after = readBytes(f);
    const int files = QDir(mnt.path()).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot).size();
    ::umount(m.constData());
    QVERIFY(!ok);
    QCOMPARE(after, QByteArray("old\r\n"));
    // Exactly one entry means no partial copy survived next to history.ini.
    QCOMPARE(files, 1);
}

void tst_NStringList::lockedFileGivesUp()
{
    const QString f = fresh();
    QVERIFY(writeBytes(f, "a\r\n"));
    // Another process's writer holds the file: flock conflicts across open file descriptions.
    const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX), 0);
    QElapsedTimer t;
    t.start();
    QStringList sl{"x"};
    // Under the exclusive lock the load fails and, as in other failures, clears the list.
    QVERIFY(!SL.LoadFromFile(sl, f));
    QVERIFY(sl.isEmpty());
    QVERIFY(!SL.SaveToFile({"b"}, f));
    QVERIFY(t.elapsed() > 300); // it waited through the retries
    ::flock(fd, LOCK_UN);
    // A shared holder lets readers in but keeps writers out.
    QCOMPARE(::flock(fd, LOCK_SH), 0);
    QVERIFY(SL.LoadFromFile(sl, f));
    QCOMPARE(sl, QStringList{"a"});
    // A shared lock still blocks the save, so saving takes an exclusive lock while reading does
    // not.
    QVERIFY(!SL.SaveToFile({"b"}, f));
    ::close(fd);
    // Closing fd releases its lock, after which the save succeeds.
    QVERIFY(SL.SaveToFile({"b"}, f));
    QCOMPARE(readBytes(f), QByteArray("b\r\n"));
}

void tst_NStringList::listAccess()
{
    QStringList sl{"a", "b"};
    // Reads below zero or at the size return an empty string instead of failing.
    QCOMPARE(SL.StringsRead(sl, -1), QString());
    QCOMPARE(SL.StringsRead(sl, 2), QString());
    QCOMPARE(SL.StringsRead(sl, 1), QString("b"));
    // Writing past the end pads with empty strings: index 5 on a two-item list adds three blanks,
    // then x.
    SL.StringsWrite(sl, 5, "x");
    QCOMPARE(sl, (QStringList{"a", "b", "", "", "", "x"}));
    // Negative indexes are ignored by write, insert and delete alike.
    SL.StringsWrite(sl, -1, "y");
    QCOMPARE(sl.size(), 6);

    sl = {"a", "b"};
    // Insert beyond the end pads like StringsWrite; at exactly the size it appends.
    SL.Insert(sl, 5, "x");
    QCOMPARE(sl, (QStringList{"a", "b", "", "", "", "x"}));
    sl = {"a", "b"};
    SL.Insert(sl, 2, "x");
    QCOMPARE(sl, (QStringList{"a", "b", "x"}));
    SL.Insert(sl, 0, "y");
    QCOMPARE(sl, (QStringList{"y", "a", "b", "x"}));
    SL.Insert(sl, -1, "z");
    QCOMPARE(sl.size(), 4);

    // Deleting at the size or below zero changes nothing; index 0 removes the first item.
    SL.Delete(sl, 4);
    SL.Delete(sl, -1);
    QCOMPARE(sl.size(), 4);
    SL.Delete(sl, 0);
    QCOMPARE(sl, (QStringList{"a", "b", "x"}));
}

void tst_NStringList::fileVariants()
{
    const QString f = fresh();
    // On a missing file the path-based reads give 0 lines and an empty string, and nothing is
    // created.
    QCOMPARE(SL.Count(f), 0);
    QVERIFY(!QFile::exists(f));
    // Delete on a missing file must not leave an empty file behind.
    SL.Delete(f, 0);
    QVERIFY(!QFile::exists(f));
    QCOMPARE(SL.StringsRead(f, 0), QString());

    // Add creates the file when it does not exist yet.
    SL.Add(f, "one");
    QCOMPARE(readBytes(f), QByteArray("one\r\n"));
    // Index 2 on a one-line file pads one empty line, giving three lines on disk.
    SL.StringsWrite(f, 2, "three");
    QCOMPARE(readBytes(f), QByteArray("one\r\n\r\nthree\r\n"));
    QCOMPARE(SL.Count(f), 3);
    QCOMPARE(SL.StringsRead(f, 2), QString("three"));
    SL.Insert(f, 1, "two");
    QCOMPARE(readBytes(f), QByteArray("one\r\ntwo\r\n\r\nthree\r\n"));
    SL.Delete(f, 2);
    QCOMPARE(readBytes(f), QByteArray("one\r\ntwo\r\nthree\r\n"));

    const QString g = fresh();
    // Writing or inserting at 1 on a new file gives a leading empty line followed by b.
    SL.StringsWrite(g, 1, "b");
    QCOMPARE(readBytes(g), QByteArray("\r\nb\r\n"));
    const QString h = fresh();
    SL.Insert(h, 1, "b");
    QCOMPARE(readBytes(h), QByteArray("\r\nb\r\n"));
}

void tst_NStringList::unreadableFileIsNotReplaced()
{
    const QString f = fresh();
    QVERIFY(writeBytes(f, "precious\r\n"));
    const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY);
    QCOMPARE(::flock(fd, LOCK_EX), 0); // cannot be read while this is held
    // Each edit loads first; with the load failing under the lock, none of them may save, so the
    // original bytes survive.
    SL.Add(f, "x");
    SL.StringsWrite(f, 0, "x");
    SL.Insert(f, 0, "x");
    SL.Delete(f, 0);
    ::close(fd);
    QCOMPARE(readBytes(f), QByteArray("precious\r\n"));
}

// Two processes adding to one list: each add is a load and a save, and
// neither may undo the other's.
void tst_NStringList::concurrentAddsLoseNothing()
{
    constexpr int Count = 150;
    const QString f = fresh();
    QList<pid_t> children;
    for (const char *who : {"a", "b"}) {
        // Each child inherits SL and does its own adds; _exit skips atexit handlers and static
        // destructors, so only the parent runs test teardown and reports.
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0; i < Count; ++i)
                SL.Add(f, QLatin1String(who) + QString::number(i));
            ::_exit(0);
        }
        QVERIFY(pid > 0);
        children.append(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        // The parent waits for both children and requires a clean exit before reading the file.
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    QStringList sl;
    QVERIFY(SL.LoadFromFile(sl, f));
    QStringList missing;
    for (const char *who : {"a", "b"}) {
        for (int i = 0; i < Count; ++i) {
            if (!sl.contains(QLatin1String(who) + QString::number(i)))
                missing.append(QLatin1String(who) + QString::number(i));
        }
    }
    QCOMPARE(missing, QStringList());
    // Checking the size as well as membership also catches duplicated lines: exactly 150 from each
    // child.
    QCOMPARE(sl.size(), 2 * Count);
}

void tst_NStringList::backupVariants()
{
    const QString f = fresh();
    // The Dublicat save writes the main file plus a copy with a trailing tilde, whose bytes are
    // checked directly.
    QVERIFY(SL.SaveToFileDublicat({"main"}, f));
    QCOMPARE(readBytes(f + "~"), QByteArray("main\r\n"));
    QStringList sl;
    QVERIFY(SL.LoadFromFileDublicat(sl, f));
    QCOMPARE(sl, QStringList{"main"});

    // A main file whose text begins with a space is passed over, and the tilde copy is loaded
    // instead.
    QVERIFY(writeBytes(f, " spaced\r\n"));
    QVERIFY(SL.LoadFromFileDublicat(sl, f));
    QCOMPARE(sl, QStringList{"main"});
    // An empty main file also falls back to the copy.
    QVERIFY(writeBytes(f, ""));
    QVERIFY(SL.LoadFromFileDublicat(sl, f));
    QCOMPARE(sl, QStringList{"main"});
    QVERIFY(QFile::remove(f + "~"));
    // With the copy gone and the main file empty, the load fails and clears the list.
    QVERIFY(!SL.LoadFromFileDublicat(sl, f));
    QVERIFY(sl.isEmpty());
}

void tst_NStringList::programFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    const QString dir = platform::executableFolder();
    QTest::newRow("plain") << QStringLiteral("Программа.ini") << dir + QStringLiteral("Программа.ini");
    // Names with a drive letter or a leading slash come back unchanged; any other name, even two
    // characters or a leading double backslash, gets the executable folder put in front.
    QTest::newRow("drive") << QStringLiteral("D:\\x.ini") << QStringLiteral("D:\\x.ini");
    QTest::newRow("absolute posix") << QStringLiteral("/etc/x") << QStringLiteral("/etc/x");
    QTest::newRow("short") << QStringLiteral("ab") << dir + QStringLiteral("ab");
    QTest::newRow("network") << QStringLiteral("\\\\srv\\x") << dir + QStringLiteral("\\\\srv\\x");
}

void tst_NStringList::programFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // The expected values are built from executableFolder, so this first confirms it lies inside
    // the fixture folder.
    QVERIFY(platform::executableFolder().startsWith(fx->dir.path()));
    QCOMPARE(F.ProgramFileName(name), expected);
}

QTEST_GUILESS_MAIN(tst_NStringList)
#include "tst_nstringlist.moc"
