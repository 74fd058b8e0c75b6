/*
 * Tests NFile::DriveList and DiskExists on a machine built by DriveFixture. It has a root disk
 * labelled "system", a fixed disk "data" at /data, a tmpfs at /tmp and a removable stick labelled
 * STICK. Going by the expected results, these take the letters C, D, E and F in that order. Each
 * test gets a fresh fixture from init. cleanup destroys it, which resets the drive sources.
 */
#include "drivefixture.h"
#include "filesfixture.h"
#include "lumvar/files/nfile.h"

#include <QTest>

// The drive operations of the file group on a made-up machine.
class tst_DriveList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void driveList_data();
    void driveList();
    void diskExists_data();
    void diskExists();

private:
    NFile F;
    std::unique_ptr<FilesFixture> fx;
    std::unique_ptr<DriveFixture> machine;
};

Q_DECLARE_METATYPE(TDriveTypes)
Q_DECLARE_METATYPE(TDriveType)

void tst_DriveList::initTestCase()
{
    // The FilesFixture is created once and kept for the whole test case.
    fx = std::make_unique<FilesFixture>();
}

void tst_DriveList::init()
{
    // A new DriveFixture writes its own mount table in its own temporary folder. install() below
    // puts it in force.
    machine = std::make_unique<DriveFixture>();
    DriveFixture &m = *machine;
    m.rootDisk();
    m.label(QStringLiteral("vda"), "system");
    m.device(QStringLiteral("254:16"), QStringLiteral("vdb"), false);
    m.label(QStringLiteral("vdb"), "data");
    m.mount(QStringLiteral("/data"), QStringLiteral("ext4"), QStringLiteral("254:16"), QStringLiteral("/dev/vdb"));
    // No block device or label is made for 0:30, so /tmp is listed with no label.
    m.mount(QStringLiteral("/tmp"), QStringLiteral("tmpfs"), QStringLiteral("0:30"), QStringLiteral("tmpfs"));
    // removable() calls rootDisk() again, which returns at once because the root disk already
    // exists.
    m.removable(QStringLiteral("/media/u/STICK"), QStringLiteral("STICK"));
    m.install();
}

void tst_DriveList::cleanup()
{
    machine.reset();
}

void tst_DriveList::driveList_data()
{
    QTest::addColumn<TDriveTypes>("kinds");
    QTest::addColumn<QStringList>("lines");
    // Each line is the mount point with a trailing slash, except "/", followed by the label in
    // brackets if there is one.
    QTest::newRow("fixed") << TDriveTypes{dtFixed} << QStringList{"/ [system]", "/data/ [data]"};
    QTest::newRow("removable") << TDriveTypes{dtFloppy} << QStringList{"/media/u/STICK/ [STICK]"};
    QTest::newRow("RAM, no label") << TDriveTypes{dtRAM} << QStringList{"/tmp/"};
    // The order of the results follows the drive letters, not the order of the kinds in the set.
    QTest::newRow("several kinds, letter order")
        << TDriveTypes{dtRAM, dtFloppy, dtFixed}
        << QStringList{"/ [system]", "/data/ [data]", "/media/u/STICK/ [STICK]", "/tmp/"};
    QTest::newRow("none there") << TDriveTypes{dtNetwork, dtCDROM} << QStringList{};
    QTest::newRow("empty set") << TDriveTypes{} << QStringList{};
}

void tst_DriveList::driveList()
{
    QFETCH(TDriveTypes, kinds);
    QFETCH(QStringList, lines);
    // The "stale" entry checks that DriveList clears the list before filling it.
    TStringList sl{QStringLiteral("stale")};
    F.DriveList(kinds, sl);
    QCOMPARE(sl, lines);
}

void tst_DriveList::diskExists_data()
{
    QTest::addColumn<QChar>("disk");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<TDriveType>("kind"); // dtUnknown: left unchanged
    QTest::addColumn<QString>("kindText");
    // Letters match in either case. The root disk is C.
    QTest::newRow("system, small letter") << QChar(u'c') << true << dtFixed << "Fixed";
    QTest::newRow("fixed") << QChar(u'D') << true << dtFixed << "Fixed";
    QTest::newRow("removable") << QChar(u'E') << true << dtFloppy << "Floppy";
    QTest::newRow("RAM") << QChar(u'f') << true << dtRAM << "RAM";
    QTest::newRow("no such drive") << QChar(u'G') << false << dtNoDrive << "NoDrive";
    QTest::newRow("A is never used") << QChar(u'a') << false << dtNoDrive << "NoDrive";
    // A digit, a non-Latin letter or a null character gives false and leaves the kind
    // out-parameter untouched.
    QTest::newRow("digit") << QChar(u'1') << false << dtUnknown << "unchanged";
    QTest::newRow("Cyrillic letter") << QChar(u'С') << false << dtUnknown << "unchanged";
    QTest::newRow("null") << QChar() << false << dtUnknown << "unchanged";
}

void tst_DriveList::diskExists()
{
    QFETCH(QChar, disk);
    QFETCH(bool, exists);
    QFETCH(TDriveType, kind);
    QFETCH(QString, kindText);
    QCOMPARE(F.DiskExists(disk), exists);
    // 99 is not a drive type, so it shows whether DiskExists wrote the out-parameter.
    TDriveType k = TDriveType(99);
    QCOMPARE(F.DiskExists(disk, k), exists);
    QCOMPARE(k, kind == dtUnknown ? TDriveType(99) : kind);
    // The text overload must write "NoDrive" for an absent letter but leave invalid characters'
    // text as it was.
    QString text = QStringLiteral("unchanged");
    QCOMPARE(F.DiskExists(disk, text), exists);
    QCOMPARE(text, kindText);
}

QTEST_GUILESS_MAIN(tst_DriveList)
#include "tst_drivelist.moc"
