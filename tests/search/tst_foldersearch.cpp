// The engine driven as its two programs drive it: through the sink alone.
#include "filebytes.h"
#include "search/foldersearch.h"

#include "platform/os/ansi.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes down every call, in order.
class Recorder : public SearchSink
{
public:
    // Each sink call adds one entry, in call order: "line <path>:<number>:<text>", "done <path>",
    // "unreadable <path>", "refused <folder>" or "tick". The tests compare the whole list, so any
    // extra or reordered call fails them.
    QStringList calls;
    // tick() tests this count and then lowers it, so a value of n lets n ticks go on and the next
    // one stop. With 1, the first tick sees 1 > 0 and leaves 0, and the second sees 0 and stops.
    int ticksBeforeStop = -1; // -1: never stops
    // tickDue() returns this. tellsEachFileWholeAndCounts leaves it false and expects no "tick"
    // entry at all; tickCanStop sets it true so that ticks happen.
    bool due = false;

    void foundLine(const SearchedFile &file, PhraseMatcher::Line line, PhraseMatcher::Encoding encoding,
                   qint64 number) override
    {
        // The text is decoded the way the engine says it read the line. The 8-bit line of
        // sub/b.txt comes through the ANSI decoder and must show as the expected "АЛЬФА 1251".
        const QString text = encoding == PhraseMatcher::Encoding::Utf8 ? QString::fromUtf8(line.bytes)
                                                                       : platform::ansi::decode(line.bytes);
        // Folder and Name are joined, then stripped of the root. A file in the start folder
        // therefore shows as "a.txt", and one below it as "sub/b.txt".
        calls.append(QStringLiteral("line %1%2:%3:%4").arg(rel(file.Folder), file.Name).arg(number).arg(text));
    }
    void fileDone(const SearchedFile &file) override
    {
        calls.append(QStringLiteral("done %1%2").arg(rel(file.Folder), file.Name));
    }
    void fileUnreadable(const SearchedFile &file) override
    {
        calls.append(QStringLiteral("unreadable %1%2").arg(rel(file.Folder), file.Name));
    }
    // The folder is made relative like the file paths. refusedStart leaves root empty, so there
    // the entry keeps the whole path.
    void folderRefused(QStringView dir) override { calls.append(QStringLiteral("refused ") + rel(dir)); }
    bool tickDue() override { return due; }
    bool tick() override
    {
        calls.append(QStringLiteral("tick"));
        // The post-decrement makes the comparison use the count before it drops. A negative count
        // short-circuits, so the value never changes and every tick says go on.
        return ticksBeforeStop < 0 || ticksBeforeStop-- > 0;
    }
    // The prefix cut from reported paths. The tests set it to the temporary folder's path plus
    // '/', so that relative names have no leading slash.
    QString root;

private:
    // A path that does not start with root is kept whole, not cut.
    QString rel(QStringView path) const
    {
        return path.startsWith(root) ? path.mid(root.size()).toString() : path.toString();
    }
};

} // namespace

class tst_FolderSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void tellsEachFileWholeAndCounts();
    void tickCanStop_data();
    void tickCanStop();
    void refusedStart();
    void unreadableFileIsTold();

private:
    // The mask "*" admits every file, so the expected call lists depend only on the phrase and on
    // the tree made in init().
    SearchQuery query(const QString &phrase) const
    {
        SearchQuery q;
        q.Folder = m_dir->path();
        q.Masks = platform::MaskList(QStringLiteral("*"));
        q.Phrase = phrase;
        return q;
    }
    // init() replaces this before each test, and the replaced QTemporaryDir removes its folder, so
    // each test starts from a fresh tree.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_FolderSearch::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("sub")));
    QVERIFY(writeAll(m_dir->path() + "/a.txt", "Альфа\nничего\nальфа и АЛЬФА\n"));
    QVERIFY(writeAll(m_dir->path() + "/sub/b.txt", "x\n\xc0\xcb\xdc\xd4\xc0 1251\n"));
    QVERIFY(writeAll(m_dir->path() + "/sub/c.txt", "нет\n"));
}

void tst_FolderSearch::tellsEachFileWholeAndCounts()
{
    // run() changes the process's current folder while walking, as the check after it shows, so
    // the old one is saved and put back afterwards.
    const QString before = QDir::currentPath();
    Recorder sink;
    sink.root = m_dir->path() + u'/';
    FolderSearch search;
    QCOMPARE(search.run(query(QStringLiteral("альфа")), sink), FolderSearch::End::Done);
    // A folder's files before its sub-folders, each file's lines in order
    // and then its end.
    QCOMPARE(sink.calls, QStringList({"line a.txt:1:Альфа", "line a.txt:3:альфа и АЛЬФА", "done a.txt",
                                      "line sub/b.txt:2:АЛЬФА 1251", "done sub/b.txt"}));
    // Folders counts both folders walked. Files counts all three files read. Found counts only the
    // two files with a hit (c.txt has none). Lines counts the three matching lines.
    const SearchCounts &c = search.counts();
    QCOMPARE(c.Folders, 2);
    QCOMPARE(c.Files, 3);
    QCOMPARE(c.Found, 2);
    QCOMPARE(c.Lines, 3);
    QCOMPARE(c.Unreadable, 0);
    // The walk went down and came back to the start.
    QCOMPARE(QDir::currentPath(), QDir(m_dir->path()).canonicalPath());
    QDir::setCurrent(before);
}

void tst_FolderSearch::tickCanStop_data()
{
    QTest::addColumn<int>("ticks");
    // The first tick comes as the start folder is entered, before any file;
    // the later ones between blocks, lines and entries.
    QTest::newRow("at the first tick") << 0;
    // A count of n in this column lets n ticks go on, so the stop comes at tick n + 1.
    QTest::newRow("at the second") << 1;
    QTest::newRow("at the third") << 2;
}

void tst_FolderSearch::tickCanStop()
{
    QFETCH(int, ticks);
    Recorder sink;
    sink.root = m_dir->path() + u'/';
    sink.due = true;
    sink.ticksBeforeStop = ticks;
    FolderSearch search;
    const QString before = QDir::currentPath();
    // Stopped, not Done, is the result when a tick says stop.
    QCOMPARE(search.run(query(QStringLiteral("альфа")), sink), FolderSearch::End::Stopped);
    QDir::setCurrent(before);
    // No tick after the one that said stop, and the walk went no further.
    QCOMPARE(sink.calls.count(QStringLiteral("tick")), ticks + 1);
    QCOMPARE(sink.calls.first(), QStringLiteral("tick"));
    // No entry names sub/, so the stop came before the walk entered the sub-folder or read its
    // files.
    QVERIFY2(!sink.calls.join(u'|').contains(QStringLiteral("sub/")), qPrintable(sink.calls.join(u'|')));
}

void tst_FolderSearch::refusedStart()
{
    Recorder sink;
    FolderSearch search;
    SearchQuery q = query(QStringLiteral("альфа"));
    // A start folder that does not exist. The search still ends as Done, with a single refused
    // call and no folder counted.
    q.Folder += QStringLiteral("/missing");
    QCOMPARE(search.run(q, sink), FolderSearch::End::Done);
    QCOMPARE(sink.calls, QStringList{QStringLiteral("refused ") + q.Folder});
    QCOMPARE(search.counts().Folders, 0);
}

void tst_FolderSearch::unreadableFileIsTold()
{
    // As root the chmod below would not stop the file being read, so the test is skipped.
    if (::geteuid() == 0)
        QSKIP("root reads every file");
    const QByteArray locked = QFile::encodeName(m_dir->path() + "/sub/c.txt");
    // Mode 0 leaves the file listed but not openable. It is the only file in sub/ without a hit,
    // so it adds no other expected entries.
    QVERIFY(::chmod(locked.constData(), 0) == 0);
    Recorder sink;
    sink.root = m_dir->path() + u'/';
    FolderSearch search;
    const QString before = QDir::currentPath();
    // The result is not checked here; only the unreadable call and count matter.
    search.run(query(QStringLiteral("альфа")), sink);
    QDir::setCurrent(before);
    QVERIFY(sink.calls.contains(QStringLiteral("unreadable sub/c.txt")));
    QCOMPARE(search.counts().Unreadable, 1);
}

QTEST_GUILESS_MAIN(tst_FolderSearch)
#include "tst_foldersearch.moc"
