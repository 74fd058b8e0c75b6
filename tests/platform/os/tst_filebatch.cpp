#include "openfds.h"
#include "platform/os/blockreader.h"
#include "platform/os/filebatch.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

class tst_FileBatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void regularFilesPrepared_data();
    void regularFilesPrepared();
    void othersLeftToTheOrdinaryWay_data();
    void othersLeftToTheOrdinaryWay();
    void pagesNotCachedAreWaitedFor_data();
    void pagesNotCachedAreWaitedFor();
    void fileHeldByWriterIsRead();
    void untakenFilesClosed();

private:
    std::unique_ptr<QTemporaryDir> tmp;
    int folderFd() const;
    QByteArray path(const char *name) const { return QFile::encodeName(tmp->path()) + '/' + name; }
    QByteArray put(const char *name, const QByteArray &bytes) const;
    // Everything the file holds, its first block taken from the batch.
    static QByteArray readRest(const platform::FileBatch::File &f);
};

namespace {

QByteArray pattern(qsizetype size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char('a' + (i * 7 + i / 61) % 26);
    return b;
}

struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

void tst_FileBatch::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    if (!platform::FileBatch().isAvailable())
        QSKIP("the kernel offers no submission ring here: the search reads file by file");
}

int tst_FileBatch::folderFd() const
{
    return ::open(QFile::encodeName(tmp->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

QByteArray tst_FileBatch::put(const char *name, const QByteArray &bytes) const
{
    QFile f(QString::fromUtf8(path(name)));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", name);
    return bytes;
}

QByteArray tst_FileBatch::readRest(const platform::FileBatch::File &f)
{
    platform::BlockReader reader;
    if (!reader.openPrepared(f.fd, f.block, f.got))
        return "not a regular file";
    QByteArray all;
    platform::BlockReader::Block b;
    while (reader.next(b))
        all.append(b.kept);
    reader.close();
    return all;
}

void tst_FileBatch::regularFilesPrepared_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("empty") << qsizetype(0);
    QTest::newRow("small") << qsizetype(100);
    QTest::newRow("one block less a byte") << qsizetype(platform::TextBlockSize - 1);
    QTest::newRow("exactly one block") << qsizetype(platform::TextBlockSize);
    QTest::newRow("several blocks") << qsizetype(150000);
}

// Files just written are in the page cache: each is opened, its size known
// and its first block read, and reading on gives all it holds.
void tst_FileBatch::regularFilesPrepared()
{
    QFETCH(qsizetype, size);
    const QByteArray bytes = put("f.txt", pattern(size));
    put("other.txt", "x");
    Fd folder{folderFd()};
    const int before = openFds();
    {
        platform::FileBatch batch;
        const char *names[] = {"f.txt", "other.txt"};
        batch.load(folder.fd, names);
        const platform::FileBatch::File f = batch.take(0);
        QVERIFY(f.fd >= 0);
        QCOMPARE(f.got, std::min<qint64>(size, platform::TextBlockSize));
        QCOMPARE(QByteArrayView(f.block, f.got), QByteArrayView(bytes).first(f.got));
        QCOMPARE(readRest(f), bytes);
        QCOMPARE(batch.take(0).fd, -1); // taken once
        // Left in the batch: closed with it.
    }
    QCOMPARE(openFds(), before);
}

void tst_FileBatch::othersLeftToTheOrdinaryWay_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("missing") << QByteArray("missing");
    QTest::newRow("folder") << QByteArray("folder");
    QTest::newRow("fifo") << QByteArray("fifo");
    QTest::newRow("link to a device") << QByteArray("device");
    QTest::newRow("fifo with a writer") << QByteArray("fifo held");
}

// What the ordinary open and read treat in a way of their own comes out of
// the batch the same: a missing name is not prepared at all (the ordinary
// open finds it gone); a folder, a FIFO or a device, when prepared, reads
// nothing and fails or ends as it would on its own, and a FIFO a writer holds
// open is never waited for. A link to a regular file beside it, when
// prepared, is read whole.
void tst_FileBatch::othersLeftToTheOrdinaryWay()
{
    QFETCH(QByteArray, kind);
    Fd writer;
    if (kind == "folder") {
        QVERIFY(::mkdir(path("x").constData(), 0755) == 0);
    } else if (kind == "fifo") {
        QVERIFY(::mkfifo(path("x").constData(), 0644) == 0);
    } else if (kind == "device") {
        QVERIFY(::symlink("/dev/zero", path("x").constData()) == 0);
    } else if (kind == "fifo held") {
        QVERIFY(::mkfifo(path("x").constData(), 0644) == 0);
        writer.fd = ::open(path("x").constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(writer.fd >= 0);
    }
    const QByteArray bytes = put("target.txt", "linked\n");
    QVERIFY(::symlink("target.txt", path("link").constData()) == 0);
    Fd folder{folderFd()};
    const int before = openFds();
    {
        platform::FileBatch batch;
        const char *names[] = {"x", "link"};
        batch.load(folder.fd, names);
        const platform::FileBatch::File x = batch.take(0);
        if (kind == "missing") {
            QCOMPARE(x.fd, -1);
        } else if (kind == "fifo held") {
            // Handed over with nothing read: the ordinary read does not wait
            // on it either.
            QVERIFY(x.fd < 0 || x.got == platform::FileBatch::NotRead);
            if (x.fd >= 0)
                ::close(x.fd);
        } else if (x.fd >= 0) { // else the ordinary way takes it from the start
            QCOMPARE(x.got == platform::FileBatch::NotRead || x.got == platform::TextBlockSize, true);
            // Read on as the reader would: nothing, and the same end.
            platform::BlockReader prepared;
            platform::BlockReader alone;
            QVERIFY(alone.openListed(path("x")));
            platform::BlockReader::Block b;
            const bool opened = prepared.openPrepared(x.fd, x.block, x.got);
            QCOMPARE(opened && prepared.next(b), false);
            QCOMPARE(alone.next(b), false);
            QCOMPARE(!opened || prepared.failed(), alone.failed());
            prepared.close();
        }
        // Following a fresh link may need to write its access time, which an
        // open from the cache alone does not do: then it goes the ordinary way.
        const platform::FileBatch::File link = batch.take(1);
        if (link.fd >= 0)
            QCOMPARE(readRest(link), bytes);
    }
    QCOMPARE(openFds(), before);
}

void tst_FileBatch::pagesNotCachedAreWaitedFor_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qsizetype>("cachedUpTo");
    QTest::newRow("small, nothing cached") << qsizetype(5000) << qsizetype(0);
    QTest::newRow("first pages cached") << qsizetype(40000) << qsizetype(8192);
    QTest::newRow("longer than a block, nothing cached") << qsizetype(150000) << qsizetype(0);
    QTest::newRow("longer than a block, first pages cached") << qsizetype(150000) << qsizetype(8192);
}

// A file whose pages are not in memory (the disk is cold) is waited for, and
// still comes out cut into the blocks the ordinary reads give: a whole first
// block, or the whole file. Never one that stops where the cache stopped.
void tst_FileBatch::pagesNotCachedAreWaitedFor()
{
    QFETCH(qsizetype, size);
    QFETCH(qsizetype, cachedUpTo);
    const QByteArray bytes = put("f.txt", pattern(size));
    put("g.txt", "other\n");
    {
        Fd f{::open(path("f.txt").constData(), O_RDONLY | O_CLOEXEC)};
        QVERIFY(::fdatasync(f.fd) == 0);
        QVERIFY(::posix_fadvise(f.fd, cachedUpTo, 0, POSIX_FADV_DONTNEED) == 0);
    }
    Fd folder{folderFd()};
    const int before = openFds();
    {
        platform::FileBatch batch;
        const char *names[] = {"f.txt", "g.txt"};
        batch.load(folder.fd, names);
        const platform::FileBatch::File f = batch.take(0);
        QVERIFY(f.fd >= 0);
        QCOMPARE(f.got, std::min<qint64>(size, platform::TextBlockSize));
        QCOMPARE(readRest(f), bytes);
    }
    QCOMPARE(openFds(), before);
}

// Nothing is locked: a file another program holds locked for writing is read
// at once, and a reader never holds up a save.
void tst_FileBatch::fileHeldByWriterIsRead()
{
    const QByteArray bytes = put("f.txt", "text\n");
    Fd folder{folderFd()};
    Fd writer{::open(path("f.txt").constData(), O_RDWR | O_CLOEXEC)};
    QVERIFY(::flock(writer.fd, LOCK_EX | LOCK_NB) == 0);
    platform::FileBatch batch;
    const char *names[] = {"f.txt", "f.txt"};
    batch.load(folder.fd, names);
    const platform::FileBatch::File f = batch.take(0);
    QVERIFY(f.fd >= 0);
    QCOMPARE(QByteArrayView(f.block, f.got), QByteArrayView(bytes));
    QCOMPARE(readRest(f), bytes);
    QVERIFY(::flock(writer.fd, LOCK_UN) == 0);
    // Loaded and not taken: held only as an open file, not a lock.
    QCOMPARE(::flock(writer.fd, LOCK_EX | LOCK_NB), 0);
}

// Files loaded and never taken (a search stopped in the middle of a run)
// are closed by the next load and by clear().
void tst_FileBatch::untakenFilesClosed()
{
    std::vector<QByteArray> files;
    std::vector<const char *> names;
    for (int i = 0; i < platform::FileBatch::Capacity + 4; ++i)
        files.push_back("f" + QByteArray::number(i));
    for (const QByteArray &n : files) {
        put(n.constData(), n);
        names.push_back(n.constData());
    }
    Fd folder{folderFd()};
    platform::FileBatch batch;
    const int before = openFds();
    batch.load(folder.fd, names); // the first Capacity of them
    QCOMPARE(openFds(), before + platform::FileBatch::Capacity);
    const Fd taken{batch.take(platform::FileBatch::Capacity - 1).fd};
    QVERIFY(taken.fd >= 0);
    QCOMPARE(batch.take(platform::FileBatch::Capacity).fd, -1);
    batch.load(folder.fd, std::span(names).first(2));
    batch.flush();
    QCOMPARE(openFds(), before + 2 + 1); // the one taken is the caller's
    batch.clear();
    QCOMPARE(openFds(), before + 1);
}

QTEST_GUILESS_MAIN(tst_FileBatch)
#include "tst_filebatch.moc"
