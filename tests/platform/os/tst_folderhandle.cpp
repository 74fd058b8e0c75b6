/*
 * Tests platform::FolderHandle, which moves between folders by open handles and recorded
 * identities instead of by path strings. Each test starts in a fresh temporary folder that init
 * makes current. It builds a small tree with POSIX calls and takes the identity the listing gives
 * an entry through listedId. It then checks that openSub, openParent and enter accept a folder
 * only while its identity still matches. cleanup returns to the saved folder before removing the
 * tree. The last test checks isPseudoFileSystem on handles.
 */
#include "openfds.h"
#include "platform/os/direnum.h"
#include "platform/os/folderhandle.h"
#include "platform/os/fsinfo.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>

class tst_FolderHandle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void entryChangedSinceListing_data();
    void entryChangedSinceListing();
    void searchableButUnreadableFolder();
    void removedFolderIsNotLinked();
    void deepTreeDownAndBack();
    void pseudoFileSystemByHandle();

private:
    // A new temporary folder for each test, made in init and dropped in cleanup after the tree
    // below it is removed.
    std::unique_ptr<QTemporaryDir> tmpDir;
    // The current folder before the test; cleanup goes back to it first so the tree being removed
    // is not the current folder.
    QString savedCwd;
};

namespace {

// Peak resident size of this process so far, in kilobytes as getrusage reports it on Linux. It
// never drops, so a difference between two calls measures only growth.
long maxRssKb()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The identity the walk's listing records for a folder entry.
platform::FolderId listedId(const QByteArray &name)
{
    // Lists the current folder, asking for identities, and returns the Id of the entry whose raw
    // name matches. When no entry matches, it returns an empty FolderId.
    platform::DirEnum en;
    platform::DirEntry e;
    for (bool more = en.findFirst(QStringLiteral("."), QStringLiteral("*"), e, platform::DirEnum::FolderIds); more;
         more = en.findNext(e))
        if (e.Native == name)
            return e.Id;
    return {};
}

// Identity taken from stat as device and inode, to compare with what the listing recorded. stat
// follows links, so a link's name gives its target's identity. It is empty when stat fails.
platform::FolderId idOfPath(const char *path)
{
    struct stat st;
    if (::stat(path, &st) != 0)
        return {};
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

} // namespace

void tst_FolderHandle::init()
{
    savedCwd = QDir::currentPath();
    tmpDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(tmpDir->path()));
}

void tst_FolderHandle::cleanup()
{
    QDir::setCurrent(savedCwd);
    // Deeper than a path can name: only a remover that works by handles copes.
    const QByteArray p = QFile::encodeName(tmpDir->path());
    // chmod first gives the owner back all rights, so that rm can descend into folders a test left
    // without them, such as x-only at mode 0. Only the exit status of the whole command line is
    // checked.
    if (::system(("chmod -R u+rwx '" + p + "' 2>/dev/null; rm -rf '" + p + "'").constData()) != 0)
        qWarning("could not remove %s", p.constData());
    tmpDir.reset();
}

void tst_FolderHandle::entryChangedSinceListing_data()
{
    // change names what happens to tree/sub between listing and opening. entered says whether
    // opening and entering should still succeed afterwards.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("entered");
    QTest::newRow("unchanged") << "none" << true;
    QTest::newRow("swapped for a link to a folder outside") << "link" << false;
    QTest::newRow("swapped for another folder") << "folder" << false;
    QTest::newRow("swapped for a file") << "file" << false;
    QTest::newRow("removed") << "remove" << false;
}

void tst_FolderHandle::entryChangedSinceListing()
{
    QFETCH(QString, change);
    QFETCH(bool, entered);
    // tree/sub is a real folder, outside is a sibling of tree, and tree/link is a link to sub. The
    // rest of the test works from inside tree.
    QVERIFY(::mkdir("tree", 0755) == 0);
    QVERIFY(::mkdir("tree/sub", 0755) == 0);
    QVERIFY(::mkdir("outside", 0755) == 0);
    QVERIFY(::symlink("sub", "tree/link") == 0);
    QVERIFY(::chdir("tree") == 0);
    const platform::FolderHandle tree = platform::FolderHandle::current();
    QVERIFY(tree.isValid());
    // Identity recorded before any change. Every row opens the name "sub" against it, whatever
    // "sub" has become.
    const platform::FolderId listed = listedId("sub");
    QCOMPARE(listed, idOfPath("sub"));
    // A link is listed without an identity of its own.
    QCOMPARE(listedId("link"), platform::FolderId());

    // In the "link" row the name leads to a real folder, outside. Following the link would land in
    // a folder with another identity.
    if (change == "link") {
        QVERIFY(::rename("sub", "moved") == 0);
        QVERIFY(::symlink("../outside", "sub") == 0);
    } else if (change == "folder") {
        QVERIFY(::rename("sub", "moved") == 0);
        // The folder outside is itself renamed into place, so "sub" is a real folder but not the
        // one listed.
        QVERIFY(::rename("../outside", "sub") == 0);
    } else if (change == "file") {
        QVERIFY(::rename("sub", "moved") == 0);
        const int fd = ::open("sub", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    } else if (change == "remove") {
        QVERIFY(::rmdir("sub") == 0);
    }

    // Given a name and the identity the listing saw, openSub yields an invalid handle when the two
    // no longer agree.
    const platform::FolderHandle sub = tree.openSub("sub", listed);
    QCOMPARE(sub.isValid(), entered);
    // A refused enter leaves the current folder as it was. For example, in the "removed" row the
    // current folder is still tree, so its id is tree.id().
    QCOMPARE(sub.enter(), entered);
    const platform::FolderHandle here = platform::FolderHandle::current();
    QCOMPARE(here.id(), entered ? listed : tree.id());
    // Only one name: nothing that walks further or back.
    for (const QByteArray &name : {QByteArray("sub/."), QByteArray(".."), QByteArray("."), QByteArray()})
        QVERIFY2(!tree.openSub(name, idOfPath("..")).isValid(), name.constData());
}

void tst_FolderHandle::searchableButUnreadableFolder()
{
    // Entering needs the right to search a folder, not to read it.
    QVERIFY(::mkdir("x-only", 0755) == 0);
    QVERIFY(::mkdir("x-only/inner", 0755) == 0);
    const platform::FolderId id = listedId("x-only");
    // Mode 0111 leaves only the search right: no reading and no listing.
    QVERIFY(::chmod("x-only", 0111) == 0);
    const platform::FolderHandle here = platform::FolderHandle::current();
    const platform::FolderHandle folder = here.openSub("x-only", id);
    QVERIFY(folder.isValid());
    QVERIFY(folder.enter());
    // "inner" is found by a relative name, which shows the current folder really is x-only.
    QVERIFY(::access("inner", F_OK) == 0);
    // The handle held since before the chmod takes the test back up, with no path needed.
    QVERIFY(here.enter());
    // Root is not stopped by folder permissions, so the refusal is checked only for other users.
    if (::geteuid() != 0) {
        QVERIFY(::chmod("x-only", 0) == 0);
        const platform::FolderHandle closed = here.openSub("x-only", id);
        // With mode 0 the search right is gone, so enter fails. The next check confirms the
        // current folder did not move.
        QVERIFY(!closed.enter());
        QCOMPARE(platform::FolderHandle::current().id(), here.id());
    }
}

void tst_FolderHandle::removedFolderIsNotLinked()
{
    QVERIFY(::mkdir("gone", 0755) == 0);
    const platform::FolderHandle here = platform::FolderHandle::current();
    const platform::FolderHandle gone = here.openSub("gone", listedId("gone"));
    // isLinked reports whether the folder behind an open handle still has a name. Removing the
    // folder turns it false while the handle stays open; the parent is unaffected.
    QVERIFY(gone.isLinked());
    QVERIFY(::rmdir("gone") == 0);
    QVERIFY(!gone.isLinked());
    QVERIFY(here.isLinked());
}

void tst_FolderHandle::deepTreeDownAndBack()
{
    // Longest names and deeper than a path can name: a walk that kept its
    // path per level would hold hundreds of megabytes here.
    const int depth = 2000;
    // Each level's name is 255 bytes plus a separator. The bottom therefore lies about 2000 × 256
    // = 512000 bytes of path below top, far past what one path string can name.
    const QByteArray name(255, 'n');
    const platform::FolderHandle top = platform::FolderHandle::current();
    // Built one chdir at a time, since no single path could reach the deeper levels.
    for (int i = 0; i < depth; ++i) {
        QVERIFY(::mkdir(name.constData(), 0755) == 0);
        QVERIFY(::chdir(name.constData()) == 0);
    }
    QVERIFY(::mkdir("bottom", 0755) == 0);
    // Back to the top through the handle taken before the descent.
    QVERIFY(top.enter());

    // Marked maybe_unused because its only use is compiled out under AddressSanitizer.
    [[maybe_unused]] const long rssBefore = maxRssKb();
    const int fdsBefore = openFds();
    // Down by handles, holding only the last few; identities for the way back.
    std::vector<platform::FolderId> ids{top.id()};
    std::deque<platform::FolderHandle> held;
    held.push_back(platform::FolderHandle::current());
    int fdsMost = 0;
    for (int i = 0; i < depth; ++i) {
        // listedId lists the current folder, which the previous enter made held.back(). The
        // identity checked therefore belongs to the same folder the handle opens from.
        platform::FolderHandle next = held.back().openSub(name, listedId(name));
        QVERIFY2(next.enter(), qPrintable(QString::number(i)));
        ids.push_back(next.id());
        held.push_back(std::move(next));
        // At most 8 handles stay open, so open descriptors do not grow with depth.
        if (held.size() > 8)
            held.pop_front();
        fdsMost = std::max(fdsMost, openFds());
    }
    QVERIFY(::access("bottom", F_OK) == 0);
    // Back up: by a held handle where there is one, else as the child's parent.
    for (int i = depth; i > 0; --i) {
        platform::FolderHandle child = std::move(held.back());
        held.pop_back();
        if (held.empty())
            held.push_back(child.openParent(ids[size_t(i - 1)]));
        QVERIFY2(held.back().id() == ids[size_t(i - 1)], qPrintable(QString::number(i)));
        QVERIFY(held.back().enter());
    }
    QCOMPARE(platform::FolderHandle::current().id(), top.id());
    QCOMPARE(QDir::currentPath(), tmpDir->path());
    // A bound of 10 descriptors over the count before the walk, reached at any point of the
    // descent.
    QVERIFY2(fdsMost <= fdsBefore + 10, qPrintable(QString::number(fdsMost - fdsBefore)));
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer keeps freed blocks in quarantine: the resident size tells nothing there.
    QVERIFY2(maxRssKb() - rssBefore < 16 * 1024, qPrintable(QString::number(maxRssKb() - rssBefore)));
#endif

    // A parent that is not the one walked through is refused.
    QVERIFY(::chdir(name.constData()) == 0);
    const platform::FolderHandle first = platform::FolderHandle::current();
    // Asking for a parent with the child's own identity fails, because the real parent, top, has
    // another identity.
    QVERIFY(!first.openParent(first.id()).isValid());
    QVERIFY(first.openParent(top.id()).isValid());
}

void tst_FolderHandle::pseudoFileSystemByHandle()
{
    QVERIFY(!platform::isPseudoFileSystem(platform::FolderHandle::current()));
    // A default handle is not reported as a pseudo file system.
    QVERIFY(!platform::isPseudoFileSystem(platform::FolderHandle()));
    // /proc is the kernel's process file system on Linux, so it must report true.
    QVERIFY(QDir::setCurrent(QStringLiteral("/proc")));
    QVERIFY(platform::isPseudoFileSystem(platform::FolderHandle::current()));
}

QTEST_MAIN(tst_FolderHandle)
#include "tst_folderhandle.moc"
