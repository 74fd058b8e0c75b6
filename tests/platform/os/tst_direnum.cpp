/*
 * Tests the folder enumerator on a fresh temporary folder for each test. It reads names as raw
 * bytes, and the tests check attributes and kinds, including those of symlinks followed to their
 * targets, mask matching, names that are not UTF-8, and that the descriptor is released however
 * enumeration ends. They also check entering folders whose full name is longer than PATH_MAX,
 * detecting pseudo file systems, and listing through a FolderHandle, which must match listing by
 * name. init saves the current folder and cleanup restores it, since most tests change into the
 * temporary folder.
 */
#include "openfds.h"
#include "platform/os/direnum.h"
#include "platform/os/folderhandle.h"
#include "platform/os/fsinfo.h"
#include "platform/os/nativename.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class tst_DirEnum : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void attributesAndKinds();
    void maskFiltersEnumeration();
    void undecodableNames();
    void closedHoweverItEnds();
    void pathLongerThanPathMax();
    void pseudoFileSystems();
    void throughHandle();

private:
    // Held by pointer so that init can make a new folder per test, and cleanup can restore the
    // saved current folder before this one is removed.
    std::unique_ptr<QTemporaryDir> tmpDir;
    QString savedCwd;
    QTemporaryDir &tmp() const { return *tmpDir; }
    QByteArray root() const { return QFile::encodeName(tmpDir->path()); }
    // Collects a whole enumeration keyed by raw name bytes. QMap keeps keys sorted bytewise, so
    // keys() comparisons in the tests list names in that order.
    QMap<QByteArray, platform::DirEntry> list(const QString &folder, const QString &mask, int options = 0);
};

namespace {

void touch(const QByteArray &name)
{
    const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    // A failed QVERIFY2 here returns only from this helper; the failure is still recorded against
    // the running test.
    QVERIFY2(fd >= 0, name.constData());
    ::close(fd);
}

} // namespace

void tst_DirEnum::init()
{
    savedCwd = QDir::currentPath();
    tmpDir = std::make_unique<QTemporaryDir>();
}

void tst_DirEnum::cleanup()
{
    QDir::setCurrent(savedCwd);
    tmpDir.reset();
}

QMap<QByteArray, platform::DirEntry> tst_DirEnum::list(const QString &folder, const QString &mask, int options)
{
    QMap<QByteArray, platform::DirEntry> out;
    platform::DirEnum en;
    platform::DirEntry e;
    // findFirst opens and gives the first match, and findNext gives each following one into the
    // same entry until it returns false.
    for (bool more = en.findFirst(folder, mask, e, options); more; more = en.findNext(e))
        out.insert(e.Native, e);
    return out;
}

void tst_DirEnum::attributesAndKinds()
{
    QVERIFY(QDir::setCurrent(tmp().path()));
    touch("plain.txt");
    touch(".hidden");
    touch("readonly.txt");
    QVERIFY(::chmod("readonly.txt", 0444) == 0);
    QVERIFY(::mkdir("folder", 0755) == 0);
    QVERIFY(::symlink("plain.txt", "link-to-file") == 0);
    QVERIFY(::symlink("folder", "link-to-folder") == 0);
    QVERIFY(::symlink("nowhere", "dangling") == 0);
    QVERIFY(::mkfifo("fifo", 0644) == 0);
    QVERIFY(::symlink("fifo", "link-to-fifo") == 0);
    QVERIFY(::symlink("/dev/null", "link-to-device") == 0);

    // With ReadOnlyFlag passed, the file whose mode is 0444 is expected to carry faReadOnly.
    const auto all = list(QStringLiteral("."), QStringLiteral("*"), platform::DirEnum::ReadOnlyFlag);
    using K = platform::EntryKind;
    // A symlink carries faSymLink together with the attributes of its target, and its kind is the
    // target's kind. A dangling link has no target, so it is Other with faSymLink alone.
    const struct
    {
        const char *name;
        int attr;
        K kind;
    } want[] = {
        {".", platform::faDirectory, K::Directory},
        {"..", platform::faDirectory, K::Directory},
        {"plain.txt", 0, K::Regular},
        {".hidden", platform::faHidden, K::Regular},
        {"readonly.txt", platform::faReadOnly, K::Regular},
        {"folder", platform::faDirectory, K::Directory},
        {"link-to-file", platform::faSymLink, K::Regular},
        {"link-to-folder", platform::faSymLink | platform::faDirectory, K::Directory},
        {"dangling", platform::faSymLink, K::Other},
        {"fifo", platform::faSysFile, K::Other},
        {"link-to-fifo", platform::faSymLink | platform::faSysFile, K::Other},
    };
    for (const auto &w : want) {
        QVERIFY2(all.contains(w.name), w.name);
        const platform::DirEntry &e = all.value(w.name);
        QVERIFY2(e.Attr == w.attr, qPrintable(QStringLiteral("%1: %2").arg(w.name).arg(e.Attr, 0, 16)));
        QVERIFY2(e.Kind == w.kind, w.name);
    }
    // The link to a device is checked for kind only. The size check counts the eleven listed
    // entries, including "." and "..", plus this one, which makes twelve.
    QCOMPARE(all.value("link-to-device").Kind, K::Other);
    QCOMPARE(all.size(), qsizetype(std::size(want) + 1));
}

void tst_DirEnum::maskFiltersEnumeration()
{
    QVERIFY(QDir::setCurrent(tmp().path()));
    touch("a.TXT");
    touch("b.txt");
    touch("c.dat");
    touch("noext");
    // Matching ignores letter case, "*." matches only a name without a dot, an empty mask matches
    // nothing, and a missing folder gives an empty listing instead of an error.
    QCOMPARE(list(QStringLiteral("."), QStringLiteral("*.txt")).keys(), (QList<QByteArray>{"a.TXT", "b.txt"}));
    QCOMPARE(list(QStringLiteral("."), QStringLiteral("*.")).keys(), (QList<QByteArray>{"noext"}));
    QVERIFY(list(QStringLiteral("."), QString()).isEmpty());
    QVERIFY(list(tmp().path() + QStringLiteral("/missing"), QStringLiteral("*")).isEmpty());
}

void tst_DirEnum::undecodableNames()
{
    // Latin-1 bytes that are not UTF-8: a folder and a file inside it.
    const QByteArray folder = root() + "/caf\xe9";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    touch(folder + "/r\xe9sum\xe9.txt");

    const auto top = list(tmp().path(), QStringLiteral("caf*"));
    QCOMPARE(top.size(), 1);
    const platform::DirEntry dirEntry = top.first();
    QCOMPARE(dirEntry.Native, QByteArray("caf\xe9"));
    // Name is a QString that must map back to the exact original bytes, while displayName shows
    // the byte that is not UTF-8 as U+FFFD.
    QCOMPARE(platform::toNativeName(dirEntry.Name), dirEntry.Native);
    QCOMPARE(platform::displayName(dirEntry.Name), QStringLiteral("caf\uFFFD"));

    const QString full = tmp().path() + u'/' + dirEntry.Name;
    // The current folder is reached through the QString name, which works only if the conversion
    // back to bytes is exact.
    QVERIFY(platform::setCurrentFolder(full));
    const auto inner = list(QStringLiteral("."), QStringLiteral("*.TXT"));
    QCOMPARE(inner.keys(), (QList<QByteArray>{"r\xe9sum\xe9.txt"}));
    // QTemporaryDir cannot see these names to remove them.
    QVERIFY(::unlink((folder + "/r\xe9sum\xe9.txt").constData()) == 0);
    QVERIFY(::rmdir(folder.constData()) == 0);
}

void tst_DirEnum::closedHoweverItEnds()
{
    for (int i = 0; i < 5; ++i)
        touch(root() + "/f" + QByteArray::number(i));
    // Only differences are compared, so the descriptor opendir uses while counting cancels out.
    const int before = openFds();
    {
        platform::DirEnum en;
        platform::DirEntry e;
        QVERIFY(en.findFirst(tmp().path(), QStringLiteral("*"), e));
        // The open enumeration holds exactly one descriptor, and leaving the scope must release
        // it.
        QCOMPARE(openFds(), before + 1);
    }
    QCOMPARE(openFds(), before);
    {
        platform::DirEnum en;
        platform::DirEntry e;
        bool more = en.findFirst(tmp().path(), QStringLiteral("*"), e);
        while (more)
            more = en.findNext(e);
        // Running to the end closes the folder without an explicit close.
        QCOMPARE(openFds(), before);
        // A second findFirst on the same object reopens and closes again.
        QVERIFY(en.findFirst(tmp().path(), QStringLiteral("f*"), e));
        en.close();
        QCOMPARE(openFds(), before);
    }
}

void tst_DirEnum::pathLongerThanPathMax()
{
    QVERIFY(QDir::setCurrent(tmp().path()));
    // Each level is created and entered by its short name, since mkdir with the whole path would
    // fail once it passes PATH_MAX. The loop stops when the recorded path is more than 200 bytes
    // past the limit.
    const QByteArray part(200, 'd');
    QByteArray full = root();
    while (full.size() <= PATH_MAX + 200) {
        QVERIFY(::mkdir(part.constData(), 0755) == 0);
        QVERIFY(::chdir(part.constData()) == 0);
        full += '/' + part;
    }
    touch("deep.txt");
    struct stat deep;
    // The inode of the deepest folder identifies it later, when it can no longer be named in one
    // path.
    QVERIFY(::stat(".", &deep) == 0);
    QVERIFY(QDir::setCurrent(savedCwd));

    // A name this long, even with a trailing slash, must still reach the deepest folder.
    QVERIFY(platform::setCurrentFolder(QString::fromUtf8(full + '/')));
    struct stat here;
    QVERIFY(::stat(".", &here) == 0);
    QCOMPARE(here.st_ino, deep.st_ino);
    QCOMPARE(list(QStringLiteral("."), QStringLiteral("*.txt")).keys(), (QList<QByteArray>{"deep.txt"}));

    // A long name that fails half way leaves the current folder as it was.
    QVERIFY(!platform::setCurrentFolder(QString::fromUtf8(full + "/missing/" + part)));
    QVERIFY(::stat(".", &here) == 0);
    QCOMPARE(here.st_ino, deep.st_ino);
    // Take the tree down from the bottom: too deep for removal by full names.
    QVERIFY(::unlink("deep.txt") == 0);
    // Each level adds 201 bytes: a slash and 200 characters. Counting steps of 201 from the root's
    // length to the full length gives the depth; for example, a 20-byte root with full at 20 + 201
    // × 23 gives 23.
    int levels = 0;
    for (qsizetype n = root().size(); n < full.size(); n += part.size() + 1)
        ++levels;
    for (int i = 0; i < levels; ++i) {
        // Climb one level, then remove the child by its short name.
        QVERIFY(::chdir("..") == 0);
        QVERIFY(::rmdir(part.constData()) == 0);
    }
}

void tst_DirEnum::pseudoFileSystems()
{
    // Neither the temporary folder nor / may count as pseudo. /sys/kernel and /dev/pts are checked
    // only on systems that have them.
    QVERIFY(!platform::isPseudoFileSystem(tmp().path()));
    QVERIFY(!platform::isPseudoFileSystem(QStringLiteral("/")));
    QVERIFY(platform::isPseudoFileSystem(QStringLiteral("/proc")));
    QVERIFY(platform::isPseudoFileSystem(QStringLiteral("/proc/self/")));
    if (QFileInfo(QStringLiteral("/sys/kernel")).isDir())
        QVERIFY(platform::isPseudoFileSystem(QStringLiteral("/sys/kernel")));
    if (QFileInfo(QStringLiteral("/dev/pts")).isDir())
        QVERIFY(platform::isPseudoFileSystem(QStringLiteral("/dev/pts")));
}

void tst_DirEnum::throughHandle()
{
    QVERIFY(QDir::setCurrent(tmp().path()));
    // More records than one read of the folder brings.
    for (int i = 0; i < 2000; ++i)
        touch(QByteArray("file-with-a-longish-name-") + QByteArray::number(i));
    QVERIFY(::mkdir("folder", 0755) == 0);
    QVERIFY(::symlink("folder", "link-to-folder") == 0);
    QVERIFY(::mkfifo("fifo", 0644) == 0);
    QVERIFY(::symlink("nowhere", "dangling") == 0);
    // Mode 0111 lets the folder be searched and entered but not read.
    QVERIFY(::mkdir("search-only", 0111) == 0);

    // FolderIds asks for each entry's Id, so the two listings can also be compared on identity.
    const int options = platform::DirEnum::FolderIds;
    const auto byName = list(QStringLiteral("."), QStringLiteral("*"), options);
    QMap<QByteArray, platform::DirEntry> byHandle;
    // Counted after the listing by name, so the block below must leave the count as it was,
    // releasing the handle to the current folder as well as the enumeration.
    const int fdsBefore = openFds();
    {
        const platform::FolderHandle here = platform::FolderHandle::current();
        platform::DirEnum en;
        platform::DirEntry e;
        for (bool more = en.findFirst(here, QStringLiteral("*"), e, options); more; more = en.findNext(e))
            byHandle.insert(e.Native, e);
    }
    QCOMPARE(openFds(), fdsBefore);
    QCOMPARE(byHandle.keys(), byName.keys());
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        const platform::DirEntry &h = byHandle.value(it.key());
        QVERIFY2(h.Attr == it->Attr && h.Kind == it->Kind && h.Id == it->Id && h.Name == it->Name,
                 it.key().constData());
    }
    // A nonzero inode shows that FolderIds filled the Id and did not leave it empty.
    QVERIFY(byHandle.value("folder").Id.inode != 0);

    // A folder that may be searched but not read is entered, never listed.
    if (::geteuid() != 0) {
        const platform::FolderHandle here = platform::FolderHandle::current();
        // The folder is opened with the Id found when listing by name.
        const platform::FolderHandle sub = here.openSub("search-only", byName.value("search-only").Id);
        QVERIFY(sub.isValid());
        platform::DirEnum en;
        platform::DirEntry e;
        QVERIFY(!en.findFirst(sub, QStringLiteral("*"), e));
    }
    // Read permission is restored before cleanup removes the tree.
    QVERIFY(::chmod("search-only", 0755) == 0);
}

QTEST_GUILESS_MAIN(tst_DirEnum)
#include "tst_direnum.moc"
