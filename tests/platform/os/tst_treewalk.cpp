#include "openfds.h"
#include "platform/os/treewalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

using Step = platform::TreeWalk::Step;

class tst_TreeWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void walkOrderAndEntries();
    void optionsLimitTheWalk();
    void deepTreeWithFewDescriptors();
    void parentMovedIsLost();
    void bindMountOfAncestorWalkedOnce();

private:
    std::unique_ptr<QTemporaryDir> tmpDir;
    QString root() const { return tmpDir->path() + u'/'; }
    QByteArray r() const { return QFile::encodeName(root()); }
    void put(const QString &rel) const
    {
        QVERIFY(QDir().mkpath(QFileInfo(root() + rel).path()));
        QFile f(root() + rel);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    bool start(platform::TreeWalk &walk, const QString &rel = QString()) const
    {
        const int fd = ::open(QFile::encodeName(root() + rel).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool ok = walk.start(platform::FolderHandle::duplicate(fd), root() + rel);
        ::close(fd);
        return ok;
    }
};

namespace {

// The walk as lines: "+name/" for a folder opened, then its entries, "-" for
// each way back, "!name" for a folder refused.
QStringList record(platform::TreeWalk &walk, qsizetype skip)
{
    QStringList out;
    auto list = [&] {
        platform::DirEntry e;
        while (walk.nextEntry(e))
            out << e.Name + QLatin1String(e.Kind == platform::EntryKind::Directory ? "/" : "")
                       + QLatin1String(e.Attr & platform::faSymLink ? "@" : "")
                       + QLatin1String(e.Kind == platform::EntryKind::Other ? "?" : "");
    };
    list();
    for (Step s = walk.next(); s != Step::Done; s = walk.next()) {
        if (s == Step::Opened) {
            out << u'+' + walk.path().mid(skip);
            list();
        } else if (s == Step::Refused) {
            out << u'!' + walk.path().mid(skip);
        } else if (s == Step::Back) {
            out << QStringLiteral("-");
        } else {
            out << QStringLiteral("lost");
            break;
        }
    }
    return out;
}

// Entries of one folder in any order, the walk's steps in theirs.
QStringList sortedRuns(QStringList lines)
{
    auto begin = lines.begin();
    while (begin != lines.end()) {
        auto end = std::find_if(begin, lines.end(), [](const QString &l) {
            return l.startsWith(u'+') || l.startsWith(u'-') || l.startsWith(u'!');
        });
        std::sort(begin, end);
        begin = end == lines.end() ? end : end + 1;
    }
    return lines;
}

} // namespace

void tst_TreeWalk::init()
{
    tmpDir = std::make_unique<QTemporaryDir>();
    QVERIFY(tmpDir->isValid());
}

// Files and folders of a folder first, then each sub-folder and all below it;
// links, FIFOs and dangling links listed for what they are, never entered.
void tst_TreeWalk::walkOrderAndEntries()
{
    put(QStringLiteral("a.txt"));
    put(QStringLiteral("sub/b.txt"));
    put(QStringLiteral("sub/deeper/c.txt"));
    put(QStringLiteral("other/d.txt"));
    QVERIFY(::mkfifo(r() + "fifo", 0600) == 0);
    QVERIFY(::symlink("..", r() + "sub/up") == 0);
    QVERIFY(::symlink("a.txt", r() + "file-link") == 0);
    QVERIFY(::symlink("nowhere", r() + "dangling") == 0);
    const int before = openFds();
    QStringList got;
    {
        platform::TreeWalk walk;
        QVERIFY(start(walk));
        got = sortedRuns(record(walk, root().size()));
        QCOMPARE(walk.folderPath(), root());
    }
    QCOMPARE(openFds(), before);
    const QStringList top{"a.txt", "dangling@?", "fifo?", "file-link@", "other/", "sub/"};
    const QStringList sub{"+sub/", "b.txt", "deeper/", "up/@", "+sub/deeper/", "c.txt", "-", "-"};
    const QStringList other{"+other/", "d.txt", "-"};
    // The listing's order decides which sub-folder comes first.
    if (got != top + sub + other)
        QCOMPARE(got, top + other + sub);
}

void tst_TreeWalk::optionsLimitTheWalk()
{
    put(QStringLiteral("one/two/three/x.txt"));
    put(QStringLiteral("swapped/y.txt"));
    put(QStringLiteral("outside/z.txt"));
    {
        platform::TreeWalk walk;
        walk.DepthLimit = 1;
        QVERIFY(start(walk, QStringLiteral("one")));
        QCOMPARE(record(walk, root().size()), (QStringList{"two/", "+one/two/", "three/", "-"}));
    }
    {
        // Swapped for another folder between listing and opening: refused.
        platform::TreeWalk walk;
        walk.BeforeOpening = [&](const QString &name) {
            if (name.endsWith(QStringLiteral("swapped"))) {
                QVERIFY(::rename(r() + "swapped", r() + "gone") == 0);
                QVERIFY(::rename(r() + "outside", r() + "swapped") == 0);
            }
        };
        QVERIFY(start(walk));
        const QStringList got = record(walk, root().size());
        QVERIFY(got.contains(QStringLiteral("!swapped")));
        QVERIFY(!got.contains(QStringLiteral("+swapped/")));
        QVERIFY(!got.contains(QStringLiteral("z.txt")));
    }
    // Pseudo file systems are not walked at all.
    platform::TreeWalk proc;
    const int fd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(!proc.start(platform::FolderHandle::duplicate(fd), QStringLiteral("/proc")));
    ::close(fd);
}

// Deeper than the descriptors a process may hold: the held folders stay few
// and every one is found again on the way back.
void tst_TreeWalk::deepTreeWithFewDescriptors()
{
    QString rel;
    for (int i = 0; i < 300; ++i)
        rel += QStringLiteral("d/");
    put(rel + QStringLiteral("bottom.txt"));
    put(QStringLiteral("d/side.txt"));
    platform::TreeWalk walk;
    QVERIFY(start(walk));
    const int before = openFds();
    int most = 0, deepest = 0, files = 0;
    platform::DirEntry e;
    for (Step s = Step::Opened; s != Step::Done; s = walk.next()) {
        QVERIFY(s != Step::Lost && s != Step::Refused);
        most = std::max(most, openFds());
        deepest = std::max(deepest, walk.depth());
        while (s == Step::Opened && walk.nextEntry(e))
            files += e.Kind == platform::EntryKind::Regular;
    }
    QCOMPARE(deepest, 300);
    QCOMPARE(files, 2);
    QVERIFY2(most - before <= 18, qPrintable(QString::number(most - before)));
    QCOMPARE(openFds(), before);
}

// A folder whose handle was let go is found again from its child; when that
// is no longer the folder walked, the walk ends back at its start.
void tst_TreeWalk::parentMovedIsLost()
{
    QString rel;
    for (int i = 0; i < 20; ++i)
        rel += QStringLiteral("l%1/").arg(i);
    put(rel + QStringLiteral("x.txt"));
    platform::TreeWalk walk;
    QVERIFY(start(walk));
    platform::DirEntry e;
    Step s = Step::Opened;
    for (; walk.depth() < 20; s = walk.next()) {
        QVERIFY(s == Step::Opened);
        while (walk.nextEntry(e)) {
        }
    }
    // l4 moves out from under l3, whose handle was let go long ago.
    QVERIFY(::rename(r() + "l0/l1/l2/l3/l4", r() + "moved") == 0);
    while (walk.nextEntry(e)) {
    }
    int backs = 0;
    for (s = walk.next(); s == Step::Back; s = walk.next())
        ++backs;
    QVERIFY(backs > 0);
    QCOMPARE(s, Step::Lost);
    QCOMPARE(walk.depth(), 0);
    QVERIFY(walk.folder().id() == walk.startFolder().id());
    QCOMPARE(walk.next(), Step::Done);
}

void tst_TreeWalk::bindMountOfAncestorWalkedOnce()
{
    put(QStringLiteral("tree/a.txt"));
    put(QStringLiteral("tree/sub/loop/.keep"));
    const QByteArray loop = r() + "tree/sub/loop";
    if (::geteuid() != 0 || ::mount(r() + "tree", loop, nullptr, MS_BIND, nullptr) != 0)
        QSKIP("cannot bind-mount here (needs root and mount rights)");
    platform::TreeWalk walk;
    const bool started = start(walk, QStringLiteral("tree"));
    const QStringList got = started ? record(walk, root().size()) : QStringList();
    ::umount(loop);
    QVERIFY(started);
    QCOMPARE(got.count(QStringLiteral("a.txt")), 1);
    QVERIFY(!got.contains(QStringLiteral("+tree/sub/loop/")));
}

QTEST_GUILESS_MAIN(tst_TreeWalk)
#include "tst_treewalk.moc"
