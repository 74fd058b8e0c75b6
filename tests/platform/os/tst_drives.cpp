/*
 * Tests the drive list that platform::drives() builds from a described machine, with each kept
 * mount given a drive letter from C upward. Each test fills a DriveFixture with a root disk, block
 * devices, labels and mounts, then calls install() before querying drives(), driveByLetter() or
 * driveOfFolder(). buildMachine() describes one desktop shared by several tests, and the data
 * tables pair each letter with the expected root, kind and label. Roots come back with a trailing
 * slash. In the expected tables, letters follow the alphabetical order of the roots rather than
 * the order the mounts were added, and left-out mounts take no letter.
 */
#include "drivefixture.h"
#include "platform/os/drives.h"

#include <QTemporaryDir>
#include <QTest>

class tst_Drives : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void letters_data();
    void letters();
    void leftOut();
    void byLetter_data();
    void byLetter();
    void removableFolder();
    void pastZ();
    void missingTable();

private:
    // Owns the empty file that buildMachine() mounts over, so leftOut() can check that no root
    // lies under tmp.path().
    QTemporaryDir tmp;
    QString fileMountPoint;
};

Q_DECLARE_METATYPE(platform::DriveKind)

void tst_Drives::initTestCase()
{
    QVERIFY(tmp.isValid());
    // Mounting over a single file needs a file to exist at that point, so an empty one is written
    // here once for all tests.
    fileMountPoint = tmp.filePath(QStringLiteral("hosts"));
    QFile f(fileMountPoint);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

namespace {

// A desktop with the usual kernel and container mounts among its drives.
void buildMachine(DriveFixture &m, const QString &fileMountPoint)
{
    // Becomes C with root "/" and no label, as the "root" row expects.
    m.rootDisk();
    // The kernel mounts under /proc, /sys and /dev are among the roots that leftOut() rejects, so
    // none of them takes a letter.
    m.mount(QStringLiteral("/proc"), QStringLiteral("proc"), QStringLiteral("0:20"), QStringLiteral("proc"));
    m.mount(QStringLiteral("/sys"), QStringLiteral("sysfs"), QStringLiteral("0:21"), QStringLiteral("sysfs"));
    m.mount(QStringLiteral("/sys/fs/cgroup"), QStringLiteral("cgroup2"), QStringLiteral("0:27"),
            QStringLiteral("cgroup2"));
    m.mount(QStringLiteral("/dev"), QStringLiteral("devtmpfs"), QStringLiteral("0:6"), QStringLiteral("udev"));
    m.mount(QStringLiteral("/dev/shm"), QStringLiteral("tmpfs"), QStringLiteral("0:23"), QStringLiteral("tmpfs"));
    // /run is rejected by its exact root "/run/", so /run/media/u/card further down can still be
    // kept.
    m.mount(QStringLiteral("/run"), QStringLiteral("tmpfs"), QStringLiteral("0:24"), QStringLiteral("tmpfs"));
    m.mount(QStringLiteral("/run/user/1000"), QStringLiteral("tmpfs"), QStringLiteral("0:40"), QStringLiteral("tmpfs"));
    m.device(QStringLiteral("254:16"), QStringLiteral("vdb"), false);
    // The label is given in escaped form, and the "fixed with escaped label" row expects it back
    // as "home data" with a real blank.
    m.label(QStringLiteral("vdb"), "home\\x20data");
    m.mount(QStringLiteral("/home"), QStringLiteral("ext4"), QStringLiteral("254:16"), QStringLiteral("/dev/vdb"));
    m.mount(QStringLiteral("/tmp"), QStringLiteral("tmpfs"), QStringLiteral("0:30"), QStringLiteral("tmpfs"));
    m.device(QStringLiteral("8:16"), QStringLiteral("sdb"), true);
    // The partition's own flag is false, but its parent sdb has it set, and the "removable
    // partition" row expects Removable, so the kind follows the parent disk.
    m.device(QStringLiteral("8:17"), QStringLiteral("sdb1"), false, 0, QStringLiteral("sdb"));
    m.label(QStringLiteral("sdb1"), "STICK");
    m.mount(QStringLiteral("/media/u/STICK"), QStringLiteral("vfat"), QStringLiteral("8:17"),
            QStringLiteral("/dev/sdb1"));
    m.device(QStringLiteral("11:0"), QStringLiteral("sr0"), true, 5);
    // Stored as UTF-8 bytes and expected back as the same QString, so labels are read as UTF-8.
    m.label(QStringLiteral("sr0"), QStringLiteral("Диск").toUtf8());
    m.mount(QStringLiteral("/media/u/CD"), QStringLiteral("iso9660"), QStringLiteral("11:0"),
            QStringLiteral("/dev/sr0"));
    m.device(QStringLiteral("11:1"), QStringLiteral("sr1"), true, 5);
    // sr1 has no label and an hfsplus file system; its CDROM kind in the "optical by device type"
    // row rests on its device entry, which carries the same extra argument as sr0.
    m.mount(QStringLiteral("/media/u/DVD"), QStringLiteral("hfsplus"), QStringLiteral("11:1"),
            QStringLiteral("/dev/sr1"));
    m.device(QStringLiteral("8:33"), QStringLiteral("sdc1"), false);
    // The blank in the mount point must survive into the root "/media/u/My Disk/".
    m.mount(QStringLiteral("/media/u/My Disk"), QStringLiteral("ext4"), QStringLiteral("8:33"),
            QStringLiteral("/dev/sdc1"));
    m.mount(QStringLiteral("/mnt/share"), QStringLiteral("nfs4"), QStringLiteral("0:55"),
            QStringLiteral("server:/export"));
    m.mount(QStringLiteral("/mnt/ssh"), QStringLiteral("fuse.sshfs"), QStringLiteral("0:56"),
            QStringLiteral("u@host:"));
    m.mount(QStringLiteral("/mnt/x"), QStringLiteral("tmpfs"), QStringLiteral("0:57"), QStringLiteral("tmpfs"));
    m.device(QStringLiteral("8:48"), QStringLiteral("sdd"), false);
    // Same mount point as the tmpfs above; the later mount wins, so K is Fixed and not RAM.
    m.mount(QStringLiteral("/mnt/x"), QStringLiteral("ext4"), QStringLiteral("8:48"),
            QStringLiteral("/dev/sdd")); // hides the tmpfs below it
    m.device(QStringLiteral("179:0"), QStringLiteral("mmcblk0"), true);
    m.device(QStringLiteral("179:1"), QStringLiteral("mmcblk0p1"), false, 0, QStringLiteral("mmcblk0"));
    // Removable through its parent mmcblk0, and kept even though it lies under the rejected /run.
    m.mount(QStringLiteral("/run/media/u/card"), QStringLiteral("exfat"), QStringLiteral("179:1"),
            QStringLiteral("/dev/mmcblk0p1"));
    m.mount(QStringLiteral("/snap/core/1"), QStringLiteral("squashfs"), QStringLiteral("7:0"),
            QStringLiteral("/dev/loop0"));
    m.mount(QStringLiteral("/var/lib/docker/overlay2/x/merged"), QStringLiteral("overlay"), QStringLiteral("0:60"),
            QStringLiteral("overlay"));
    // Same device and whole file system as /home, so leftOut() expects no drive at /srv/again/.
    m.mount(QStringLiteral("/srv/again"), QStringLiteral("ext4"), QStringLiteral("254:16"),
            QStringLiteral("/dev/vdb")); // /home once more
    // Same device again, but the extra argument names a folder inside the file system; unlike
    // /srv/again this one is kept as M and carries vdb's label.
    m.mount(QStringLiteral("/srv/part"), QStringLiteral("ext4"), QStringLiteral("254:16"), QStringLiteral("/dev/vdb"),
            QStringLiteral("/u/projects"));
    // A mount of a single file; leftOut() expects nothing under tmp.path() among the roots.
    m.mount(fileMountPoint, QStringLiteral("ext4"), QStringLiteral("254:0"), QStringLiteral("/dev/vda"),
            QStringLiteral("/etc/hosts"));
    // A tmpfs below /proc; it is still rejected, unlike /tmp.
    m.mount(QStringLiteral("/proc/kcore"), QStringLiteral("tmpfs"), QStringLiteral("0:61"), QStringLiteral("tmpfs"));
    // Nothing described above is seen by the platform functions until this call.
    m.install();
}

} // namespace

void tst_Drives::letters_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QString>("root");
    QTest::addColumn<platform::DriveKind>("kind");
    QTest::addColumn<QString>("label");
    using K = platform::DriveKind;
    QTest::newRow("root") << QChar(u'C') << QStringLiteral("/") << K::Fixed << QString();
    QTest::newRow("fixed with escaped label")
        << QChar(u'D') << QStringLiteral("/home/") << K::Fixed << QStringLiteral("home data");
    QTest::newRow("optical by file system")
        << QChar(u'E') << QStringLiteral("/media/u/CD/") << K::CDROM << QStringLiteral("Диск");
    QTest::newRow("optical by device type") << QChar(u'F') << QStringLiteral("/media/u/DVD/") << K::CDROM << QString();
    QTest::newRow("blank in mount point")
        << QChar(u'G') << QStringLiteral("/media/u/My Disk/") << K::Fixed << QString();
    QTest::newRow("removable partition") << QChar(u'H') << QStringLiteral("/media/u/STICK/") << K::Removable
                                         << QStringLiteral("STICK");
    QTest::newRow("nfs") << QChar(u'I') << QStringLiteral("/mnt/share/") << K::Network << QString();
    QTest::newRow("sshfs") << QChar(u'J') << QStringLiteral("/mnt/ssh/") << K::Network << QString();
    QTest::newRow("later mount hides earlier") << QChar(u'K') << QStringLiteral("/mnt/x/") << K::Fixed << QString();
    QTest::newRow("card under /run/media")
        << QChar(u'L') << QStringLiteral("/run/media/u/card/") << K::Removable << QString();
    QTest::newRow("folder of a mounted file system")
        << QChar(u'M') << QStringLiteral("/srv/part/") << K::Fixed << QStringLiteral("home data");
    // /tmp is a tmpfs that is kept, as RAM, while the tmpfs mounts under /dev, /run and /proc are
    // not.
    QTest::newRow("tmpfs") << QChar(u'N') << QStringLiteral("/tmp/") << K::RAM << QString();
}

void tst_Drives::letters()
{
    QFETCH(QChar, letter);
    QFETCH(QString, root);
    QFETCH(platform::DriveKind, kind);
    QFETCH(QString, label);
    DriveFixture machine;
    buildMachine(machine, fileMountPoint);
    platform::Drive d;
    // driveByLetter() reports success and fills d; the fields are then checked one by one.
    QVERIFY(platform::driveByLetter(letter, d));
    QCOMPARE(d.Letter, letter);
    QCOMPARE(d.Root, root);
    QCOMPARE(d.Kind, kind);
    QCOMPARE(d.Label, label);
}

void tst_Drives::leftOut()
{
    DriveFixture machine;
    buildMachine(machine, fileMountPoint);
    QStringList roots;
    QString letters;
    for (const platform::Drive &d : platform::drives()) {
        roots << d.Root;
        letters += d.Letter;
    }
    // Twelve kept mounts give the unbroken run C to N, so rejected mounts leave no gaps between
    // letters.
    QCOMPARE(letters, QStringLiteral("CDEFGHIJKLMN"));
    for (const QString &r : roots) {
        // "/run/" and "/srv/again/" are compared exactly, because a prefix test would also reject
        // /run/media/u/card/ and /srv/part/.
        QVERIFY2(!r.startsWith(QStringLiteral("/proc")) && !r.startsWith(QStringLiteral("/sys"))
                     && !r.startsWith(QStringLiteral("/dev")) && !r.startsWith(QStringLiteral("/snap"))
                     && !r.startsWith(QStringLiteral("/var/lib/docker")) && r != QStringLiteral("/run/")
                     && r != QStringLiteral("/srv/again/") && !r.startsWith(tmp.path()),
                 qPrintable(r));
    }
}

void tst_Drives::byLetter_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("root");
    // The lower-case d finds D, so letter lookup ignores case.
    QTest::newRow("small letter") << QChar(u'd') << true << QStringLiteral("/home/");
    QTest::newRow("capital") << QChar(u'C') << true << QStringLiteral("/");
    // A is never given out, because letters start at C.
    QTest::newRow("unused A") << QChar(u'A') << false << QString();
    // Only C to N exist on this machine, so Z is not found.
    QTest::newRow("past the drives") << QChar(u'Z') << false << QString();
    QTest::newRow("digit") << QChar(u'3') << false << QString();
    // A Cyrillic letter that looks like C is not the Latin letter and finds nothing.
    QTest::newRow("Cyrillic") << QChar(u'С') << false << QString();
}

void tst_Drives::byLetter()
{
    QFETCH(QChar, letter);
    QFETCH(bool, found);
    QFETCH(QString, root);
    DriveFixture machine;
    buildMachine(machine, fileMountPoint);
    platform::Drive d;
    QCOMPARE(platform::driveByLetter(letter, d), found);
    // d is checked only on success; on failure its contents are not inspected.
    if (found)
        QCOMPARE(d.Root, root);
}

void tst_Drives::removableFolder()
{
    // The way a test makes a folder of its own a removable drive.
    QTemporaryDir stick;
    DriveFixture machine;
    // No rootDisk() call here, yet two drives result: the folder comes second, as D.
    machine.removable(stick.path(), QStringLiteral("STICK"));
    machine.install();
    const QList<platform::Drive> all = platform::drives();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.at(1).Letter, QChar(u'D'));
    // The root is the folder's path with a slash appended.
    QCOMPARE(all.at(1).Root, stick.path() + u'/');
    QCOMPARE(all.at(1).Kind, platform::DriveKind::Removable);
    QCOMPARE(all.at(1).Label, QStringLiteral("STICK"));

    QDir(stick.path()).mkpath(QStringLiteral("Program/sub"));
    platform::Drive d;
    // A folder two levels inside the stick resolves to the stick's drive.
    QVERIFY(platform::driveOfFolder(stick.filePath(QStringLiteral("Program/sub")), d));
    QCOMPARE(d.Letter, QChar(u'D'));
    // The temporary folder itself is not inside the stick, so it falls back to C.
    QVERIFY(platform::driveOfFolder(QDir::tempPath(), d));
    QCOMPARE(d.Letter, QChar(u'C'));
    // A folder that does not exist fails, even when it would lie under the stick's root.
    QVERIFY(!platform::driveOfFolder(stick.filePath(QStringLiteral("missing")), d));
}

void tst_Drives::pastZ()
{
    DriveFixture machine;
    machine.rootDisk();
    // The root plus thirty tmpfs mounts gives 31 candidates, but letters C to Z cover only 24.
    // Zero-padding the numbers keeps the roots sorted d00 to d29, so D to Z take d00 to d22 and
    // the remaining mounts are dropped.
    for (int i = 0; i < 30; ++i)
        machine.mount(QStringLiteral("/mnt/d%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("tmpfs"),
                      QStringLiteral("0:%1").arg(100 + i), QStringLiteral("tmpfs"));
    machine.install();
    const QList<platform::Drive> all = platform::drives();
    QCOMPARE(all.size(), 24);
    QCOMPARE(all.last().Letter, QChar(u'Z'));
    QCOMPARE(all.last().Root, QStringLiteral("/mnt/d22/"));
}

void tst_Drives::missingTable()
{
    DriveFixture machine;
    // A fixture with nothing described gives an empty drive list.
    machine.install();
    QVERIFY(platform::drives().isEmpty());
    platform::DriveSources s;
    // Points the mount table at a file that does not exist; lookup then finds no drive at all, not
    // even C.
    s.MountInfo = tmp.filePath(QStringLiteral("nothing"));
    platform::setDriveSources(s);
    platform::Drive d;
    QVERIFY(!platform::driveByLetter(u'C', d));
}

QTEST_GUILESS_MAIN(tst_Drives)
#include "tst_drives.moc"
