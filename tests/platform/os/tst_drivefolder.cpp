/*
 * Tests platform::DriveFolder, which opens a program folder on a drive and then classifies, reads
 * and copies files in it by name, and platform::FileWriter opened relative to a folder descriptor.
 * init builds a fresh temporary tree for every test: an empty drive/P and an outside folder
 * holding a private "victim" file for planted links to point at. The checks are that links,
 * folders, FIFOs and names leading out of the folder count as foreign; that nothing outside is
 * read, written or re-permissioned through them; that a folder renamed after being opened is still
 * the one written to; and that no temporary file is ever left behind.
 */
#include "filebytes.h"
#include "platform/os/drivefolder.h"
#include "platform/os/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's own permission bits, without what this process may do with it.
QFileDevice::Permissions modeOf(const QString &name)
{
    // Comparing with ReadOwner | WriteOwner then checks the exact mode, whoever runs the test.
    return QFile::permissions(name) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// Copy block size; copiesBothWays uses 3 * Block + 7 bytes so a copy spans whole blocks and a
// short tail.
constexpr qint64 Block = 4096;

} // namespace

// The drive is "drive/" in a temporary folder, its program folder "drive/P";
// "outside/" holds what a planted link may point at.
class tst_DriveFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void entries_data();
    void entries();
    void folderThatIsNoFolder_data();
    void folderThatIsNoFolder();
    void copiesBothWays();
    void copyInReplacesNoLink_data();
    void copyInReplacesNoLink();
    void heldFolderOutlivesItsName();
    void writerInFolderLeavesNoTemporary();

private:
    // Ends in a slash, so folder() is "drive/P".
    QString drive() const { return m_dir->path() + QStringLiteral("/drive/"); }
    QString folder() const { return drive() + QStringLiteral("P"); }
    // An empty name gives the outside folder itself, used for mkpath and as a link target.
    QString outside(const QString &name) const { return m_dir->path() + QStringLiteral("/outside/") + name; }

    // Replaced in init, so each test gets a fresh tree and the last one is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_DriveFolder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(folder()));
    QVERIFY(QDir().mkpath(outside(QString())));
    QVERIFY(writeAll(outside(QStringLiteral("victim")), "the user's file"));
    // Owner read and write only, so copyInReplacesNoLink can spot any change of mode.
    QVERIFY(QFile::setPermissions(outside(QStringLiteral("victim")), QFile::ReadOwner | QFile::WriteOwner));
}

void tst_DriveFolder::entries_data()
{
    QTest::addColumn<QString>("make"); // what "x" in the folder is
    QTest::addColumn<int>("entry");
    QTest::addColumn<qint64>("size");
    // Only a regular file counts as File, with its size of 5; every other kind is Foreign with
    // size -1.
    QTest::newRow("regular file") << "file" << int(platform::DriveFolder::Entry::File) << qint64(5);
    QTest::newRow("missing") << "" << int(platform::DriveFolder::Entry::Missing) << qint64(-1);
    QTest::newRow("link off the drive") << "link" << int(platform::DriveFolder::Entry::Foreign) << qint64(-1);
    QTest::newRow("link beside it") << "near link" << int(platform::DriveFolder::Entry::Foreign) << qint64(-1);
    QTest::newRow("dangling link") << "dangling" << int(platform::DriveFolder::Entry::Foreign) << qint64(-1);
    QTest::newRow("folder") << "folder" << int(platform::DriveFolder::Entry::Foreign) << qint64(-1);
    QTest::newRow("FIFO") << "fifo" << int(platform::DriveFolder::Entry::Foreign) << qint64(-1);
}

void tst_DriveFolder::entries()
{
    QFETCH(QString, make);
    QFETCH(int, entry);
    QFETCH(qint64, size);
    const QString x = folder() + QStringLiteral("/x");
    // "y" exists in every row, so the near link has a real target inside the folder.
    QVERIFY(writeAll(folder() + QStringLiteral("/y"), "near"));
    if (make == QLatin1String("file"))
        QVERIFY(writeAll(x, "12345"));
    else if (make == QLatin1String("link"))
        QVERIFY(QFile::link(outside(QStringLiteral("victim")), x));
    else if (make == QLatin1String("near link"))
        QVERIFY(QFile::link(QStringLiteral("y"), x));
    else if (make == QLatin1String("dangling"))
        QVERIFY(QFile::link(outside(QStringLiteral("nothing")), x));
    else if (make == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(x));
    else if (make == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(x).constData(), 0600), 0);

    const platform::DriveFolder f(drive(), QStringLiteral("P"));
    QVERIFY(f.isValid());
    qint64 got = -1;
    // entry reports the size through the pointer, -1 for anything not a regular file.
    QCOMPARE(int(f.entry(QStringLiteral("x"), &got)), entry);
    QCOMPARE(got, size);
    QByteArray bytes;
    // read, with at most 1 MiB, succeeds only where entry gave a size and leaves bytes empty
    // otherwise.
    QCOMPARE(f.read(QStringLiteral("x"), 1 << 20, bytes), size >= 0);
    QCOMPARE(bytes, size >= 0 ? QByteArray("12345") : QByteArray());
    // A name that leads out of the folder is no entry of it.
    for (const char *bad : {"..", ".", "../P/x", ""})
        QCOMPARE(int(f.entry(QString::fromLatin1(bad))), int(platform::DriveFolder::Entry::Foreign));
}

void tst_DriveFolder::folderThatIsNoFolder_data()
{
    QTest::addColumn<QString>("make");
    QTest::newRow("link off the drive") << "link";
    QTest::newRow("link on the drive") << "near link";
    QTest::newRow("file") << "file";
    QTest::newRow("missing") << "missing";
}

void tst_DriveFolder::folderThatIsNoFolder()
{
    QFETCH(QString, make);
    // P is then replaced by a link outside, a link to the sibling Q, a plain file or nothing at
    // all.
    QVERIFY(QDir(folder()).removeRecursively());
    QVERIFY(QDir().mkpath(drive() + QStringLiteral("Q")));
    if (make == QLatin1String("link"))
        QVERIFY(QFile::link(outside(QString()), folder()));
    else if (make == QLatin1String("near link"))
        QVERIFY(QFile::link(QStringLiteral("Q"), folder()));
    else if (make == QLatin1String("file"))
        QVERIFY(writeAll(folder(), "x"));
    const platform::DriveFolder f(drive(), QStringLiteral("P"));
    QVERIFY(!f.isValid());
    QCOMPARE(int(f.entry(QStringLiteral("victim"))), int(platform::DriveFolder::Entry::Foreign));
    // An invalid folder refuses to copy, and the victim outside keeps its content.
    QVERIFY(!f.copyIn(outside(QStringLiteral("victim")), QStringLiteral("victim"), Block));
    QCOMPARE(readAll(outside(QStringLiteral("victim"))), QByteArray("the user's file"));
}

void tst_DriveFolder::copiesBothWays()
{
    const QString source = outside(QStringLiteral("program"));
    QVERIFY(writeAll(source, QByteArray(3 * Block + 7, 'p')));
    QVERIFY(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const platform::DriveFolder f(drive(), QStringLiteral("P"));
    QVERIFY(f.isValid());

    // New on the drive, then over what is there.
    QVERIFY(f.copyIn(source, QStringLiteral("copy"), Block));
    QCOMPARE(readAll(folder() + QStringLiteral("/copy")), readAll(source));
    // The owner's execute bit is carried over with the bytes.
    QVERIFY(QFile::permissions(folder() + QStringLiteral("/copy")) & QFile::ExeOwner);
    QVERIFY(writeAll(source, "shorter"));
    // Copying the shorter source over the longer copy must leave none of the old tail.
    QVERIFY(f.copyIn(source, QStringLiteral("copy"), Block));
    QCOMPARE(readAll(folder() + QStringLiteral("/copy")), QByteArray("shorter"));

    // And back off the drive.
    QVERIFY(writeAll(folder() + QStringLiteral("/copy"), "from the drive"));
    QVERIFY(f.copyOut(QStringLiteral("copy"), outside(QStringLiteral("back")), Block));
    QCOMPARE(readAll(outside(QStringLiteral("back"))), QByteArray("from the drive"));
    // A failed copyOut creates no target file.
    QVERIFY(!f.copyOut(QStringLiteral("missing"), outside(QStringLiteral("none")), Block));
    QVERIFY(!QFile::exists(outside(QStringLiteral("none"))));
    // Only "copy" is in the folder: no temporaries remain from the three copies.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("copy")});
}

void tst_DriveFolder::copyInReplacesNoLink_data()
{
    QTest::addColumn<QString>("target"); // where the planted link points
    QTest::newRow("existing file off the drive") << "victim";
    QTest::newRow("file not there yet") << "new";
}

// A link on the drive is neither written through nor replaced.
void tst_DriveFolder::copyInReplacesNoLink()
{
    QFETCH(QString, target);
    const QString link = folder() + QStringLiteral("/copy");
    // In the "new" row the link dangles; in the other it points at the victim.
    QVERIFY(QFile::link(outside(target), link));
    QVERIFY(writeAll(outside(QStringLiteral("program")), "program"));
    QVERIFY(QFile::setPermissions(outside(QStringLiteral("program")), QFile::ReadOwner | QFile::ExeOwner));
    const platform::DriveFolder f(drive(), QStringLiteral("P"));
    QVERIFY(!f.copyIn(outside(QStringLiteral("program")), QStringLiteral("copy"), Block));
    QCOMPARE(readAll(outside(QStringLiteral("victim"))), QByteArray("the user's file"));
    QCOMPARE(modeOf(outside(QStringLiteral("victim"))), QFileDevice::Permissions(QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(!QFile::exists(outside(QStringLiteral("new"))));
    QCOMPARE(QFileInfo(link).symLinkTarget(), outside(target));
    // QDir::System is needed for QDir to list a dangling link; the link must still be the only
    // entry.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("copy")});
    // Reading through the link is refused as well.
    QVERIFY(!f.copyOut(QStringLiteral("copy"), outside(QStringLiteral("back")), Block));
    QVERIFY(!QFile::exists(outside(QStringLiteral("back"))));
}

void tst_DriveFolder::heldFolderOutlivesItsName()
{
    const platform::DriveFolder f(drive(), QStringLiteral("P"));
    // The folder is renamed after f was opened, and a link to the outside folder then takes its
    // name.
    QVERIFY(QDir(drive()).rename(QStringLiteral("P"), QStringLiteral("Moved")));
    QVERIFY(QFile::link(outside(QString()), folder()));
    QVERIFY(writeAll(outside(QStringLiteral("program")), "program"));
    QVERIFY(f.copyIn(outside(QStringLiteral("program")), QStringLiteral("victim"), Block));
    // The copy lands in the renamed folder that f opened, not where the new link points.
    QCOMPARE(readAll(drive() + QStringLiteral("Moved/victim")), QByteArray("program"));
    QCOMPARE(readAll(outside(QStringLiteral("victim"))), QByteArray("the user's file"));
}

// The writer's own temporary is made in the held folder and never left.
void tst_DriveFolder::writerInFolderLeavesNoTemporary()
{
    // O_DIRECTORY makes the open fail unless the path is a folder.
    const int fd = ::open(QFile::encodeName(folder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    {
        platform::FileWriter w;
        QCOMPARE(w.openIn(fd, "kept"), platform::OpenStatus::Ok);
        QVERIFY(w.write("abc", 3));
        // commit puts "abc" in place under the name "kept".
        QVERIFY(w.commit());
    }
    {
        platform::FileWriter w;
        QCOMPARE(w.openIn(fd, "kept"), platform::OpenStatus::Ok);
        QVERIFY(w.write("changed", 7));
        // Given up: the old content stays.
    }
    // Empty names, dot names and names with a slash are refused before anything is created.
    for (const char *bad : {"", ".", "..", "a/b"}) {
        platform::FileWriter w;
        QCOMPARE(w.openIn(fd, bad), platform::OpenStatus::Failed);
    }
    ::close(fd);
    QCOMPARE(readAll(folder() + QStringLiteral("/kept")), QByteArray("abc"));
    // Only "kept" remains: neither writer left its temporary in the folder.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("kept")});
}

QTEST_GUILESS_MAIN(tst_DriveFolder)
#include "tst_drivefolder.moc"
