/*
 * Tests system-level queries made through the Lumvar object: byte reads and environment-block
 * scans at 32-bit addresses, environment getters, OS version fields, program-name and switch
 * parsing, counting and ending processes by program name, and starting a program without a shell.
 * Memory tests map their own page below 4 GiB with LowPage, so known bytes sit at known addresses.
 * The test binary is also its own child program: main sends the two flags to childMain, so a test
 * can start it with a chosen environment or command line and compare what it prints. initTestCase
 * creates the fixture that every path-based test uses, and cleanupTestCase restores the default
 * release file before dropping the fixture.
 */
#include "lumvar/core/system.h"
#include "platform/os/sysinfo.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A page of our own at a fixed address below 4 GiB, where the 32-bit
// addresses of the memory operations reach.
class LowPage
{
public:
    // Maps exactly one read-write page at the given address, or leaves m_data null so ok() is
    // false. MAP_FIXED_NOREPLACE makes the call fail rather than replace a mapping already at that
    // address.
    explicit LowPage(quintptr at)
    {
        void *p = ::mmap(reinterpret_cast<void *>(at), PageSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (p == MAP_FAILED)
            return;
        // A mapping placed elsewhere is no use, because the tests need the fixed, low address.
        if (reinterpret_cast<quintptr>(p) != at) {
            ::munmap(p, PageSize); // a kernel that took the address as a hint
            return;
        }
        m_data = static_cast<char *>(p);
    }
    ~LowPage() { unmap(); }
    LowPage(const LowPage &) = delete;
    LowPage &operator=(const LowPage &) = delete;
    bool ok() const { return m_data != nullptr; }
    // The cast to 32 bits keeps the whole address only because every address passed in is below 4
    // GiB; a failed page gives 0.
    quint32 address() const { return quint32(reinterpret_cast<quintptr>(m_data)); }
    char *data() { return m_data; }
    // Can be called before destruction to make the address unreadable while the object lives;
    // m_data is cleared so the destructor then does nothing.
    void unmap()
    {
        if (m_data)
            ::munmap(m_data, PageSize);
        m_data = nullptr;
    }
    static constexpr size_t PageSize = 4096;

private:
    char *m_data = nullptr;
};

// The first of these free in our address space.
std::unique_ptr<LowPage> anyLowPage()
{
    // Tried in this order; the first address nobody holds wins, and nullptr means all four were
    // taken.
    for (quintptr at : {0x20000000u, 0x30000000u, 0x38000000u, 0x10000000u}) {
        auto page = std::make_unique<LowPage>(at);
        if (page->ok())
            return page;
    }
    return nullptr;
}

// Whether it has ended: waiting inside the operation may have seen it end.
bool ended(QProcess &p)
{
    // QProcess::waitForFinished returns false on a process that has already finished, so the state
    // is checked first to avoid reporting an ended process as still running.
    return p.state() == QProcess::NotRunning || p.waitForFinished(5000);
}

bool writeScript(const QString &name, const QByteArray &body)
{
    // Puts a shell interpreter line in front of the body and leaves only the owner able to read,
    // write and run the file.
    return writeBytes(name, "#!/bin/sh\n" + body)
           && QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Single quotes for the shell, for paths written into the scripts.
QByteArray shellQuoted(const QString &s)
{
    QByteArray q = QFile::encodeName(s);
    // Each single quote becomes close-quote, escaped quote, reopen: a'b ends up as 'a'\''b', which
    // the shell reads back as a'b.
    q.replace('\'', "'\\''");
    return '\'' + q + '\'';
}

// The two flags that make main run childMain instead of the test suite.
const char *const PrintGetters = "--print-getters";
const char *const PrintParamCmd = "--print-paramcmd";

// Child modes: what the library reads of a process started with a chosen
// environment or command line.
int childMain(int argc, char **argv)
{
    // The child builds its own application and module objects before calling Lumvar.
    QCoreApplication app(argc, argv);
    LumvarModule module;
    if (std::strcmp(argv[1], PrintGetters) == 0) {
        // Set now, after the start: must not be seen.
        qputenv("TMP", "changed-after-start");
        // The order here must match the list expected in gettersReadTheStartingEnvironment; the
        // last entry looks up a key given with its trailing "=".
        const QString lines[] = {Lumvar->CPUInfoTemp(),
                                 Lumvar->CPUInfoTmp(),
                                 Lumvar->CPUInfoPath(),
                                 Lumvar->CPUInfoWindir(),
                                 Lumvar->CPUInfoToolchain(),
                                 Lumvar->CPUInfoUserName(),
                                 Lumvar->CPUInfo(QStringLiteral("LV_CYR="))};
        // One line per value, UTF-8, so the parent can split the output on newlines.
        for (const QString &l : lines)
            std::printf("%s\n", l.toUtf8().constData());
        return 0;
    }
    QString value = QStringLiteral("untouched");
    // The value starts as "untouched" so the printed second line shows whether ParamCmd wrote it
    // at all; the switch to look for comes from LV_PARAMCMD.
    const bool found = Lumvar->ParamCmd(qEnvironmentVariable("LV_PARAMCMD"), value);
    std::printf("%s\n%s\n", found ? "true" : "false", value.toUtf8().constData());
    return 0;
}

} // namespace

class tst_System : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cpuReadsOwnBytes();
    void cpuUnreadableIsZero_data();
    void cpuUnreadableIsZero();
    void cpuInfoScan_data();
    void cpuInfoScan();
    void markerInAFixedWindowIsUsed_data();
    void markerInAFixedWindowIsUsed();
    void gettersReadTheStartingEnvironment();
    void winInfo();
    void winInfoFromReleaseFile_data();
    void winInfoFromReleaseFile();
    void programName_data();
    void programName();
    void paramCmd_data();
    void paramCmd();
    void paramCmdReadsTheCommandLine_data();
    void paramCmdReadsTheCommandLine();
    void countsProcessesByProgramName();
    void ownProgramIsCounted();
    void processDestroyAsksThenForces();
    void winExecStartsExactlyTheNamedFile();
    void cleanupTestCase();

private:
    QString copyOfSleep(const QString &name);

    // Created once in initTestCase and shared by every test; it supplies the folder for release
    // files, sleep copies and scripts.
    std::unique_ptr<LumvarFixture> fx;
};

void tst_System::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
}

void tst_System::cleanupTestCase()
{
    // Resets the release-file override to the default before the fixture that held the file is
    // gone.
    platform::setOsReleaseFile(QString());
    fx.reset();
}

void tst_System::cpuReadsOwnBytes()
{
    auto page = anyLowPage();
    if (!page)
        QSKIP("no free page below 4 GiB");
    // The two bytes differ so that a read of the wrong offset cannot pass by chance.
    page->data()[0] = char(0xA5);
    page->data()[0x123] = 0x42;
    QCOMPARE(Lumvar->CPU(page->address()), quint8(0xA5));
    QCOMPARE(Lumvar->CPU(page->address() + 0x123), quint8(0x42));
    // CPU also takes the address as a string: here lowercase hex without a prefix.
    QCOMPARE(Lumvar->CPU(QString::number(page->address() + 0x123, 16)), quint8(0x42));
    // A "#" prefix with uppercase hex digits names the same address as the numeric form.
    QCOMPARE(Lumvar->CPU(u'#' + QString::number(page->address(), 16).toUpper()), quint8(0xA5));
}

void tst_System::cpuUnreadableIsZero_data()
{
    QTest::addColumn<int>("kind");
    // The kind values 0 to 3 pick how the address is made unreadable in cpuUnreadableIsZero.
    QTest::newRow("address 0") << 0;
    QTest::newRow("unmapped page") << 1;
    QTest::newRow("page without read access") << 2;
    QTest::newRow("top of the 32-bit range") << 3;
}

void tst_System::cpuUnreadableIsZero()
{
    // Every row expects 0, the value CPU returns for a byte it cannot read.
    QFETCH(int, kind);
    quint32 address = 0;
    auto page = anyLowPage();
    // Only kinds 1 and 2 need a mapped page; a known nonzero byte is written first so a stale read
    // would show up as 9.
    if (kind == 1 || kind == 2) {
        if (!page)
            QSKIP("no free page below 4 GiB");
        page->data()[7] = 9;
        address = page->address() + 7;
        if (kind == 1)
            page->unmap();
        else
            QCOMPARE(::mprotect(page->data(), LowPage::PageSize, PROT_NONE), 0);
    } else if (kind == 3) {
        // The last byte of the 32-bit range; kind 0 keeps address 0.
        address = 0xFFFFFFFF;
    }
    QCOMPARE(Lumvar->CPU(address), quint8(0));
}

void tst_System::cpuInfoScan_data()
{
    QTest::addColumn<QByteArray>("memory");
    QTest::addColumn<QString>("info");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("foundAt"); // -1: adres unchanged

    // The length is given because of the embedded NULs. Offsets: "TEMP=" at 2, "PATH=" at 14, the
    // second "TEMP=" at 24, 37 bytes in all.
    const QByteArray env("xxTEMP=/tmp/a\0PATH=/bin\0TEMP=/second\0", 37);
    QTest::newRow("first occurrence") << env << "TEMP=" << 0 << 64 << "/tmp/a" << 2;
    QTest::newRow("later key") << env << "PATH=" << 0 << 64 << "/bin" << 14;
    // Starting at offset 3 skips the first TEMP, so the scan reaches the one at 24.
    QTest::newRow("start past the first") << env << "TEMP=" << 3 << 64 << "/second" << 24;
    QTest::newRow("key absent") << env << "HOME=" << 0 << 64 << "" << -1;
    QTest::newRow("letter case counts") << env << "temp=" << 0 << 64 << "" << -1;
    // An empty key finds nothing and leaves adres alone.
    QTest::newRow("empty key") << env << "" << 0 << 64 << "" << -1;
    // With the end at 14 the key starting at 14 is not tried; at 15, in the next row, it is,
    // though its bytes run past the end.
    QTest::newRow("end before the key") << env << "PATH=" << 0 << 14 << "" << -1;
    QTest::newRow("key may run past the end") << env << "PATH=" << 0 << 15 << "/bin" << 14;
    // The end here is 0, which is below the start, yet the start address itself is still tested
    // and matches.
    QTest::newRow("first address always tried") << env << "TEMP=" << 2 << 0 << "/tmp/a" << 2;
    // A key character up to 255 is compared with one byte of that value, so é matches byte 0xE9.
    QTest::newRow("latin-1 character is its byte")
        << QByteArray("a\xe9z=1", 5) << QString::fromUtf8("aéz=") << 0 << 8 << "1" << 0;
    // U+0449 has the low byte of "I": it must not match it.
    QTest::newRow("character above 255 never matches")
        << QByteArray("aIz=1") << QString::fromUtf8("aщz=") << 0 << 8 << "" << -1;
    // The text ends where memory stops being readable.
    QTest::newRow("value to the end of the page") << QByteArray(LowPage::PageSize - 2, 'v').prepend("K=") << "K=" << 0
                                                  << 8 << QString(LowPage::PageSize - 2, u'v') << 0;
}

void tst_System::cpuInfoScan()
{
    QFETCH(QByteArray, memory);
    QFETCH(QString, info);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);
    QFETCH(int, foundAt);
    auto page = anyLowPage();
    if (!page)
        QSKIP("no free page below 4 GiB");
    // The block must fit the single mapped page.
    QVERIFY(size_t(memory.size()) <= LowPage::PageSize);
    std::memcpy(page->data(), memory.constData(), size_t(memory.size()));
    const quint32 base = page->address();
    // 7 is a sentinel: rows with foundAt -1 expect it back unchanged.
    quint32 adres = 7;
    // Offsets become addresses by adding the page base; a to of 0 passes 0 rather than base, so
    // the end sits below the start.
    QCOMPARE(Lumvar->CPUInfo(info, base + quint32(from), to ? base + quint32(to) : 0, adres), expected);
    QCOMPARE(adres, foundAt < 0 ? 7u : base + quint32(foundAt));
}

void tst_System::markerInAFixedWindowIsUsed_data()
{
    QTest::addColumn<quint32>("page");
    // Two fixed page addresses; the test maps each one itself and skips when the process already
    // uses it.
    QTest::newRow("first window") << 0x8C0000u;
    QTest::newRow("second window") << 0xC3F000u;
}

void tst_System::markerInAFixedWindowIsUsed()
{
    QFETCH(quint32, page);
    LowPage low(page);
    if (!low.ok())
        QSKIP("the window is taken in this process");
    // Length 44 because of the NULs: 26 letters, a NUL, then "TEMP=from memory" and its NUL.
    const QByteArray block("abcdefghijklmnopqrstuvwxyz\0TEMP=from memory\0", 44);
    std::memcpy(low.data() + 0x100, block.constData(), size_t(block.size()));
    // Makes the next getter look for the block again instead of using the place found earlier.
    lumvar::resetEnvironmentLocation();
    QCOMPARE(Lumvar->CPUInfoTemp(), QStringLiteral("from memory"));
    // CPUInfoStart reports where the block was found, here 0x100 bytes into the mapped page.
    QCOMPARE(Lumvar->CPUInfoStart(), page + 0x100);
    // Gone from memory: the starting environment answers again.
    low.unmap();
    // Once the page is gone the start reads 0 and TEMP comes from the process's own environment.
    QCOMPARE(Lumvar->CPUInfoStart(), 0u);
    QCOMPARE(Lumvar->CPUInfoTemp(), QString::fromLocal8Bit(qgetenv("TEMP")));
}

void tst_System::gettersReadTheStartingEnvironment()
{
    // The child inherits the rest of the system environment; only the keys the getters read are
    // set or removed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TEMP"), QStringLiteral("/var/tmp/x y"));
    env.insert(QStringLiteral("TMP"), QStringLiteral("at start"));
    env.insert(QStringLiteral("Path"), QStringLiteral("C:\\Bin"));
    env.insert(QStringLiteral("QTDIR"), QStringLiteral("/opt/qt"));
    env.insert(QStringLiteral("LV_CYR"), QStringLiteral("Привет"));
    // With windir removed the windir getter prints an empty line.
    env.remove(QStringLiteral("windir"));
    // Only the lower-case key is left, and the expected user-name line is empty; the Path getter,
    // by contrast, answers the value stored under "Path".
    env.insert(QStringLiteral("username"), QStringLiteral("lower case key"));
    env.remove(QStringLiteral("USERNAME"));
    QProcess child;
    child.setProcessEnvironment(env);
    // The child runs this same binary in its getter mode.
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(PrintGetters)});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
    // The last empty string comes from splitting after the final newline; "at start" shows the TMP
    // change made inside the child is not seen.
    QCOMPARE(lines, (QStringList{"/var/tmp/x y", "at start", "C:\\Bin", "", "/opt/qt", "", "Привет", ""}));
}

void tst_System::winInfo()
{
    // An empty name restores the default release-file lookup, so the values come from the running
    // system.
    platform::setOsReleaseFile(QString());
    const platform::SystemVersion v = platform::systemVersion();
    QVERIFY(v.majorVersion > 0);
    // The version text is a fixed pattern filled with major, minor, build and service pack from
    // systemVersion.
    QCOMPARE(Lumvar->WinInfoVers(), QStringLiteral("Версия %1.%2 (сборка %3: %4)")
                                        .arg(v.majorVersion)
                                        .arg(v.minorVersion)
                                        .arg(v.build)
                                        .arg(v.servicePack));
    QCOMPARE(Lumvar->WinInfo(QStringLiteral("CurrentVersion")),
             QStringLiteral("%1.%2").arg(v.majorVersion).arg(v.minorVersion));
    // An empty key is answered like ProductName.
    QCOMPARE(Lumvar->WinInfo(QString()), Lumvar->WinInfo(QStringLiteral("ProductName")));
    // The user name is checked only when running as root, the one case whose name is known.
    if (::geteuid() == 0)
        QCOMPARE(Lumvar->WinUserName(), QStringLiteral("root"));
    QVERIFY(!Lumvar->WinComputerName().isEmpty());
}

void tst_System::winInfoFromReleaseFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // An os-release style file: quoted and unquoted values, PRETTY_NAME present.
    const QByteArray debian = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                              "VERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\nID=debian\n";
    QTest::newRow("empty key is the product") << debian << ""
                                              << "Debian GNU/Linux 12 (bookworm)";
    QTest::newRow("product name") << debian << "ProductName"
                                  << "Debian GNU/Linux 12 (bookworm)";
    QTest::newRow("release field") << debian << "VERSION_ID"
                                   << "12";
    QTest::newRow("unquoted field") << debian << "ID"
                                    << "debian";
    QTest::newRow("absent field") << debian << "RegisteredOwner"
                                  << "";
    // Without PRETTY_NAME the product is NAME, a blank and VERSION, with the single quotes around
    // VERSION removed.
    QTest::newRow("no pretty name") << QByteArray("NAME=Tiny\nVERSION='3 (x)'\n") << ""
                                    << "Tiny 3 (x)";
    // A null array means the file is not written at all, unlike an empty one.
    QTest::newRow("no file") << QByteArray() << ""
                             << "";
}

void tst_System::winInfoFromReleaseFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QString name = fx->path(QStringLiteral("os-release"));
    // Removing first keeps a file from an earlier row out of the "no file" row.
    QFile::remove(name);
    if (!file.isNull())
        QVERIFY(writeBytes(name, file));
    // Points the library at the file just written; the reset after the comparison keeps later
    // tests on the default.
    platform::setOsReleaseFile(name);
    QCOMPARE(Lumvar->WinInfo(key), expected);
    platform::setOsReleaseFile(QString());
}

void tst_System::programName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // The folder, the extension and the letter case are all dropped.
    QTest::newRow("windows name") << "C:\\Prog\\Tool.EXE"
                                  << "tool";
    QTest::newRow("bare") << "tool"
                          << "tool";
    QTest::newRow("posix path") << "/usr/bin/Tool"
                                << "tool";
    // Only the text after the last dot goes.
    QTest::newRow("last dot only") << "archive.tar.gz"
                                   << "archive.tar";
    // The last dot is searched in the whole string, folders included: "/opt/app.d/tool" loses
    // ".d/tool", leaving "/opt/app", whose base name is "app".
    QTest::newRow("dot in a folder counts too") << "/opt/app.d/tool"
                                                << "app";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_System::programName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(lumvar::programNameOf(name), expected);
}

void tst_System::paramCmd_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");
    const QString unchanged = QStringLiteral("<unchanged>");
    // The sign of cmd and of the parameter need not agree; "/", "\\" and one "-" all count, and a
    // switch without a colon gives an empty value.
    QTest::newRow("slash") << "-Debug" << QStringList{"/debug"} << true << "";
    QTest::newRow("backslash upper") << "-Debug" << QStringList{"\\DEBUG"} << true << "";
    QTest::newRow("with value") << "-Debug" << QStringList{"-debug:1"} << true << "1";
    // Two dashes are not a sign, so "--debug" does not match "debug".
    QTest::newRow("two signs") << "-Debug" << QStringList{"--debug"} << false << "";
    QTest::newRow("cmd without sign") << "debug" << QStringList{"debug"} << true << "";
    QTest::newRow("value after the first colon, lower case")
        << "log" << QStringList{"/Log:C:\\Temp"} << true << "c:\\temp";
    QTest::newRow("first match wins") << "a" << QStringList{"/a:1", "/a:2"} << true << "1";
    // Even without a match, value ends up as the value of the last parameter looked at, here "Two"
    // lower-cased.
    QTest::newRow("no match keeps the last value") << "x" << QStringList{"/a:1", "/b:Two"} << false << "two";
    QTest::newRow("no match, last without value") << "x" << QStringList{"/a:1", "/b"} << false << "";
    // With no parameters at all, value is never written.
    QTest::newRow("no parameters") << "x" << QStringList{} << false << unchanged;
    // The name must match in full; "deb" does not match "debug".
    QTest::newRow("prefix is no match") << "deb" << QStringList{"/debug"} << false << "";
    QTest::newRow("empty value") << "k" << QStringList{"k:"} << true << "";
    // An empty switch matches a parameter that is only a sign.
    QTest::newRow("empty switch matches a bare sign") << "" << QStringList{"-"} << true << "";
    QTest::newRow("cyrillic lower-cased") << "/Ключ" << QStringList{"-КЛЮЧ:Да"} << true << "да";
}

void tst_System::paramCmd()
{
    QFETCH(QString, cmd);
    QFETCH(QStringList, params);
    QFETCH(bool, found);
    QFETCH(QString, value);
    // Preset so the rows can tell "set to empty" from "not written".
    QString v = QStringLiteral("<unchanged>");
    QCOMPARE(lumvar::paramCmd(cmd, params, v), found);
    QCOMPARE(v, value);
}

void tst_System::paramCmdReadsTheCommandLine_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("switch with value") << "-Level" << QStringList{"/LEVEL:High", "x"} << QByteArray("true\nhigh\n");
    // The program's own name is not one of its parameters.
    QTest::newRow("program name") << "tst_system" << QStringList{"/a:B"} << QByteArray("false\nb\n");
}

void tst_System::paramCmdReadsTheCommandLine()
{
    QFETCH(QString, cmd);
    QFETCH(QStringList, params);
    QFETCH(QByteArray, output);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child takes the switch name from this variable and its parameters from the real command
    // line.
    env.insert(QStringLiteral("LV_PARAMCMD"), cmd);
    QProcess child;
    child.setProcessEnvironment(env);
    // The mode flag comes first on the child's command line, ahead of the row's parameters.
    child.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(PrintParamCmd)} + params);
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.readAllStandardOutput(), output);
}

QString tst_System::copyOfSleep(const QString &name)
{
    // Copies /bin/sleep under a name of the test's choosing so its processes can be counted by
    // that name; an existing copy is reused.
    const QString copy = fx->path(name);
    if (!QFile::exists(copy) && !QFile::copy(QStringLiteral("/bin/sleep"), copy))
        return QString();
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return copy;
}

void tst_System::countsProcessesByProgramName()
{
    // The process id in the name keeps processes of other runs from being counted.
    const QString name = QStringLiteral("lvsleep%1x").arg(::getpid());
    const QString copy = copyOfSleep(name);
    QVERIFY(!copy.isEmpty());
    // Nothing runs under the name yet: count 0 and Process false.
    QCOMPARE(Lumvar->ProcessCount(name), 0);
    QVERIFY(!Lumvar->Process(name));

    QProcess a, b;
    a.start(copy, {QStringLiteral("30")});
    QVERIFY(a.waitForStarted());
    // Counted right after the start, before the second copy runs.
    QCOMPARE(Lumvar->ProcessCount(name), 1);
    b.start(copy, {QStringLiteral("30")});
    QVERIFY(b.waitForStarted());

    tagPROCESSENTRY32W pe;
    int count = -1;
    // count is written by the call; it starts at -1 so a call that leaves it alone fails the
    // check.
    QVERIFY(Lumvar->Process(name, pe, count));
    QCOMPARE(count, 2);
    QVERIFY(pe.pid > 0); // the last process walked, matching or not
    // Any folder and extension, any letter case: the program name is the same.
    QCOMPARE(Lumvar->ProcessCount(QStringLiteral("C:\\Somewhere\\") + name.toUpper() + QStringLiteral(".EXE")), 2);
    // A longer name is not a match, so names are compared whole, not by prefix.
    QCOMPARE(Lumvar->ProcessCount(name + QStringLiteral("y")), 0);

    // Killed and waited for, so the final count must drop back to 0.
    a.kill();
    b.kill();
    QVERIFY(a.waitForFinished());
    QVERIFY(b.waitForFinished());
    QCOMPARE(Lumvar->ProcessCount(name), 0);
}

void tst_System::ownProgramIsCounted()
{
    // The test binary itself must be found among the running processes.
    QVERIFY(Lumvar->ProgramProcess());
    QVERIFY(Lumvar->ProgramProcessCount() >= 1);
}

void tst_System::processDestroyAsksThenForces()
{
    const QString name = QStringLiteral("lvstubborn%1x").arg(::getpid());
    const QString copy = copyOfSleep(name);
    QVERIFY(!copy.isEmpty());
    QProcess polite, stubborn;
    // Runs 60 seconds, long enough that only ProcessDestroy can end it within the test.
    polite.start(copy, {QStringLiteral("60")});
    // An ignored signal stays ignored across exec.
    stubborn.setChildProcessModifier([] { ::signal(SIGTERM, SIG_IGN); });
    // The modifier runs in the child before exec, so this copy ignores SIGTERM and only SIGKILL
    // can end it.
    stubborn.start(copy, {QStringLiteral("60")});
    QVERIFY(polite.waitForStarted());
    QVERIFY(stubborn.waitForStarted());
    QCOMPARE(Lumvar->ProcessCount(name), 2);

    // Times the call so the check below can see a wait between the two signals.
    QElapsedTimer t;
    t.start();
    Lumvar->ProcessDestroy(name);
    const qint64 took = t.elapsed();

    // ended copes with a process already reaped while the test was inside ProcessDestroy.
    QVERIFY(ended(polite));
    QVERIFY(ended(stubborn));
    QCOMPARE(polite.exitStatus(), QProcess::CrashExit);
    // For a crash exit QProcess reports the signal number as the exit code: SIGTERM for the polite
    // copy, SIGKILL for the stubborn one.
    QCOMPARE(polite.exitCode(), int(SIGTERM));
    QCOMPARE(stubborn.exitStatus(), QProcess::CrashExit);
    QCOMPARE(stubborn.exitCode(), int(SIGKILL));
    // At least 2.5 s shows a wait before the forced kill; under 10 s keeps the wait bounded.
    QVERIFY2(took >= 2500 && took < 10000, qPrintable(QString::number(took)));
    QCOMPARE(Lumvar->ProcessCount(name), 0);
}

void tst_System::winExecStartsExactlyTheNamedFile()
{
    const QString dir = fx->path(QStringLiteral("exec"));
    QVERIFY(QDir().mkpath(dir));
    const QString record = dir + QStringLiteral("/record.txt");
    const QString decoyRecord = dir + QStringLiteral("/decoy.txt");
    // The name holds a blank, double quotes and a semicolon, each of which a shell or a naive
    // split would treat specially.
    const QString script = dir + QStringLiteral("/odd \"name\"; x.sh");
    // The script writes $0 and each argument on its own line into a .part file and then renames
    // it, so the record file appears only once complete.
    QVERIFY(writeScript(script, "printf '%s\\n' \"$0\" \"$@\" > " + shellQuoted(record + ".part") + " && mv "
                                    + shellQuoted(record + ".part") + ' ' + shellQuoted(record) + '\n'));
    // What a split at the blank or the ";" would start instead.
    for (const QString &decoy : {dir + QStringLiteral("/odd"), dir + QStringLiteral("/x.sh")})
        QVERIFY(writeScript(decoy, "echo ran >> " + shellQuoted(decoyRecord) + '\n'));

    // Each double quote in the path is written as three inside the quoted program name, which the
    // test expects WinExec to read back as one quote.
    QString quoted = script;
    quoted.replace(u'"', QStringLiteral("\"\"\""));
    // The trailing arguments hold shell metacharacters; the expected record shows each one passed
    // on literally.
    Lumvar->WinExec(u'"' + quoted + QStringLiteral("\" plain \"two words\" semi;colon $HOME `id` |"));

    // The program starts asynchronously, so the test polls for the renamed record for up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QCOMPARE(QString::fromUtf8(readBytes(record)),
             script + QStringLiteral("\nplain\ntwo words\nsemi;colon\n$HOME\n`id`\n|\n"));
    // Neither decoy may have run, so the command line was not split at the blank or the semicolon.
    QVERIFY(!QFile::exists(decoyRecord));
}

int main(int argc, char **argv)
{
    // The child modes are chosen before any application object exists, so childMain builds its own
    // and the test suite never runs in the child.
    if (argc >= 2 && (std::strcmp(argv[1], PrintGetters) == 0 || std::strcmp(argv[1], PrintParamCmd) == 0))
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    tst_System t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_system.moc"
