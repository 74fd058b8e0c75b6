/*
 * Checks the kernel release parser, the os-release parser and the startup environment snapshot.
 * Each `_data` slot fills rows, and its paired slot fetches a row and compares every field with
 * `QTEST`, which reads the expected value from the named column.
 */
#include "platform/os/sysinfo.h"

#include <QTest>

class tst_SysInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kernelRelease_data();
    void kernelRelease();
    void osRelease_data();
    void osRelease();
    void startupEnvironmentIgnoresLaterChanges();
};

void tst_SysInfo::kernelRelease_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::addColumn<QString>("rest");
    QTest::newRow("debian") << "6.1.0-13-amd64" << 6 << 1 << 0 << "13-amd64";
    QTest::newRow("plain") << "5.15.133" << 5 << 15 << 133 << "";
    // A missing third number becomes 0, and the text after the dash is kept as the rest.
    QTest::newRow("two numbers") << "6.8-rc1" << 6 << 8 << 0 << "rc1";
    // Only three numbers are read, so a fourth number and everything after it land in
    // `servicePack`.
    QTest::newRow("fourth number is rest") << "4.19.0.1+x" << 4 << 19 << 0 << "1+x";
    // A trailing '+' alone leaves the rest empty.
    QTest::newRow("plus suffix") << "6.6.7+" << 6 << 6 << 7 << "";
    QTest::newRow("dot without digits") << "3.x" << 3 << 0 << 0 << "x";
    QTest::newRow("garbage") << "custom" << 0 << 0 << 0 << "custom";
    // A major number too large for an int becomes `INT_MAX` instead of wrapping, and parsing still
    // goes on to read minor 1.
    QTest::newRow("huge number saturates") << "99999999999.1" << INT_MAX << 1 << 0 << "";
    QTest::newRow("empty") << "" << 0 << 0 << 0 << "";
}

void tst_SysInfo::kernelRelease()
{
    QFETCH(QString, release);
    const platform::SystemVersion v = platform::parseKernelRelease(release);
    QTEST(v.majorVersion, "major");
    QTEST(v.minorVersion, "minor");
    QTEST(v.build, "build");
    QTEST(v.servicePack, "rest");
}

void tst_SysInfo::osRelease_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("double quotes") << QByteArray("NAME=\"Debian GNU/Linux\"\n") << "NAME"
                                   << "Debian GNU/Linux";
    QTest::newRow("single quotes") << QByteArray("NAME='A \"B\"'\n") << "NAME"
                                   << "A \"B\"";
    QTest::newRow("bare") << QByteArray("ID=debian\n") << "ID"
                          << "debian";
    QTest::newRow("escapes in double quotes") << QByteArray("X=\"a\\\"b\\\\c\\$d\\n\"\n") << "X"
                                              << "a\"b\\c$d\\n";
    QTest::newRow("comment skipped") << QByteArray("#ID=no\nID=yes\n") << "ID"
                                     << "yes";
    QTest::newRow("crlf and blanks") << QByteArray("  ID = x \r\n") << "ID"
                                     << "x";
    QTest::newRow("last wins") << QByteArray("ID=a\nID=b\n") << "ID"
                               << "b";
    // A line without '=' still records its key, with an empty value.
    QTest::newRow("no equals") << QByteArray("ID\n") << "ID"
                               << "";
    QTest::newRow("utf-8") << QByteArray("NAME=\"Дебиан\"\n") << "NAME"
                           << "Дебиан";
}

void tst_SysInfo::osRelease()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, key);
    QTEST(platform::parseOsRelease(text).value(key), "value");
}

void tst_SysInfo::startupEnvironmentIgnoresLaterChanges()
{
    const QList<QByteArray> before = platform::startupEnvironment();
    QVERIFY(!before.isEmpty());
    // The variable must not be set already, or seeing it in both lists would prove nothing.
    QVERIFY(!qEnvironmentVariableIsSet("LV_SET_LATER"));
    qputenv("LV_SET_LATER", "1");
    const QList<QByteArray> after = platform::startupEnvironment();
    // Unset before comparing, so a failed `QCOMPARE`, which returns from the slot, does not leave
    // the variable set for later tests.
    qunsetenv("LV_SET_LATER");
    QCOMPARE(after, before);
}

QTEST_GUILESS_MAIN(tst_SysInfo)

#include "tst_sysinfo.moc"
