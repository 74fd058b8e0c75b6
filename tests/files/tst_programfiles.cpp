/*
 * Checks NFile::ProgramFileName together with saving and loading through NStringList. Each test
 * gets a fresh FilesFixture and points XDG_DATA_HOME at a folder inside it that does not exist
 * yet. A read-only executable folder is made by dropping the owner's write bit on a folder and
 * passing that folder to platform::setExecutableFolderOverride. After that, names must land under
 * the data folder, in a subfolder named after the test binary. cleanup gives the write bit back
 * before the fixture is destroyed.
 */
#include "filesfixture.h"
#include "lumvar/files/nfile.h"
#include "lumvar/files/nstringlist.h"

#include "platform/os/exepath.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <unistd.h>

// Where the program's own files go: beside the executable when that folder
// can be written, else in the user's data folder, created with the first save.
class TestProgramFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<FilesFixture>();
        m_data = m_fixture->path(QStringLiteral("data"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data));
    }
    void cleanup()
    {
        qunsetenv("XDG_DATA_HOME");
        // The read-only folder gets its write bit back first, since nothing inside a folder
        // without it could be deleted along with the fixture.
        QFile::setPermissions(m_fixture->path(QStringLiteral("ro")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_fixture.reset();
    }

    void writableFolderKeepsFilesBesideTheExecutable()
    {
        const QString name = F.ProgramFileName(QStringLiteral("Список папок.ini"));
        // In this test the fixture's folder acts as the executable folder, and because it is
        // writable the file stays there.
        QCOMPARE(name, m_fixture->path(QStringLiteral("Список папок.ini")));
        QVERIFY(SL.SaveToFile(QStringList{QStringLiteral("a")}, name));
        QVERIFY(QFileInfo::exists(name));
        QVERIFY(!QFileInfo::exists(m_data));
    }

    void absoluteNameStaysAsGiven()
    {
        QCOMPARE(F.ProgramFileName(QStringLiteral("/elsewhere/x.ini")), QStringLiteral("/elsewhere/x.ini"));
    }

    void readOnlyFolderMovesFilesToTheDataFolder()
    {
        // Permission bits do not stop root, so the read-only case cannot be produced when running
        // as root.
        if (::geteuid() == 0)
            QSKIP("root writes into every folder: run as an ordinary user to check a read-only one");
        const QString ro = makeReadOnlyExecutableFolder();
        const QString name = F.ProgramFileName(QStringLiteral("Список папок.ini"));
        const QString folder = m_data + QStringLiteral("/tst_programfiles/");
        QCOMPARE(name, folder + QStringLiteral("Список папок.ini"));
        QVERIFY2(!QFileInfo::exists(folder), "the data folder must wait for the first save");

        QVERIFY(SL.SaveToFile(QStringList{QStringLiteral("*.txt"), QStringLiteral("слово")}, name));
        // The saved list has CR LF line ends, and the non-ASCII word takes one byte per letter, as
        // given here. The newly made folder gets no group or other read bits.
        QCOMPARE(readBytes(name), QByteArray("*.txt\r\n\xf1\xeb\xee\xe2\xee\r\n"));
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QVERIFY(!QFileInfo::exists(ro + QStringLiteral("Список папок.ini")));

        TStringList back;
        QVERIFY(SL.LoadFromFile(back, F.ProgramFileName(QStringLiteral("Список папок.ini"))));
        QCOMPARE(back, (QStringList{QStringLiteral("*.txt"), QStringLiteral("слово")}));
    }

    void relativeDataHomeIsIgnored()
    {
        if (::geteuid() == 0)
            QSKIP("root writes into every folder: run as an ordinary user to check a read-only one");
        makeReadOnlyExecutableFolder();
        // A relative XDG_DATA_HOME is not used. The expected name falls back to .local/share below
        // the home folder.
        qputenv("XDG_DATA_HOME", "relative/data");
        const QString name = F.ProgramFileName(QStringLiteral("x.ini"));
        QCOMPARE(name, QDir::homePath() + QStringLiteral("/.local/share/tst_programfiles/x.ini"));
    }

private:
    QString makeReadOnlyExecutableFolder()
    {
        const QString ro = m_fixture->path(QStringLiteral("ro/"));
        QDir().mkpath(ro);
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner);
        platform::setExecutableFolderOverride(ro);
        return ro;
    }

    NFile F;
    NStringList SL;
    std::unique_ptr<FilesFixture> m_fixture;
    QString m_data;
};

QTEST_GUILESS_MAIN(TestProgramFiles)
#include "tst_programfiles.moc"
