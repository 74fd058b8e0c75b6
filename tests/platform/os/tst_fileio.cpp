/*
 * Tests saves through platform::FileWriter, which opens, writes and then commits, against links,
 * permissions and temporaries that interrupted saves leave behind. save() runs the whole sequence
 * and fails if any step fails, so each test checks both its result and the bytes left on disk.
 * Tests that give files, folders or links to another user need root and skip otherwise; asNobody()
 * forks and runs a body as that user. A save's temporary is a hidden file beside the target, named
 * after it with ".save-" and a suffix, and the tests list that pattern to check that no temporary
 * remains.
 */
#include "filebytes.h"
#include "platform/os/fileio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The user id given to foreign files, folders and links, and the one asNobody() switches to.
constexpr uid_t Nobody = 65534;

bool save(const QString &name, const QByteArray &bytes)
{
    platform::FileWriter w;
    // Short-circuits: when open fails, nothing is written or committed, and w goes out of scope
    // without a commit.
    return w.open(name) == platform::OpenStatus::Ok && w.write(bytes.constData(), bytes.size()) && w.commit();
}

QByteArray native(const QString &name)
{
    return QFile::encodeName(name);
}

// Sets both access and modification time to the given number of seconds ago. A failed QCOMPARE
// here returns only from age(), so the calling test goes on.
void age(const QString &name, int seconds)
{
    // times[0] is the access time and times[1] the modification time; AT_SYMLINK_NOFOLLOW dates a
    // link itself rather than its target.
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - seconds;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    QCOMPARE(::utimensat(AT_FDCWD, native(name).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Runs body in a child process as another user; its exit code, or -1.
template<typename Body> int asNobody(Body &&body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group is dropped first, because once the user id is no longer root the group can no
        // longer be changed. Exit code 99 marks a failed switch and cannot be mistaken for the 0
        // or 1 the bodies return.
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    // Gives -1 when the fork or the wait fails or the child was killed, so a crash in the body
    // never reads as a result.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

class tst_FileIo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void savePlantedLinkInStickyFolder_data();
    void savePlantedLinkInStickyFolder();
    void otherUsersFolderLinkInStickyFolderIsNotFollowed_data();
    void otherUsersFolderLinkInStickyFolderIsNotFollowed();
    void saveFollowsLinksOnTheWay_data();
    void saveFollowsLinksOnTheWay();
    void saveOverReadOnlyFile();
    void saveOverOtherUsersFile();
    void staleTemporariesOfInterruptedSaves();
    void otherUsersTemporariesStay();

private:
    std::unique_ptr<QTemporaryDir> tmp;
    QString path(const QString &name) const { return tmp->path() + u'/' + name; }
};

void tst_FileIo::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    // Others must reach into it for the tests that switch user.
    QVERIFY(QFile::setPermissions(tmp->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup
                                                   | QFile::ExeOther));
}

void tst_FileIo::savePlantedLinkInStickyFolder_data()
{
    QTest::addColumn<bool>("folderIsOurs");
    QTest::addColumn<bool>("linkIsOurs");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("followed");
    // Only this row expects the save to be refused: a link owned by someone else, in a sticky
    // folder that belongs to us. The last row shows the rule needs the sticky bit.
    QTest::newRow("another user's link in our sticky folder") << true << false << 01777 << false;
    QTest::newRow("our link in our sticky folder") << true << true << 01777 << true;
    QTest::newRow("the folder owner's link") << false << false << 01777 << true;
    QTest::newRow("our link in another user's sticky folder") << false << true << 01777 << true;
    QTest::newRow("another user's link, folder not sticky") << true << false << 0777 << true;
}

// A save by a privileged user through a link someone planted in a shared
// folder must not overwrite the file the link names.
void tst_FileIo::savePlantedLinkInStickyFolder()
{
    QFETCH(bool, folderIsOurs);
    QFETCH(bool, linkIsOurs);
    QFETCH(int, folderMode);
    QFETCH(bool, followed);
    // Rows where the folder or the link must belong to another user need chown, which only root
    // may do.
    if ((!folderIsOurs || !linkIsOurs) && ::geteuid() != 0)
        QSKIP("only root can give a folder or a link to another user");

    const QString victim = path("victim.conf");
    QVERIFY(writeAll(victim, "secret\n"));
    // The target's mode is 0640; it is checked afterwards to stay unchanged whether or not the
    // save went through the link.
    QVERIFY(QFile::setPermissions(victim, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString shared = path("shared");
    QVERIFY(QDir().mkdir(shared));
    QCOMPARE(::chmod(native(shared).constData(), mode_t(folderMode)), 0);
    if (!folderIsOurs)
        QCOMPARE(::chown(native(shared).constData(), Nobody, Nobody), 0);
    const QString link = shared + "/history.ini";
    QVERIFY(QFile::link(victim, link));
    if (!linkIsOurs)
        QCOMPARE(::lchown(native(link).constData(), Nobody, Nobody), 0);

    // A refused save returns false and leaves the target's contents untouched.
    QCOMPARE(save(link, "planted\n"), followed);
    QCOMPARE(readAll(victim), followed ? QByteArray("planted\n") : QByteArray("secret\n"));
    // Even a save that succeeds writes through to the target and leaves the link itself in place.
    QVERIFY(QFileInfo(link).isSymLink());
    // The shared folder holds only the link afterwards, so no temporary is left there.
    QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"history.ini"});
    struct stat st;
    QCOMPARE(::stat(native(victim).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
}

void tst_FileIo::otherUsersFolderLinkInStickyFolderIsNotFollowed_data()
{
    QTest::addColumn<bool>("folderIsOurs");
    QTest::addColumn<bool>("linkIsOurs");
    QTest::addColumn<bool>("throughOurLink");
    QTest::addColumn<bool>("followed");
    QTest::newRow("another user's folder link") << true << false << false << false;
    // Our own link mine.ini points through shared/sub, so another user's link still lies on the
    // way and the save is still refused.
    QTest::newRow("our link leading through theirs") << true << false << true << false;
    QTest::newRow("our folder link") << true << true << false << true;
    QTest::newRow("the folder owner's folder link") << false << false << false << true;
}

// The rule holds for every link the name passes, not only its last part:
// shared/sub is another user's link to a folder of ours.
void tst_FileIo::otherUsersFolderLinkInStickyFolderIsNotFollowed()
{
    QFETCH(bool, folderIsOurs);
    QFETCH(bool, linkIsOurs);
    QFETCH(bool, throughOurLink);
    QFETCH(bool, followed);
    if ((!folderIsOurs || !linkIsOurs) && ::geteuid() != 0)
        QSKIP("only root can give a folder or a link to another user");

    const QString ours = path("ours");
    QVERIFY(QDir().mkdir(ours));
    const QString victim = ours + "/h.ini";
    QVERIFY(writeAll(victim, "secret\n"));
    QVERIFY(QFile::setPermissions(victim, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString shared = path("shared");
    QVERIFY(QDir().mkdir(shared));
    QCOMPARE(::chmod(native(shared).constData(), 01777), 0);
    if (!folderIsOurs)
        QCOMPARE(::chown(native(shared).constData(), Nobody, Nobody), 0);
    const QString sub = shared + "/sub";
    // sub is a link to the folder ours; it is handed to another user below when the row asks for
    // it.
    QVERIFY(QFile::link(ours, sub));
    if (!linkIsOurs)
        QCOMPARE(::lchown(native(sub).constData(), Nobody, Nobody), 0);
    QString name = sub + "/h.ini";
    if (throughOurLink) {
        // The save starts from our own link outside the shared folder, so only the link it passes
        // on the way is foreign.
        QVERIFY(QFile::link(name, path("mine.ini")));
        name = path("mine.ini");
    }

    QCOMPARE(save(name, "planted\n"), followed);
    QCOMPARE(readAll(victim), followed ? QByteArray("planted\n") : QByteArray("secret\n"));
    // No temporary is left beside the target, and the shared folder holds nothing but the link.
    QCOMPARE(QDir(ours).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"h.ini"});
    QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"sub"});
    struct stat st;
    QCOMPARE(::stat(native(victim).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
}

void tst_FileIo::saveFollowsLinksOnTheWay_data()
{
    // Names are inside the test folder, which is also the current folder;
    // "written" is the file that gets the content, empty when the save fails.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain name from the current folder") << "a/f.txt"
                                                        << "a/f.txt";
    QTest::newRow("relative link to another folder") << "b/link"
                                                     << "a/f.txt";
    QTest::newRow("chain of links") << "chain"
                                    << "a/f.txt";
    QTest::newRow("folder link on the way") << "tob/link"
                                            << "a/f.txt";
    // toa/.. leaves the folder toa points to, a, for its parent, the test folder, and then goes
    // down into b; the ".." applies to the target, not to the link's name.
    QTest::newRow("dot-dot after a folder link goes above its target") << "toa/../b/new.txt"
                                                                       << "b/new.txt";
    // A link to a name that does not exist yet creates that file in a.
    QTest::newRow("link to a file not there yet") << "dangling"
                                                  << "a/new.txt";
    // The link points into a folder c that does not exist, so the save fails.
    QTest::newRow("link to a file in a folder not there") << "nofolder"
                                                          << "";
    QTest::newRow("links in a loop") << "loop1"
                                     << "";
    QTest::newRow("a folder") << "a"
                              << "";
    // The rows from here on name a folder, or end in a slash or "..", and none of them may be
    // saved as a file.
    QTest::newRow("a name ending in a slash") << "a/f.txt/"
                                              << "";
    QTest::newRow("a name ending in dot-dot") << "a/.."
                                              << "";
}

void tst_FileIo::saveFollowsLinksOnTheWay()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QVERIFY(QDir().mkdir(path("a")));
    QVERIFY(QDir().mkdir(path("b")));
    QVERIFY(writeAll(path("a/f.txt"), "old\n"));
    // Relative link targets are resolved from the link's own folder, so b/link reaches a/f.txt
    // through "../a".
    const QList<std::pair<const char *, const char *>> links{
        {"b/link", "../a/f.txt"},  {"chain", "b/link"},       {"tob", "b"},       {"toa", "a"},
        {"dangling", "a/new.txt"}, {"nofolder", "c/new.txt"}, {"loop1", "loop2"}, {"loop2", "loop1"},
    };
    for (const auto &[link, to] : links)
        QCOMPARE(::symlink(to, native(path(link)).constData()), 0);
    const QString before = QDir::currentPath();
    // The current folder is moved so that each row's relative name resolves inside tmp, and it is
    // restored before any check that could return early.
    QVERIFY(QDir::setCurrent(tmp->path()));
    const bool saved = save(name, "new\n");
    QVERIFY(QDir::setCurrent(before));

    QCOMPARE(saved, !written.isEmpty());
    if (saved)
        QCOMPARE(readAll(path(written)), QByteArray("new\n"));
    // a/f.txt keeps its old contents in every row that does not write to it, including the failing
    // ones.
    if (written != "a/f.txt")
        QCOMPARE(readAll(path("a/f.txt")), QByteArray("old\n"));
    for (const auto &[link, to] : links)
        QVERIFY(QFileInfo(path(link)).isSymLink());
    // No temporary is left in any folder the names pass through, whether the save succeeded or
    // failed.
    for (const QString &folder : {path("a"), path("b"), tmp->path()})
        QVERIFY(QDir(folder).entryList({".*.save-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

void tst_FileIo::saveOverReadOnlyFile()
{
    // Read-only for everyone: not replaced, not even by root.
    const QString f = path("readonly.txt");
    QVERIFY(writeAll(f, "old\n"));
    // Mode 0444: the save refuses even when run as root, which could otherwise write here, and
    // leaves no temporary behind.
    QVERIFY(QFile::setPermissions(f, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(!save(f, "new\n"));
    QCOMPARE(readAll(f), QByteArray("old\n"));
    QCOMPARE(QDir(tmp->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"readonly.txt"});
}

void tst_FileIo::saveOverOtherUsersFile()
{
    if (::geteuid() != 0)
        QSKIP("needs root to make another user's file and to save as someone else");
    // The folder lets everyone write, the file is root's and not theirs to
    // write: renaming over it would be allowed, but is no save of theirs.
    const QString folder = path("open");
    QVERIFY(QDir().mkdir(folder));
    // A folder everyone may write, without the sticky bit, so renaming over root.txt would be
    // allowed.
    QCOMPARE(::chmod(native(folder).constData(), 0777), 0);
    const QString f = folder + "/root.txt";
    QVERIFY(writeAll(f, "root's\n"));
    // Mode 0604: other users may read the file but not write it.
    QVERIFY(QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // The body returns 1 when the save succeeds, so an exit code of 0 means it was refused.
    QCOMPARE(asNobody([&] { return save(f, "theirs\n") ? 1 : 0; }), 0);
    QCOMPARE(readAll(f), QByteArray("root's\n"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"root.txt"});
    // Their own file next to it saves as usual.
    const QString own = folder + "/nobody.txt";
    // The mapping is reversed here: 0 means both saves succeeded, and the second replaced the
    // first in a file owned by that user.
    QCOMPARE(asNobody([&] { return save(own, "a\n") && save(own, "b\n") ? 0 : 1; }), 0);
    QCOMPARE(readAll(own), QByteArray("b\n"));
}

void tst_FileIo::staleTemporariesOfInterruptedSaves()
{
    const QString f = path("f.txt");
    QVERIFY(save(f, "first\n"));

    // A save killed before its commit leaves its temporary behind.
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::FileWriter w;
        // One mebibyte is written and the child then kills itself before commit(); it exits with 1
        // only if open or write failed, and then the WIFSIGNALED check below fails.
        const QByteArray big(1 << 20, 'x');
        if (w.open(f) == platform::OpenStatus::Ok && w.write(big.constData(), big.size()))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFSIGNALED(status));
    QStringList left = QDir(tmp->path()).entryList({".f.txt.save-*"}, QDir::Files | QDir::Hidden);
    // Exactly one temporary is left by the killed save.
    QCOMPARE(left.size(), 1);
    const QString killed = path(left.first());
    // Made an hour old so that the next save counts it as stale and removes it.
    age(killed, 3600);

    // One that a live save holds, one just made, and names that only look alike.
    const QString live = path(".f.txt.save-LIVE01");
    const QString young = path(".f.txt.save-YOUNG1");
    // Suffixes of five or seven characters, one with a dash, another file's prefix, a name without
    // the leading dot, and a different extension: all survive, so cleanup removes only this file's
    // hidden temporaries with a six-character suffix and no dash.
    const QStringList alike{".f.txt.save-abcde", ".f.txt.save-abcdefg", ".g.txt.save-abcdef",
                            "f.txt.save-abcdef", ".f.txt.save-abc-ef",  ".f.txt.bak"};
    // The live temporary is aged like the rest, so it is the lock and not its age that keeps it.
    for (const QString &n : alike + QStringList{live.mid(tmp->path().size() + 1)}) {
        QVERIFY(writeAll(path(n), "x"));
        age(path(n), 3600);
    }
    // Not aged, so it stays because it is recent.
    QVERIFY(writeAll(young, "x"));
    const int holder = ::open(native(live).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(holder >= 0);
    // An exclusive lock on the live temporary, held until after the next save.
    QCOMPARE(::flock(holder, LOCK_EX), 0);

    // Stale temporaries are cleaned up during this save; the asserts after it show which ones were
    // removed.
    QVERIFY(save(f, "second\n"));
    ::close(holder);
    QCOMPARE(readAll(f), QByteArray("second\n"));
    QVERIFY(!QFileInfo::exists(killed));
    QVERIFY(QFileInfo::exists(live));
    QVERIFY(QFileInfo::exists(young));
    for (const QString &n : alike)
        QVERIFY2(QFileInfo::exists(path(n)), qPrintable(n));
}

void tst_FileIo::otherUsersTemporariesStay()
{
    if (::geteuid() != 0)
        QSKIP("needs root to make another user's file");
    const QString f = path("f.txt");
    // Matches the pattern and is aged like a stale temporary, but belongs to another user, so the
    // save must leave it in place.
    const QString theirs = path(".f.txt.save-THEIRS");
    QVERIFY(writeAll(theirs, "x"));
    QCOMPARE(::chown(native(theirs).constData(), Nobody, Nobody), 0);
    age(theirs, 3600);
    QVERIFY(save(f, "mine\n"));
    QVERIFY(QFileInfo::exists(theirs));
}

QTEST_GUILESS_MAIN(tst_FileIo)

#include "tst_fileio.moc"
