/*
 * Checks platform::soundOutputPresent against fake device and runtime folders built in a temporary
 * directory. Each row names the files to create under snd and run, plus whether a sound server is
 * named. Output is expected only from a playback device node, a known server socket, or a named
 * server. Capture, control and timer nodes alone should report no output.
 */
#include "platform/widgets/sound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class tst_Sound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void soundTriedWithoutDevice_data();
    void soundTriedWithoutDevice();
};

void tst_Sound::soundTriedWithoutDevice_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("runtime");
    QTest::addColumn<bool>("serverNamed");
    QTest::addColumn<bool>("present");

    QTest::newRow("nothing") << QStringList() << QStringList() << false << false;
    // pcmC0D0c ends in c and has no playback counterpart, so together with control and timer nodes
    // it must still report no output.
    QTest::newRow("capture and control only")
        << QStringList{"pcmC0D0c", "controlC0", "timer"} << QStringList() << false << false;
    // The trailing p marks the playback node that is expected to count as output.
    QTest::newRow("playback device") << QStringList{"controlC0", "pcmC0D3p"} << QStringList() << false << true;
    QTest::newRow("sound server socket") << QStringList() << QStringList{"pulse/native"} << false << true;
    QTest::newRow("media server socket") << QStringList() << QStringList{"pipewire-0"} << false << true;
    // Empty folders still give true here, because naming a server is enough on its own.
    QTest::newRow("server named") << QStringList() << QStringList() << true << true;
}

void tst_Sound::soundTriedWithoutDevice()
{
    QFETCH(QStringList, devices);
    QFETCH(QStringList, runtime);
    QFETCH(bool, serverNamed);
    QFETCH(bool, present);

    QTemporaryDir tmp;
    QDir root(tmp.path());
    QVERIFY(root.mkpath(QStringLiteral("snd")) && root.mkpath(QStringLiteral("run")));
    // Creates parent folders first, so nested names such as pulse/native get their pulse folder.
    auto create = [&](const QString &path) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    };
    for (const QString &name : devices)
        create(root.filePath(QStringLiteral("snd/") + name));
    for (const QString &name : runtime)
        create(root.filePath(QStringLiteral("run/") + name));

    // Passes the two folder paths instead of system locations, so the result depends only on the
    // files created above.
    QCOMPARE(platform::soundOutputPresent(root.filePath(QStringLiteral("snd")), root.filePath(QStringLiteral("run")),
                                          serverNamed),
             present);
}

QTEST_MAIN(tst_Sound)
#include "tst_sound.moc"
