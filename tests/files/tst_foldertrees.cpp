/*
 * Tests NFile's folder operations (CreateDir, CreateDirF, RemoveDir, FileSystem, DirFileExists,
 * DirNullList and DirCopy) on real trees built in a fresh QTemporaryDir for each test. The helpers
 * file, folder, link and fifo build entries under work through p, and hostileTree lays out the
 * traps most tests share. cleanup checks that no walk changed the current folder, then gives back
 * access that tests took away, so the temporary folder can be deleted. Tests that bind or mount
 * skip unless run as root with mount rights; the one about folders without access skips as root.
 */
#include "filesfixture.h"
#include "lumvar/files/nfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// Creating, removing, listing and copying folder trees, hostile ones included:
// link loops, links out of the tree, FIFOs, folders without access, mounts.
class tst_FolderTrees : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void createDir_data();
    void createDir();
    void createDirF();
    void removeDir();
    void removeDirRefuses_data();
    void removeDirRefuses();
    void removeDirEmptiedFolderHoldingHome_data();
    void removeDirEmptiedFolderHoldingHome();
    void removeDirOpensItsOwnLockedFolder();
    void removeDirLeavesFolderWithoutAccess();
    void removeDirStopsAtMounts();
    void fileSystem_data();
    void fileSystem();
    void fileSystemFilesBeforeSubFolders();
    void fileSystemTime();
    void fileSystemNothingToList_data();
    void fileSystemNothingToList();
    void dirFileExists_data();
    void dirFileExists();
    void dirNullList();
    void dirNullListHostile();
    void dirCopy();
    void dirCopyIntoItself_data();
    void dirCopyIntoItself();
    void dirCopyGrewThroughBindMountOfTarget_data();
    void dirCopyGrewThroughBindMountOfTarget();
    void namesLongerThanPathMax();

private:
    NFile F;
    std::unique_ptr<FilesFixture> fx;
    std::unique_ptr<QTemporaryDir> work;
    QString savedCwd;
    // Joins by plain concatenation without normalising, so "..", doubled or trailing delimiters
    // reach NFile as written.
    QString p(const QString &rel) const { return work->path() + u'/' + rel; }
    void file(const QString &rel, const QByteArray &bytes = QByteArray()) const
    {
        // The parent folders are made first so writeBytes can create a nested file.
        QDir().mkpath(QFileInfo(p(rel)).path());
        QVERIFY(writeBytes(p(rel), bytes));
    }
    void folder(const QString &rel) const { QVERIFY(QDir().mkpath(p(rel))); }
    void link(const QString &target, const QString &rel) const
    {
        // The target is stored as given: absolute when built with p, or relative, such as "..",
        // which resolves from the link's own folder.
        QVERIFY(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(p(rel)).constData()) == 0);
    }
    // Opening a FIFO for reading blocks until a writer appears, so any walk that opens one would
    // hang.
    void fifo(const QString &rel) const { QVERIFY(::mkfifo(QFile::encodeName(p(rel)).constData(), 0600) == 0); }
    // root/a.txt, root/b.TXT, root/c.log, root/sub/d.txt, root/sub/deeper/e.txt,
    // and the traps: a FIFO, links to a folder outside, to the tree itself,
    // to nowhere and to a file outside.
    void hostileTree() const;
    // FileSystem ends every line with CRLF, so the split leaves an empty last piece, which is
    // dropped. "a\r\nb\r\n" gives {"a","b"}, and "" gives {}. Sorting makes the comparison
    // independent of walk order.
    static QStringList sortedLines(const QString &text)
    {
        QStringList lines = text.split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        lines.sort();
        return lines;
    }
};

void tst_FolderTrees::initTestCase()
{
    fx = std::make_unique<FilesFixture>();
}

void tst_FolderTrees::init()
{
    // A new temporary folder per test, so no tree or lock carries over.
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
    savedCwd = QDir::currentPath();
}

void tst_FolderTrees::cleanup()
{
    // The walks leave the current folder alone.
    QCOMPARE(QDir::currentPath(), savedCwd);
    // Folders a test took access from must be removable again.
    ::chmod(QFile::encodeName(work->path()).constData(), 0700);
    // The folders tests lock; chmod on a path that does not exist just fails, and its result is
    // ignored.
    for (const QString &sub : {QStringLiteral("tree/locked"), QStringLiteral("locked")})
        ::chmod(QFile::encodeName(p(sub)).constData(), 0700);
    // Deletes the tree, which needs the access restored above.
    work.reset();
}

void tst_FolderTrees::hostileTree() const
{
    file(QStringLiteral("root/a.txt"), "abc");
    file(QStringLiteral("root/b.TXT"));
    file(QStringLiteral("root/c.log"), "log");
    file(QStringLiteral("root/sub/d.txt"), "12345");
    file(QStringLiteral("root/sub/deeper/e.txt"), "e");
    file(QStringLiteral("outside/x.txt"), "outside");
    // Named .txt so *.txt masks reach it.
    fifo(QStringLiteral("root/fifo.txt"));
    link(p(QStringLiteral("outside")), QStringLiteral("root/linkdir"));
    // ".." from root/sub points back at root, so following it would loop forever.
    link(QStringLiteral(".."), QStringLiteral("root/sub/loop"));
    link(QStringLiteral("nowhere.txt"), QStringLiteral("root/dangling.txt"));
    // Target holds "outside", 7 bytes, which the size listings show.
    link(p(QStringLiteral("outside/x.txt")), QStringLiteral("root/linkfile.txt"));
}

void tst_FolderTrees::createDir_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("dir");
    // The result of the first call and of the same call repeated.
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    // Creates both missing levels, b and c, and returns true; the repeat finds the folder and
    // returns false.
    QTest::newRow("two levels below an existing one") << "a"
                                                      << "a/b/c" << true << false;
    QTest::newRow("trailing delimiter") << "a"
                                        << "a/b/c/" << true << false;
    QTest::newRow("existing folder") << "a/b"
                                     << "a/b" << false << false;
    // f.txt is a file, so no folder can be made under it.
    QTest::newRow("through a file") << ""
                                    << "f.txt/sub" << false << false;
}

void tst_FolderTrees::createDir()
{
    QFETCH(QString, existing);
    QFETCH(QString, dir);
    QFETCH(bool, first);
    QFETCH(bool, second);
    if (!existing.isEmpty())
        folder(existing);
    file(QStringLiteral("f.txt"));
    QCOMPARE(F.CreateDir(p(dir)), first);
    // The folder exists afterwards if it was created or already existed; for the row through a
    // file, neither holds.
    QCOMPARE(QFileInfo(p(dir)).isDir(), first || !existing.isEmpty());
    QCOMPARE(F.CreateDir(p(dir)), second);
    QVERIFY(!F.CreateDir(QString()));
}

void tst_FolderTrees::createDirF()
{
    // Creates only the folder part of the name, not the file.
    QVERIFY(F.CreateDirF(p(QStringLiteral("x/y/file.txt"))));
    QVERIFY(QFileInfo(p(QStringLiteral("x/y"))).isDir());
    QVERIFY(!QFileInfo::exists(p(QStringLiteral("x/y/file.txt"))));
    // Nothing new to create, so false.
    QVERIFY(!F.CreateDirF(p(QStringLiteral("x/y/other.txt"))));
}

void tst_FolderTrees::removeDir()
{
    hostileTree();
    // Hidden entries, read-only files and empty folders are removed too.
    file(QStringLiteral("root/.hidden/h"), "h");
    file(QStringLiteral("root/readonly.txt"), "r");
    ::chmod(QFile::encodeName(p(QStringLiteral("root/readonly.txt"))).constData(), 0444);
    folder(QStringLiteral("root/empty"));
    // The trailing delimiter is accepted.
    QVERIFY(F.RemoveDir(p(QStringLiteral("root/"))));
    QVERIFY(!QFileInfo::exists(p(QStringLiteral("root"))));
    // What the links pointed at is untouched.
    QCOMPARE(readBytes(p(QStringLiteral("outside/x.txt"))), QByteArray("outside"));
    // The folder is gone, so a second call fails.
    QVERIFY(!F.RemoveDir(p(QStringLiteral("root"))));
}

void tst_FolderTrees::removeDirRefuses_data()
{
    QTest::addColumn<QString>("dir");
    QTest::newRow("empty") << QString();
    // The file-system root is refused however it is spelled.
    QTest::newRow("root") << QStringLiteral("/");
    QTest::newRow("root spelled twice") << QStringLiteral("//");
    QTest::newRow("home") << QStringLiteral("WORK/home");
    QTest::newRow("home with delimiter") << QStringLiteral("WORK/home/");
    // Resolves to the work folder, which holds the home folder set by the test.
    QTest::newRow("dot-dot") << QStringLiteral("WORK/root/..");
    // A link to a folder is refused rather than followed, with or without the delimiter.
    QTest::newRow("link to a folder") << QStringLiteral("WORK/linkdir");
    QTest::newRow("link to a folder, with delimiter") << QStringLiteral("WORK/linkdir/");
    QTest::newRow("missing") << QStringLiteral("WORK/missing");
    QTest::newRow("a file") << QStringLiteral("WORK/root/a.txt");
}

void tst_FolderTrees::removeDirRefuses()
{
    QFETCH(QString, dir);
    dir.replace(QStringLiteral("WORK"), work->path());
    file(QStringLiteral("root/a.txt"), "abc");
    file(QStringLiteral("outside/x.txt"), "outside");
    link(p(QStringLiteral("outside")), QStringLiteral("linkdir"));
    file(QStringLiteral("home/mine.txt"), "mine");
    const QByteArray oldHome = qgetenv("HOME");
    // HOME is swapped around just the one call and restored before any check, so a failure cannot
    // leave it changed.
    qputenv("HOME", QFile::encodeName(p(QStringLiteral("home"))));
    const bool removed = F.RemoveDir(dir);
    qputenv("HOME", oldHome);
    QVERIFY(!removed);
    // Refusal means nothing was deleted: files, the link and its target all survive.
    QCOMPARE(readBytes(p(QStringLiteral("home/mine.txt"))), QByteArray("mine"));
    QCOMPARE(readBytes(p(QStringLiteral("root/a.txt"))), QByteArray("abc"));
    QCOMPARE(readBytes(p(QStringLiteral("outside/x.txt"))), QByteArray("outside"));
    QVERIFY(QFileInfo(p(QStringLiteral("linkdir"))).isSymLink());
}

void tst_FolderTrees::removeDirEmptiedFolderHoldingHome_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("dir");
    QTest::newRow("parent") << "users/me"
                            << "users";
    // An empty dir stands for the work folder itself, two levels above the home.
    QTest::newRow("grandparent") << "users/me"
                                 << "";
    QTest::newRow("parent, with delimiter") << "users/me"
                                            << "users/";
    // HOME is spelled through a link to users, and the holding folder is still recognised.
    QTest::newRow("home named through a link") << "linktousers/me"
                                               << "users";
    // HOME is itself a link to users/me.
    QTest::newRow("parent, home a link into it") << "homelink"
                                                 << "users";
}

// Nothing of a folder holding the home folder goes, and nothing of the home
// itself; a folder beside the home is removed as usual.
void tst_FolderTrees::removeDirEmptiedFolderHoldingHome()
{
    QFETCH(QString, home);
    QFETCH(QString, dir);
    file(QStringLiteral("users/me/mine.txt"), "mine");
    file(QStringLiteral("users/other/theirs.txt"), "theirs");
    file(QStringLiteral("users/top.txt"), "top");
    link(p(QStringLiteral("users")), QStringLiteral("linktousers"));
    link(p(QStringLiteral("users/me")), QStringLiteral("homelink"));
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(p(home)));
    const bool removed = F.RemoveDir(dir.isEmpty() ? work->path() : p(dir));
    // Run while HOME is still set, to show that only folders holding the home are refused.
    const bool besideRemoved = F.RemoveDir(p(QStringLiteral("users/other")));
    qputenv("HOME", oldHome);
    QVERIFY(!removed);
    QCOMPARE(readBytes(p(QStringLiteral("users/me/mine.txt"))), QByteArray("mine"));
    QCOMPARE(readBytes(p(QStringLiteral("users/top.txt"))), QByteArray("top"));
    QVERIFY(QFileInfo(p(QStringLiteral("linktousers"))).isSymLink());
    QVERIFY(besideRemoved);
    QVERIFY(!QFileInfo::exists(p(QStringLiteral("users/other"))));
}

// The folder's own attributes are cleared first, as an owner may.
void tst_FolderTrees::removeDirOpensItsOwnLockedFolder()
{
    file(QStringLiteral("locked/sub/f.txt"), "f");
    // Mode 0 on the very folder being removed.
    QVERIFY(::chmod(QFile::encodeName(p(QStringLiteral("locked"))).constData(), 0) == 0);
    QVERIFY(F.RemoveDir(p(QStringLiteral("locked"))));
    QVERIFY(!QFileInfo::exists(p(QStringLiteral("locked"))));
}

void tst_FolderTrees::removeDirLeavesFolderWithoutAccess()
{
    // Permission bits do not stop root, so the locked folder would be removed and the test would
    // prove nothing.
    if (::geteuid() == 0)
        QSKIP("root enters every folder; run as an ordinary user (./dev test-user)");
    file(QStringLiteral("tree/locked/kept.txt"), "k");
    file(QStringLiteral("tree/other/gone.txt"), "g");
    file(QStringLiteral("tree/gone.txt"), "g");
    QVERIFY(::chmod(QFile::encodeName(p(QStringLiteral("tree/locked"))).constData(), 0) == 0);
    // Fails because the locked folder cannot be emptied, yet the walk goes on past it.
    QVERIFY(!F.RemoveDir(p(QStringLiteral("tree"))));
    QVERIFY(!QFileInfo::exists(p(QStringLiteral("tree/other"))));
    QVERIFY(!QFileInfo::exists(p(QStringLiteral("tree/gone.txt"))));
    ::chmod(QFile::encodeName(p(QStringLiteral("tree/locked"))).constData(), 0700);
    QCOMPARE(readBytes(p(QStringLiteral("tree/locked/kept.txt"))), QByteArray("k"));
}

void tst_FolderTrees::removeDirStopsAtMounts()
{
    file(QStringLiteral("tree/gone.txt"), "g");
    file(QStringLiteral("elsewhere/kept.txt"), "k");
    folder(QStringLiteral("tree/mnt"));
    folder(QStringLiteral("tree/bind"));
    const QByteArray m = QFile::encodeName(p(QStringLiteral("tree/mnt")));
    const QByteArray b = QFile::encodeName(p(QStringLiteral("tree/bind")));
    // || short-circuits, so the mount is tried only as root.
    if (::geteuid() != 0 || ::mount("tmpfs", m.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("cannot mount a tmpfs here (needs root and mount rights)");
    // A bind mount of a folder on the same file system looks like any folder.
    const bool bound =
        ::mount(QFile::encodeName(p(QStringLiteral("elsewhere"))).constData(), b.constData(), nullptr, MS_BIND, nullptr)
        == 0;
    // Written after mounting, so the file lies on the tmpfs, not in the tree's own folder.
    QVERIFY(writeBytes(p(QStringLiteral("tree/mnt/kept.txt")), "k"));
    const bool removed = F.RemoveDir(p(QStringLiteral("tree")));
    // Read before unmounting, because the mount's contents vanish once it is unmounted.
    const QByteArray inMount = readBytes(p(QStringLiteral("tree/mnt/kept.txt")));
    const QByteArray inBind = readBytes(p(QStringLiteral("elsewhere/kept.txt")));
    ::umount(m.constData());
    if (bound)
        ::umount(b.constData());
    // The walk stops at both mounts and reports failure, but still removes ordinary files such as
    // tree/gone.txt.
    QVERIFY(!removed);
    QCOMPARE(inMount, QByteArray("k"));
    QVERIFY(!QFileInfo::exists(p(QStringLiteral("tree/gone.txt"))));
    // The bind mount's file survived although it is on the same file system.
    QVERIFY(bound);
    QCOMPARE(inBind, QByteArray("k"));
}

void tst_FolderTrees::fileSystem_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("tree");
    QTest::addColumn<bool>("writeDir");
    QTest::addColumn<bool>("writeSize");
    QTest::addColumn<QStringList>("lines"); // R stands for the start folder
    // Masks ignore case (b.TXT matches). A link to a file is listed, while the FIFO, the dangling
    // link and anything behind linkdir are not.
    QTest::newRow("folder only, names") << "*.txt" << false << false << false
                                        << QStringList{"a.txt", "b.TXT", "linkfile.txt"};
    QTest::newRow("with folder") << "*.txt" << false << true << false
                                 << QStringList{"R/a.txt", "R/b.TXT", "R/linkfile.txt"};
    // The size is that of the link's target: 7 bytes.
    QTest::newRow("with size") << "*.txt" << false << false << true
                               << QStringList{"a.txt, 3 байт", "b.TXT, 0 байт", "linkfile.txt, 7 байт"};
    QTest::newRow("tree") << "*.txt" << true << true << false
                          << QStringList{"R/a.txt", "R/b.TXT", "R/linkfile.txt", "R/sub/d.txt", "R/sub/deeper/e.txt"};
    // '?' stands for exactly one character, and case is ignored here too.
    QTest::newRow("tree, other mask") << "?.LOG" << true << true << true << QStringList{"R/c.log, 3 байт"};
    // Only files are listed, never folders.
    QTest::newRow("every name") << "*" << false << false << false
                                << QStringList{"a.txt", "b.TXT", "c.log", "linkfile.txt"};
    QTest::newRow("no match") << "*.doc" << true << true << false << QStringList{};
    // An empty mask matches nothing.
    QTest::newRow("empty mask") << "" << true << true << false << QStringList{};
}

void tst_FolderTrees::fileSystem()
{
    QFETCH(QString, mask);
    QFETCH(bool, tree);
    QFETCH(bool, writeDir);
    QFETCH(bool, writeSize);
    QFETCH(QStringList, lines);
    hostileTree();
    for (QString &line : lines)
        line.replace(QStringLiteral("R/"), p(QStringLiteral("root/")));
    // The FIFO would hang a walk that opened it; links to folders are not
    // entered, so the loop ends and the outside is not listed.
    const QString out = F.FileSystem(p(QStringLiteral("root")), mask, tree, writeDir, true, writeSize, false);
    QCOMPARE(sortedLines(out), lines);
    // Every line, the last included, ends with CRLF.
    QVERIFY(out.isEmpty() || out.endsWith(QStringLiteral("\r\n")));
    // DirFileExists agrees with whether the listing has any line.
    QCOMPARE(F.DirFileExists(p(QStringLiteral("root")), mask, tree), !lines.isEmpty());
}

void tst_FolderTrees::fileSystemFilesBeforeSubFolders()
{
    file(QStringLiteral("r/z.txt"));
    file(QStringLiteral("r/a/a.txt"));
    file(QStringLiteral("r/a/b/b.txt"));
    const QString r = p(QStringLiteral("r/"));
    // A folder's files come before its subfolders, so z.txt precedes a/a.txt. The start folder's
    // trailing '/' is not doubled.
    QCOMPARE(F.FileSystem(r, QStringLiteral("*"), true, true, false, false, false),
             r + "z.txt\r\n" + r + "a/a.txt\r\n" + r + "a/b/b.txt\r\n");
}

void tst_FolderTrees::fileSystemTime()
{
    file(QStringLiteral("t/a.txt"), "abc");
    // 2024-03-05 10:20:31 UTC; the suites run with TZ=UTC.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1709634031, 0}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(p(QStringLiteral("t/a.txt"))).constData(), times, 0) == 0);
    // The last flag adds the modification time after the size.
    QCOMPARE(F.FileSystem(p(QStringLiteral("t")), QStringLiteral("*"), false, false, false, true, true),
             QStringLiteral("a.txt, 3 байт, изменен: 05.03.2024 10:20:31\r\n"));
}

void tst_FolderTrees::fileSystemNothingToList_data()
{
    QTest::addColumn<QString>("dir");
    QTest::newRow("missing folder") << "WORK/missing";
    QTest::newRow("a FIFO") << "WORK/pipe";
    QTest::newRow("a file") << "WORK/f.txt";
    // A pseudo file system must also give empty output.
    QTest::newRow("kernel pseudo file system") << "/proc/self";
}

void tst_FolderTrees::fileSystemNothingToList()
{
    QFETCH(QString, dir);
    dir.replace(QStringLiteral("WORK"), work->path());
    fifo(QStringLiteral("pipe"));
    file(QStringLiteral("f.txt"), "f");
    // Not even a line break: the result is an empty string.
    QCOMPARE(F.FileSystem(dir, QStringLiteral("*"), true, true, false, true, true), QString());
    QVERIFY(!F.DirFileExists(dir, QStringLiteral("*"), true));
}

void tst_FolderTrees::dirFileExists_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("tree");
    QTest::addColumn<bool>("exists");
    // Without tree, only the start folder is searched, so d.txt in sub is not found.
    QTest::newRow("only below, no tree") << "d.txt" << false << false;
    QTest::newRow("only below, tree") << "d.txt" << true << true;
    // A FIFO, a dangling link or a file reached only through a folder link does not count as a
    // file.
    QTest::newRow("only a FIFO matches") << "fifo.txt" << true << false;
    QTest::newRow("only a dangling link matches") << "dangling.txt" << true << false;
    QTest::newRow("only behind a link to a folder") << "x.txt" << true << false;
}

void tst_FolderTrees::dirFileExists()
{
    QFETCH(QString, mask);
    QFETCH(bool, tree);
    QFETCH(bool, exists);
    hostileTree();
    QCOMPARE(F.DirFileExists(p(QStringLiteral("root")), mask, tree), exists);
}

void tst_FolderTrees::dirNullList()
{
    file(QStringLiteral("r/a/b/only.txt"));
    folder(QStringLiteral("r/c/d"));
    folder(QStringLiteral("r/e"));
    // The stale entry shows the list is cleared before filling.
    QStringList sl{QStringLiteral("stale")};
    F.DirNullList(p(QStringLiteral("r")), sl);
    const QString r = p(QStringLiteral("r/"));
    sl.sort();
    // Only folders with nothing in them are listed, each with a trailing '/'. r/a and r/a/b hold a
    // file, and r/c holds d, so only d and e are listed. Sorting because walk order is not fixed.
    QCOMPARE(sl, (QStringList{r + "c/d/", r + "e/"}));

    folder(QStringLiteral("empty"));
    // An empty start folder lists itself.
    F.DirNullList(p(QStringLiteral("empty/")), sl);
    QCOMPARE(sl, QStringList{p(QStringLiteral("empty/"))});
    // An empty name or a missing folder leaves the list empty.
    F.DirNullList(QString(), sl);
    QVERIFY(sl.isEmpty());
    F.DirNullList(p(QStringLiteral("missing")), sl);
    QVERIFY(sl.isEmpty());
}

void tst_FolderTrees::dirNullListHostile()
{
    hostileTree();
    folder(QStringLiteral("root/empty"));
    folder(QStringLiteral("root/onlyfifo"));
    fifo(QStringLiteral("root/onlyfifo/p"));
    folder(QStringLiteral("root/onlylink"));
    // A link to "/" counts as content and is never followed.
    link(QStringLiteral("/"), QStringLiteral("root/onlylink/up"));
    folder(QStringLiteral("outside/emptyoutside"));
    folder(QStringLiteral("root/locked"));
    file(QStringLiteral("root/locked/x"));
    // As root the lock would have no effect, so it is set only for an ordinary user; either way
    // locked holds x.
    const bool asUser = ::geteuid() != 0;
    if (asUser)
        QVERIFY(::chmod(QFile::encodeName(p(QStringLiteral("root/locked"))).constData(), 0) == 0);
    TStringList sl;
    F.DirNullList(p(QStringLiteral("root")), sl);
    ::chmod(QFile::encodeName(p(QStringLiteral("root/locked"))).constData(), 0700);
    // A FIFO or a link fills a folder; a folder without access is not listed.
    QCOMPARE(sl, QStringList{p(QStringLiteral("root/empty/"))});
}

void tst_FolderTrees::dirCopy()
{
    hostileTree();
    folder(QStringLiteral("root/empty"));
    // Copies root as a folder named root inside dest, creating dest.
    F.DirCopy(p(QStringLiteral("root")), p(QStringLiteral("dest")));
    const QString d = p(QStringLiteral("dest/root/"));
    QCOMPARE(readBytes(d + "a.txt"), QByteArray("abc"));
    QVERIFY(QFileInfo(d + "b.TXT").isFile());
    QCOMPARE(readBytes(d + "sub/d.txt"), QByteArray("12345"));
    QCOMPARE(readBytes(d + "sub/deeper/e.txt"), QByteArray("e"));
    // Empty folders are copied as well.
    QVERIFY(QFileInfo(d + "empty").isDir());
    // A link to a file is copied as the file; links to folders, FIFOs and
    // dangling links are not copied at all.
    QCOMPARE(readBytes(d + "linkfile.txt"), QByteArray("outside"));
    QVERIFY(!QFileInfo(d + "linkfile.txt").isSymLink());
    for (const char *absent : {"linkdir", "sub/loop", "fifo.txt", "dangling.txt"})
        QVERIFY2(!QFileInfo::exists(d + absent) && !QFileInfo(d + absent).isSymLink(), absent);

    // Into a folder that has the tree already: files replaced, others kept.
    QVERIFY(writeBytes(d + "a.txt", "old"));
    QVERIFY(writeBytes(d + "mine.txt", "mine"));
    // Trailing delimiters name the same target, dest/root.
    F.DirCopy(p(QStringLiteral("root/")), p(QStringLiteral("dest/")));
    QCOMPARE(readBytes(d + "a.txt"), QByteArray("abc"));
    QCOMPARE(readBytes(d + "mine.txt"), QByteArray("mine"));

    // A source that is not a folder copies nothing.
    F.DirCopy(p(QStringLiteral("missing")), p(QStringLiteral("dest2")));
    // A missing source or a file as source creates nothing, not even the target.
    F.DirCopy(p(QStringLiteral("root/a.txt")), p(QStringLiteral("dest2")));
    QVERIFY(!QFileInfo::exists(p(QStringLiteral("dest2"))));
}

void tst_FolderTrees::dirCopyIntoItself_data()
{
    QTest::addColumn<QString>("target");
    // src/.. is the work folder, so the copy would land on src itself.
    QTest::newRow("the source's own folder") << "src/..";
    QTest::newRow("inside the source") << "src";
    QTest::newRow("deeper inside") << "src/sub/new";
    // Still inside the source, reached through a link to it.
    QTest::newRow("inside, through a link") << "linktosrc/x";
}

void tst_FolderTrees::dirCopyIntoItself()
{
    QFETCH(QString, target);
    file(QStringLiteral("src/a.txt"), "a");
    file(QStringLiteral("src/sub/b.txt"), "b");
    link(p(QStringLiteral("src")), QStringLiteral("linktosrc"));
    // A listing with sizes, to compare after the copy.
    const QStringList before =
        sortedLines(F.FileSystem(p(QStringLiteral("src")), QStringLiteral("*"), true, true, false, true, false));
    F.DirCopy(p(QStringLiteral("src")), p(target));
    QCOMPARE(sortedLines(F.FileSystem(p(QStringLiteral("src")), QStringLiteral("*"), true, true, false, true, false)),
             before);
    // Still exactly two files, a.txt and sub/b.txt, so nothing was added inside src.
    QVERIFY(F.FileSystem(p(QStringLiteral("src")), QStringLiteral("*"), true, false, false, false, false)
                .count(QStringLiteral("\r\n"))
            == 2);
    QStringList empty;
    // No empty folder was left behind either.
    F.DirNullList(p(QStringLiteral("src")), empty);
    QVERIFY(empty.isEmpty());
}

void tst_FolderTrees::dirCopyGrewThroughBindMountOfTarget_data()
{
    QTest::addColumn<QString>("mounted");          // bind-mounted at src/bind
    QTest::addColumn<QStringList>("inCopiedBind"); // what dest/src/bind holds after the copy
    QTest::newRow("the copy's own folder") << "dest/src" << QStringList();
    // The walk meets the copy's folder one level down, as an entry of dest.
    QTest::newRow("the folder the copy goes into") << "dest" << QStringList{"src"};
}

// A bind mount of the copy's own target inside the source: the walk reaches
// the target there and would copy the copy into itself, level after level.
void tst_FolderTrees::dirCopyGrewThroughBindMountOfTarget()
{
    QFETCH(QString, mounted);
    QFETCH(QStringList, inCopiedBind);
    file(QStringLiteral("src/a.txt"), "a");
    file(QStringLiteral("src/sub/b.txt"), "b");
    folder(QStringLiteral("src/bind"));
    // Exists before mounting so the first row can bind it.
    folder(QStringLiteral("dest/src"));
    const QByteArray b = QFile::encodeName(p(QStringLiteral("src/bind")));
    // Skips unless root and the bind mount succeeds.
    if (::geteuid() != 0
        || ::mount(QFile::encodeName(p(mounted)).constData(), b.constData(), nullptr, MS_BIND, nullptr) != 0)
        QSKIP("cannot bind-mount here (needs root and mount rights)");
    F.DirCopy(p(QStringLiteral("src")), p(QStringLiteral("dest")));
    ::umount(b.constData());
    const QString d = p(QStringLiteral("dest/src/"));
    QCOMPARE(readBytes(d + "a.txt"), QByteArray("a"));
    QCOMPARE(readBytes(d + "sub/b.txt"), QByteArray("b"));
    QVERIFY(QFileInfo(d + "bind").isDir());
    // The copied bind folder holds only what the data row allows.
    QCOMPARE(QDir(d + "bind").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), inCopiedBind);
    // Nothing below that: the copy stopped where it met itself.
    for (const QString &name : inCopiedBind)
        QCOMPARE(QDir(d + "bind/" + name).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
}

// A tree whose full names pass the system's limit for one name: walked,
// listed and removed relative to each folder.
void tst_FolderTrees::namesLongerThanPathMax()
{
    // Each level adds 201 characters, so 30 levels give more than 6000, far past a single path's
    // limit.
    const QByteArray part(200, 'n');
    // Each level is made and opened relative to its parent's descriptor, because no full path to
    // it could be passed to mkdir.
    int fd = ::open(QFile::encodeName(work->path()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    QVERIFY(::mkdirat(fd, "deep", 0700) == 0);
    int cur = ::openat(fd, "deep", O_RDONLY | O_DIRECTORY);
    ::close(fd);
    for (int i = 0; i < 30; ++i) {
        QVERIFY(::mkdirat(cur, part.constData(), 0700) == 0);
        const int next = ::openat(cur, part.constData(), O_RDONLY | O_DIRECTORY);
        ::close(cur);
        cur = next;
        QVERIFY(cur >= 0);
    }
    const int f = ::openat(cur, "bottom.txt", O_WRONLY | O_CREAT, 0600);
    QVERIFY(f >= 0 && ::write(f, "x", 1) == 1);
    ::close(f);
    ::close(cur);

    const QString listing =
        F.FileSystem(p(QStringLiteral("deep")), QStringLiteral("*.txt"), true, true, false, true, false);
    // The listing holds the full names, more than 6000 characters.
    QVERIFY(listing.size() > 6000);
    QVERIFY(listing.endsWith(QStringLiteral("/bottom.txt, 1 байт\r\n")));
    TStringList sl;
    F.DirNullList(p(QStringLiteral("deep")), sl);
    // The bottom file keeps every level non-empty, so no empty folders are listed.
    QVERIFY(sl.isEmpty());
    // Removal works despite the depth, and afterwards the tree is gone.
    QVERIFY(F.RemoveDir(p(QStringLiteral("deep"))));
    QVERIFY(!QFileInfo::exists(p(QStringLiteral("deep"))));
}

// The moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_FolderTrees)
#include "tst_foldertrees.moc"
