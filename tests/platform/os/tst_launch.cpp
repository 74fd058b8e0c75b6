/*
 * Tests platform::startProgram, which receives an argument list whose first entry names the
 * program to run. Each row writes a file "rec" in a fresh temporary folder and runs the call from
 * that folder. It then expects either that rec's log holds the exact argument bytes, or that
 * nothing starts. In every row, a file named canary must never appear; its presence would mean a
 * shell interpreted an argument or a script.
 */
#include "platform/os/launch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class tst_Launch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void start_data();
    void start();

private:
    std::unique_ptr<QTemporaryDir> tmp;
    // Builds names as raw bytes through encodeName, so the program name goes exactly as the file
    // system spells it.
    QByteArray path(const QByteArray &name) const { return QFile::encodeName(tmp->path()) + '/' + name; }
    void put(const QByteArray &name, const QByteArray &bytes, mode_t mode)
    {
        QFile f(QFile::decodeName(path(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
        f.close();
        QCOMPARE(::chmod(path(name).constData(), mode), 0);
    }
    QByteArray read(const QByteArray &name) const
    {
        QFile f(QFile::decodeName(path(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

void tst_Launch::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
}

void tst_Launch::start_data()
{
    // The program is "rec" in the test folder, written with `script`, and
    // started by `how` ("path": its full name, "bare": its name, found in
    // PATH); it writes its arguments, each ended by a zero byte, to log.
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<bool>("started");
    const QByteArray recorder("#!/bin/sh\nprintf '%s\\000' \"$@\" > log\n");
    QTest::newRow("bytes as they are")
        << recorder << "path"
        << QByteArrayList{"-x", "a b", "\"'$(touch canary)'\"", "l1\nl2", "\xef\xf0\xe8\xe2\xe5\xf2", "", "\xff"}
        << true;
    QTest::newRow("found in PATH") << recorder << "bare" << QByteArrayList{"one"} << true;
    // A shell would run it; the system does not, and neither do we.
    QTest::newRow("script without #!") << QByteArray("touch canary\n") << "path" << QByteArrayList{"x"} << false;
    QTest::newRow("not executable") << QByteArray() << "path" << QByteArrayList{} << false;
    QTest::newRow("no such program") << QByteArray() << "missing" << QByteArrayList{} << false;
    // A C argument string cannot carry a zero byte, so the call is expected to refuse rather than
    // pass a shortened "a".
    QTest::newRow("zero byte in an argument") << recorder << "path" << QByteArrayList{QByteArray("a\0b", 3)} << false;
}

void tst_Launch::start()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, how);
    QFETCH(QByteArrayList, arguments);
    QFETCH(bool, started);
    // Rows without a script, including "missing", get mode 0644. The file then exists but cannot
    // be executed.
    put("rec", script, how == u"missing" ? 0644 : script.isEmpty() ? 0644 : 0755);
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tmp->path()));
    // PATH is restored right after the call and before any comparison. A failing QCOMPARE returns
    // at once and would otherwise leave PATH changed for later rows.
    const QByteArray savedPath = qgetenv("PATH");
    if (how == u"bare")
        qputenv("PATH", "/nonexistent:" + QFile::encodeName(tmp->path()));
    // The "missing" row names "none" by its full path; that file is never written.
    QByteArrayList argv{how == u"bare" ? QByteArray("rec") : how == u"missing" ? path("none") : path("rec")};
    argv += arguments;
    const bool result = platform::startProgram(argv);
    qputenv("PATH", savedPath);
    QCOMPARE(result, started);
    if (started)
        QTRY_COMPARE(read("log"), arguments.join('\0') + '\0');
    else
        QTest::qWait(100);
    QVERIFY(!QFile::exists(QFile::decodeName(path("canary"))));
    QVERIFY(QDir::setCurrent(cwd));
}

QTEST_GUILESS_MAIN(tst_Launch)
#include "tst_launch.moc"
