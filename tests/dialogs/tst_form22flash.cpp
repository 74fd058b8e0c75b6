/*
 * Qt Test suite that runs Lumvar->Form22Flash against fake removable drives, which DriveFixture
 * builds from folders in a temporary scratch folder. Each test gives a drive a Quillomb folder
 * holding a copy of the program and usually an internet.ini, then calls Form22Flash. It answers
 * the modal window that call raises through ModalDriver or EachWindow, and afterwards compares
 * file contents, permission bits and folder listings on both sides. init writes NewProgram beside
 * the fixture with a version 2.0 ini, and cleanup resets the clock and countdown hooks that some
 * tests override. The cases cover when a window appears, its texts and layout, each answer, the
 * countdown, two drives in turn, failed copies, and links or special files planted on the drive.
 */
#include "drivefixture.h"
#include "modaldriver.h"
#include "testsupport.h"

#include "lumvar/dialogs/form22flash.h"
#include "lumvar/dialogs/tformn.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The two contents differ in length, so a drive copy holding OldProgram differs from the
// computer's program by size alone.
const QByteArray OldProgram = "old program, drive";
const QByteArray NewProgram = "new program on the computer";

// An "internet.ini" whose version line (after the second URL line) is `version`.
QByteArray ini(const QString &version)
{
    // For example, ini("1.0") yields four CRLF-ended lines: the section header, the two URLs, and
    // "1.0" as the version.
    return QStringLiteral("[Программа]\r\nhttps://site.example/\r\nftp://files.example/\r\n%1\r\n")
        .arg(version)
        .toUtf8();
}

// Answers each new modal window in turn, keeping its caption.
class EachWindow : public QObject
{
public:
    // Polls every 5 ms; the timer keeps firing because a modal window runs its own event loop. The
    // index passed to the action is the window's position in captions, 0 for the first.
    explicit EachWindow(std::function<void(QWidget *, int)> action)
        : m_action(std::move(action))
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            // A window that is still shown and modal on later ticks is skipped, so each window is
            // answered only once.
            if (!w || !w->isVisible() || w == m_last)
                return;
            m_last = w;
            captions << w->windowTitle();
            m_action(w, int(captions.size()) - 1);
        });
        m_timer.start();
    }
    QStringList captions;

private:
    std::function<void(QWidget *, int)> m_action;
    // Being a QPointer, it turns null when the answered window is destroyed, so a later window at
    // a reused address still counts as new.
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

// On a missing button, QVERIFY2 marks the test failed and returns from this helper only, so the
// caller goes on running.
void click(QWidget *w, const QString &name)
{
    QPushButton *b = w->findChild<QPushButton *>(name);
    QVERIFY2(b, qPrintable(name));
    b->click();
}

// The file's own permission bits, without what this process may do with it.
QFileDevice::Permissions modeOf(const QString &name)
{
    return QFile::permissions(name) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

QStringList entries(const QString &folder)
{
    // Only files are listed, hidden and system ones included (on Unix the latter covers FIFOs),
    // sorted by name. A dot-named temporary file left on the drive therefore shows up in the
    // listings the tests compare.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// QTest runs the private slots in declaration order, feeding each _data slot's rows to the slot
// that follows it, with init and cleanup around every row.
class tst_Form22Flash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void detection_data();
    void detection();
    void windowLayout();
    void choices_data();
    void choices();
    void countdownCountsAndUpdatesDrive();
    void countdownOnRealClock();
    void twoDrivesInTurn();
    void failedCopyKeepsBothSides_data();
    void failedCopyKeepsBothSides();
    void updatedCopyWasOfferedAgain_data();
    void updatedCopyWasOfferedAgain();
    void driveLinksWereFollowed_data();
    void driveLinksWereFollowed();
    void linksPlantedWhileAskingWereFollowed_data();
    void linksPlantedWhileAskingWereFollowed();

private:
    // Folder `name` in the scratch folder becomes removable drive number n (0, 1).
    QString stick(const QString &name, int n, bool removable = true);
    // The copy keeps the program's bare file name m_exe inside the drive's Quillomb folder.
    QString copyOn(const QString &drive) const { return drive + QStringLiteral("/Quillomb/") + m_exe; }
    QString iniOn(const QString &drive) const { return drive + QStringLiteral("/Quillomb/internet.ini"); }
    // A drive holding an older copy of the program, and the program beside its version line.
    QString differingStick();
    // A file of the user's off the drive, which nothing on the drive may reach.
    QString victim() const { return scratch->path() + QStringLiteral("/victim"); }
    // Replaces `name` by a symbolic link to `target`.
    static void plantLink(const QString &target, const QString &name);

    // fx lives for the whole run; machine and scratch are rebuilt in init and released in cleanup.
    std::unique_ptr<LumvarFixture> fx;
    std::unique_ptr<DriveFixture> machine;
    std::unique_ptr<QTemporaryDir> scratch;
    QString m_exe;
    QString m_program;
};

void tst_Form22Flash::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
    // The two calls differ only in their first argument; the comparison below requires the full
    // form to be the bare name resolved inside the fixture folder.
    m_exe = Lumvar->F->ProgramExeName(false, true);
    m_program = Lumvar->F->ProgramExeName(true, true);
    QCOMPARE(m_program, fx->path(m_exe));
}

void tst_Form22Flash::init()
{
    scratch = std::make_unique<QTemporaryDir>();
    machine = std::make_unique<DriveFixture>();
    machine->rootDisk();
    // Removes a backup left by an earlier test, since several tests check that no .bak exists
    // afterwards.
    QFile::remove(m_program + QStringLiteral(".bak"));
    QVERIFY(writeBytes(m_program, NewProgram));
    // Execute bits are added so choices can check that updating the computer keeps the program's
    // mode.
    QFile::setPermissions(m_program, QFile::permissions(m_program) | QFile::ExeOwner | QFile::ExeGroup);
    QVERIFY(writeBytes(fx->path(QStringLiteral("internet.ini")), ini(QStringLiteral("2.0"))));
}

void tst_Form22Flash::cleanup()
{
    // Undoes the fake clock and countdown length set by the countdown tests, so later tests do not
    // inherit them.
    flash::setClock(nullptr);
    flash::setCountdownSeconds(0);
    // Gives the owner write access again, because failedCopyKeepsBothSides may leave the program
    // read-only, which would stop the next init from writing it.
    QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner);
    // The drive fixture is released before the scratch folder that holds its mounted folders.
    machine.reset();
    scratch.reset();
}

QString tst_Form22Flash::stick(const QString &name, int n, bool removable)
{
    const QString folder = scratch->path() + u'/' + name;
    QDir().mkpath(folder + QStringLiteral("/Quillomb"));
    // n = 0 gives device "8:16" and kernel name "sdb"; n = 1 gives "8:32" and "sdc", the numbers
    // Linux gives those disks.
    const QString dev = QStringLiteral("8:%1").arg(16 * (n + 1));
    const QString kernel = QStringLiteral("sd") + QChar(u'b' + n);
    machine->device(dev, kernel, removable);
    machine->mount(folder, QStringLiteral("vfat"), dev, QStringLiteral("/dev/") + kernel);
    return folder;
}

QString tst_Form22Flash::differingStick()
{
    const QString d = stick(QStringLiteral("d"), 0);
    // install is called once every drive has been declared and mounted, and before any file is
    // written on the drives.
    machine->install();
    writeBytes(copyOn(d), OldProgram);
    writeBytes(iniOn(d), ini(QStringLiteral("1.0")));
    return d;
}

void tst_Form22Flash::detection_data()
{
    QTest::addColumn<bool>("removable");
    QTest::addColumn<QByteArray>("copy");     // empty: no copy on the drive
    QTest::addColumn<QByteArray>("driveIni"); // empty: no "internet.ini" there
    QTest::addColumn<QByteArray>("ownIni");   // empty: none beside the program
    // window tells whether Form22Flash is expected to raise its question for that row.
    QTest::addColumn<bool>("window");

    // sameSize has NewProgram's length but other bytes, so in these rows only the version line can
    // make the two sides differ.
    const QByteArray sameSize(NewProgram.size(), 'x');
    const QByteArray v2 = ini(QStringLiteral("2.0"));
    QTest::newRow("same size and version") << true << sameSize << v2 << v2 << false;
    QTest::newRow("same size, other version") << true << sameSize << ini(QStringLiteral("1.0")) << v2 << true;
    QTest::newRow("other size, same version") << true << OldProgram << v2 << v2 << true;
    QTest::newRow("no version file on the drive") << true << sameSize << QByteArray() << v2 << true;
    QTest::newRow("no version file anywhere") << true << sameSize << QByteArray() << QByteArray() << false;
    // With a single URL line, the third line is missing on both sides, so neither side has a
    // version and no window opens.
    QTest::newRow("one URL line is no version")
        << true << sameSize << QByteArray("http://a/\r\n1.0\r\n") << QByteArray("http://a/\r\n2.0\r\n") << false;
    QTest::newRow("no copy on the drive") << true << QByteArray() << ini(QStringLiteral("1.0")) << v2 << false;
    // The drive copy differs in size here, yet no window opens because the drive is not removable.
    QTest::newRow("fixed drive") << false << OldProgram << v2 << v2 << false;
}

void tst_Form22Flash::detection()
{
    QFETCH(bool, removable);
    QFETCH(QByteArray, copy);
    QFETCH(QByteArray, driveIni);
    QFETCH(QByteArray, ownIni);
    QFETCH(bool, window);

    const QString d = stick(QStringLiteral("d"), 0, removable);
    machine->install();
    if (!copy.isEmpty())
        writeBytes(copyOn(d), copy);
    if (!driveIni.isEmpty())
        writeBytes(iniOn(d), driveIni);
    if (ownIni.isEmpty())
        QFile::remove(fx->path(QStringLiteral("internet.ini")));
    else
        writeBytes(fx->path(QStringLiteral("internet.ini")), ownIni);

    // Button3 is the cancel button (see windowLayout), so a window that does appear leaves both
    // files as they were, which the last two comparisons check.
    ModalDriver driver([](QWidget *w) { click(w, QStringLiteral("Button3")); });
    Lumvar->Form22Flash();
    QCOMPARE(driver.fired, window ? 1 : 0);
    QCOMPARE(readBytes(m_program), NewProgram);
    QCOMPARE(readBytes(copyOn(d)), copy);
}

void tst_Form22Flash::windowLayout()
{
    const QString d = differingStick();
    QString caption, letter, question, countdown;
    QStringList buttonTexts;
    QList<QRect> buttons;
    QRect label1, label2, frame;
    QSize client;
    QColor red;
    ModalDriver driver([&](QWidget *w) {
        // Laid out again once the window system has framed it.
        QTRY_COMPARE(w->frameGeometry().width(), 240);
        caption = w->windowTitle();
        // s1 holds the drive letter of the window's drive, "D" for drive number 0.
        letter = static_cast<TFormN *>(w)->s1;
        auto *l1 = w->findChild<QLabel *>(QStringLiteral("Label1"));
        auto *l2 = w->findChild<QLabel *>(QStringLiteral("Label2"));
        question = l2->text();
        countdown = l1->text();
        label1 = l1->geometry();
        label2 = l2->geometry();
        red = l1->palette().color(QPalette::WindowText);
        for (int i = 1; i <= 3; ++i) {
            auto *b = w->findChild<QPushButton *>(QStringLiteral("Button%1").arg(i));
            buttonTexts << b->text();
            buttons << b->geometry();
        }
        frame = w->frameGeometry();
        client = w->size();
        // Cancelled, so the drive keeps OldProgram and no backup is made, as checked at the end.
        click(w, QStringLiteral("Button3"));
    });
    Lumvar->Form22Flash();
    QCOMPARE(driver.fired, 1);

    QCOMPARE(caption, QStringLiteral("Диск D:\\"));
    QCOMPARE(letter, QStringLiteral("D"));
    QCOMPARE(question,
             QStringLiteral("Обнаружены разные версии программы \"Quillomb\". Где Вы хотите обновить программу?"));
    QCOMPARE(buttonTexts, (QStringList{QStringLiteral("Обновить на диске \"D:\\\""),
                                       QStringLiteral("Обновить на компьютере"), QStringLiteral("Отмена")}));
    QVERIFY2(countdown.startsWith(QStringLiteral("Осталось ")), qPrintable(countdown));
    QVERIFY2(countdown.endsWith(QStringLiteral(" сек. для автоматического\nобновления на диске \"D:\\\"...")),
             qPrintable(countdown));
    QCOMPARE(red, QColor(Qt::red));

    // Worked example: if Label2 ends at y 40, the buttons start at 49, 78 and 107 (25 high, 4
    // apart), the loop leaves y at 136, and the extra 4 puts Label1 at 140 with the client at
    // least 174 high.
    QCOMPARE(frame.topLeft(), QPoint(8, 8));
    QCOMPARE(frame.width(), 240);
    QCOMPARE(label2.topLeft(), QPoint(8, 8));
    QCOMPARE(label2.width(), client.width() - 16);
    QVERIFY(label2.height() > 0);
    int y = label2.bottom() + 1 + 8;
    for (const QRect &b : buttons) {
        QCOMPARE(b, QRect(8, y, client.width() - 16, 25));
        y += 25 + 4;
    }
    y += 4;
    QCOMPARE(label1.topLeft(), QPoint(8, y));
    QVERIFY(client.height() >= y + 34);
    QVERIFY(label1.bottom() < client.height());

    QCOMPARE(readBytes(copyOn(d)), OldProgram);
    QVERIFY(!QFile::exists(m_program + QStringLiteral(".bak")));
}

void tst_Form22Flash::choices_data()
{
    QTest::addColumn<QString>("button"); // empty: the close box
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QByteArray>("copy");
    // Button1 writes the program onto the drive and makes no backup; Button2 copies the drive's
    // program onto the computer and keeps the old one as .bak. Cancel and the close box change
    // nothing.
    QTest::addColumn<QByteArray>("backup"); // empty: none

    QTest::newRow("update the drive") << "Button1" << NewProgram << NewProgram << QByteArray();
    QTest::newRow("update the computer") << "Button2" << OldProgram << OldProgram << NewProgram;
    QTest::newRow("Отмена") << "Button3" << NewProgram << OldProgram << QByteArray();
    QTest::newRow("close box") << QString() << NewProgram << OldProgram << QByteArray();
}

void tst_Form22Flash::choices()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, copy);
    QFETCH(QByteArray, backup);

    const QString d = differingStick();
    // A drive that does not keep the executable bit.
    QFile::setPermissions(copyOn(d), QFile::ReadOwner | QFile::WriteOwner);
    // The mode is recorded so that updating the computer from a copy without the execute bit must
    // still leave the program's original mode.
    const QFileDevice::Permissions own = QFile::permissions(m_program);
    QVERIFY(own & QFile::ExeOwner);

    ModalDriver driver([&](QWidget *w) {
        if (button.isEmpty())
            w->close();
        else
            click(w, button);
    });
    Lumvar->Form22Flash();
    QCOMPARE(driver.fired, 1);
    QCOMPARE(driver.leftOpen, 0);
    QCOMPARE(readBytes(m_program), program);
    QCOMPARE(readBytes(copyOn(d)), copy);
    QCOMPARE(readBytes(m_program + QStringLiteral(".bak")), backup);
    // Existence is checked on its own, since a missing backup and an empty one would read the
    // same.
    QCOMPARE(QFile::exists(m_program + QStringLiteral(".bak")), !backup.isEmpty());
    QCOMPARE(QFile::permissions(m_program), own);
    if (button == QLatin1String("Button1"))
        QVERIFY(QFile::permissions(copyOn(d)) & QFile::ExeOwner);
    // Nothing half-written is left behind on either side.
    QCOMPARE(entries(d + QStringLiteral("/Quillomb")), (QStringList{QStringLiteral("internet.ini"), m_exe}));
}

void tst_Form22Flash::countdownCountsAndUpdatesDrive()
{
    const QString d = differingStick();
    // The clock is counted in days, so 10.5 / 86400 advances it by 10.5 seconds.
    TDateTime t = 46000.5;
    flash::setClock([&t] { return t; });
    QStringList seen;
    bool closedByItself = false;
    ModalDriver driver([&](QWidget *w) {
        auto *label = w->findChild<QLabel *>(QStringLiteral("Label1"));
        // The second space-separated word of the label is the number of seconds left.
        seen << label->text().section(u' ', 1, 1);
        // Trace: the first reading is 30, or 29 if a tick has passed; after 10.5 s, 19.5 s remain
        // and "19" shows; after 20.5 s, 9.5 s remain and "09" shows, padded to two digits; after
        // 30.5 s the window closes on its own.
        t += 10.5 / 86400;
        // qWait runs the event loop so the window's timer can refresh the label from the fake
        // clock.
        QTest::qWait(250);
        seen << label->text().section(u' ', 1, 1);
        t += 10 / 86400.0;
        QTest::qWait(250);
        seen << label->text().section(u' ', 1, 1);
        // Nothing is written to the drive until the countdown ends.
        QCOMPARE(readBytes(copyOn(d)), OldProgram);
        t += 10 / 86400.0;
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 2000);
        closedByItself = true;
    });
    Lumvar->Form22Flash();
    QVERIFY(closedByItself);
    QCOMPARE(driver.leftOpen, 0);
    QCOMPARE(seen.size(), 3);
    QVERIFY2(seen.at(0) == QLatin1String("30") || seen.at(0) == QLatin1String("29"), qPrintable(seen.at(0)));
    QCOMPARE(seen.mid(1), (QStringList{QStringLiteral("19"), QStringLiteral("09")}));
    QCOMPARE(readBytes(copyOn(d)), NewProgram);
    QCOMPARE(readBytes(m_program), NewProgram);
    QVERIFY(!QFile::exists(m_program + QStringLiteral(".bak")));
}

void tst_Form22Flash::countdownOnRealClock()
{
    const QString d = differingStick();
    // A one-second countdown on the real clock; the 900 ms bound below leaves room for timer
    // slack.
    flash::setCountdownSeconds(1);
    QElapsedTimer timer;
    bool closedByItself = false;
    ModalDriver driver([&](QWidget *w) {
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 5000);
        closedByItself = true;
    });
    timer.start();
    Lumvar->Form22Flash();
    QVERIFY(closedByItself);
    QVERIFY(timer.elapsed() >= 900);
    QCOMPARE(readBytes(copyOn(d)), NewProgram);
}

void tst_Form22Flash::twoDrivesInTurn()
{
    const QString d = stick(QStringLiteral("d"), 0);
    const QString e = stick(QStringLiteral("e"), 1);
    machine->install();
    // Both drives differ by size only; neither has an ini written on it.
    for (const QString &drive : {d, e})
        writeBytes(copyOn(drive), OldProgram);

    bool secondOpenedAfterFirstClosed = false;
    QPointer<QWidget> first;
    EachWindow each([&](QWidget *w, int k) {
        if (k == 0) {
            first = w;
            click(w, QStringLiteral("Button3"));
        } else {
            // true only if the first window was already destroyed when the second one appeared.
            secondOpenedAfterFirstClosed = !first;
            click(w, QStringLiteral("Button1"));
        }
    });
    Lumvar->Form22Flash();
    // The drives are offered one at a time, D first, then E.
    QCOMPARE(each.captions, (QStringList{QStringLiteral("Диск D:\\"), QStringLiteral("Диск E:\\")}));
    QVERIFY(secondOpenedAfterFirstClosed);
    QCOMPARE(readBytes(copyOn(d)), OldProgram);
    QCOMPARE(readBytes(copyOn(e)), NewProgram);
}

void tst_Form22Flash::failedCopyKeepsBothSides_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("readOnly"); // "copy", "program" or "backup"
    // backup is the expected .bak content afterwards; empty means none.
    QTest::addColumn<QByteArray>("backup");

    // Files read-only for everyone are never replaced, even by root.
    QTest::newRow("drive copy read-only") << "Button1"
                                          << "copy" << QByteArray();
    QTest::newRow("program read-only") << "Button2"
                                       << "program" << NewProgram;
    // A read-only older backup must survive, and the failed backup must leave the program
    // unreplaced.
    QTest::newRow("backup cannot be made") << "Button2"
                                           << "backup" << QByteArray("older backup");
}

void tst_Form22Flash::failedCopyKeepsBothSides()
{
    QFETCH(QString, button);
    QFETCH(QString, readOnly);
    QFETCH(QByteArray, backup);

    const QString d = differingStick();
    // Read for everyone and write for no one. For the program, the owner execute bit is kept.
    const QFileDevice::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    if (readOnly == QLatin1String("copy"))
        QFile::setPermissions(copyOn(d), readable);
    else if (readOnly == QLatin1String("program"))
        QFile::setPermissions(m_program, readable | QFile::ExeOwner);
    else {
        writeBytes(m_program + QStringLiteral(".bak"), backup);
        QFile::setPermissions(m_program + QStringLiteral(".bak"), readable);
    }
    // The drive folder's listing before the update must match the one afterwards, so no temporary
    // file may remain.
    const QStringList driveFiles = entries(d + QStringLiteral("/Quillomb"));

    ModalDriver driver([&](QWidget *w) { click(w, button); });
    Lumvar->Form22Flash();
    QCOMPARE(driver.fired, 1);
    QCOMPARE(readBytes(m_program), NewProgram);
    QCOMPARE(readBytes(copyOn(d)), OldProgram);
    QCOMPARE(readBytes(m_program + QStringLiteral(".bak")), backup);
    QCOMPARE(entries(d + QStringLiteral("/Quillomb")), driveFiles);
    // Removes the backup the backup row planted, so it does not leak into the next row.
    QFile::remove(m_program + QStringLiteral(".bak"));
}

void tst_Form22Flash::plantLink(const QString &target, const QString &name)
{
    // Removed first, because QFile::link does not replace an existing file.
    QFile::remove(name);
    QVERIFY2(QFile::link(target, name), qPrintable(name));
}

void tst_Form22Flash::updatedCopyWasOfferedAgain_data()
{
    QTest::addColumn<QString>("button"); // empty: the countdown
    QTest::newRow("drive, by the button") << "Button1";
    QTest::newRow("drive, by the countdown") << QString();
    QTest::newRow("computer, by the button") << "Button2";
}

void tst_Form22Flash::updatedCopyWasOfferedAgain()
{
    QFETCH(QString, button);
    const QString d = differingStick();
    const QString ownIni = fx->path(QStringLiteral("internet.ini"));
    // Updating the computer takes the drive's ini (1.0) while updating the drive takes the
    // computer's (2.0); either way both sides must end with the same bytes.
    const QByteArray expected = readBytes(button == QLatin1String("Button2") ? iniOn(d) : ownIni);
    flash::setCountdownSeconds(1);
    {
        ModalDriver driver([&](QWidget *w) {
            if (button.isEmpty())
                QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 5000);
            else
                click(w, button);
        });
        Lumvar->Form22Flash();
        QCOMPARE(driver.fired, 1);
        QCOMPARE(driver.leftOpen, 0);
    }
    QCOMPARE(readBytes(copyOn(d)), readBytes(m_program));
    QCOMPARE(readBytes(iniOn(d)), expected);
    QCOMPARE(readBytes(ownIni), expected);
    QCOMPARE(entries(d + QStringLiteral("/Quillomb")), (QStringList{QStringLiteral("internet.ini"), m_exe}));

    // The next start finds both sides alike.
    ModalDriver again([](QWidget *w) { click(w, QStringLiteral("Button3")); });
    Lumvar->Form22Flash();
    QCOMPARE(again.fired, 0);
}

void tst_Form22Flash::driveLinksWereFollowed_data()
{
    QTest::addColumn<QString>("plant");
    QTest::addColumn<QString>("button");
    // Six kinds of plant for each of the two update buttons, twelve rows in all.
    for (const char *button : {"Button1", "Button2"}) {
        const QString b = QString::fromLatin1(button);
        QTest::addRow("copy links off the drive, %s", button) << "copy" << b;
        QTest::addRow("copy links within the drive, %s", button) << "copy within" << b;
        QTest::addRow("copy links nowhere yet, %s", button) << "dangling" << b;
        QTest::addRow("folder links off the drive, %s", button) << "folder" << b;
        QTest::addRow("internet.ini links off the drive, %s", button) << "ini" << b;
        QTest::addRow("copy is a FIFO, %s", button) << "fifo" << b;
    }
}

// Whatever lies on the drive decides nothing off it: a copy that is not a
// regular file of the drive is no copy at all.
void tst_Form22Flash::driveLinksWereFollowed()
{
    QFETCH(QString, plant);
    QFETCH(QString, button);
    const QString d = differingStick();
    const QByteArray victimBytes = "the user's own file, writable, off the drive";
    QVERIFY(writeBytes(victim(), victimBytes));
    // Owner read and write only, so any write through a link, or any mode change, would show in
    // the comparisons below.
    QVERIFY(QFile::setPermissions(victim(), QFile::ReadOwner | QFile::WriteOwner));
    const QString nowhere = scratch->path() + QStringLiteral("/nowhere");
    const QString elsewhere = scratch->path() + QStringLiteral("/elsewhere");

    if (plant == QLatin1String("copy")) {
        plantLink(victim(), copyOn(d));
    } else if (plant == QLatin1String("copy within")) {
        QVERIFY(writeBytes(d + QStringLiteral("/other"), OldProgram));
        // The relative target resolves from the Quillomb folder to d/other, which stays on the
        // drive, and yet the copy must still be refused.
        plantLink(QStringLiteral("../other"), copyOn(d));
    } else if (plant == QLatin1String("dangling")) {
        plantLink(nowhere, copyOn(d));
    } else if (plant == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(writeBytes(elsewhere + u'/' + m_exe, OldProgram));
        QVERIFY(writeBytes(elsewhere + QStringLiteral("/internet.ini"), ini(QStringLiteral("1.0"))));
        // The real folder is replaced by a link to a folder holding an older copy and a 1.0 ini,
        // which would look like a differing drive if followed.
        QVERIFY(QDir(d + QStringLiteral("/Quillomb")).removeRecursively());
        plantLink(elsewhere, d + QStringLiteral("/Quillomb"));
    } else if (plant == QLatin1String("ini")) {
        plantLink(victim(), iniOn(d));
    } else {
        QFile::remove(copyOn(d));
        // A FIFO with no writer would block anyone opening it for reading.
        QCOMPARE(::mkfifo(QFile::encodeName(copyOn(d)).constData(), 0644), 0);
    }

    ModalDriver driver([&](QWidget *w) { click(w, button); });
    Lumvar->Form22Flash();
    // In every row the copy is refused before any question, so no window appears.
    QCOMPARE(driver.fired, 0);
    QCOMPARE(readBytes(victim()), victimBytes);
    QCOMPARE(modeOf(victim()), QFileDevice::Permissions(QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(readBytes(m_program), NewProgram);
    QVERIFY(!QFile::exists(m_program + QStringLiteral(".bak")));
    // Writing through the dangling link would have created this file.
    QVERIFY(!QFileInfo::exists(nowhere));
    if (plant == QLatin1String("folder"))
        QCOMPARE(readBytes(elsewhere + u'/' + m_exe), OldProgram);
    if (plant == QLatin1String("copy within"))
        QCOMPARE(readBytes(d + QStringLiteral("/other")), OldProgram);
}

void tst_Form22Flash::linksPlantedWhileAskingWereFollowed_data()
{
    QTest::addColumn<QString>("plant");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("program");  // afterwards
    // heldCopy is the expected program inside the folder the window first looked at; empty means
    // that folder is not checked.
    QTest::addColumn<QByteArray>("heldCopy"); // in the folder first seen
    QTest::newRow("copy swapped, drive updated") << "copy"
                                                 << "Button1" << NewProgram << QByteArray();
    QTest::newRow("copy swapped, computer updated") << "copy"
                                                    << "Button2" << NewProgram << QByteArray();
    QTest::newRow("folder swapped, drive updated") << "folder"
                                                   << "Button1" << NewProgram << NewProgram;
    QTest::newRow("folder swapped, computer updated") << "folder"
                                                      << "Button2" << OldProgram << OldProgram;
    QTest::newRow("internet.ini swapped, drive updated") << "ini"
                                                         << "Button1" << NewProgram << NewProgram;
}

// The drive may change while the window waits: the update works on the
// folder it looked at, and still follows no link.
void tst_Form22Flash::linksPlantedWhileAskingWereFollowed()
{
    QFETCH(QString, plant);
    QFETCH(QString, button);
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, heldCopy);
    const QString d = differingStick();
    const QByteArray victimBytes = "the user's own file, writable, off the drive";
    QVERIFY(writeBytes(victim(), victimBytes));
    QVERIFY(QFile::setPermissions(victim(), QFile::ReadOwner | QFile::WriteOwner));
    const QString elsewhere = scratch->path() + QStringLiteral("/elsewhere");
    // In the folder rows, the original Quillomb folder ends up here after the rename below.
    const QString held = d + QStringLiteral("/Moved");

    ModalDriver driver([&](QWidget *w) {
        if (plant == QLatin1String("copy")) {
            plantLink(victim(), copyOn(d));
        } else if (plant == QLatin1String("ini")) {
            plantLink(victim(), iniOn(d));
        } else {
            QVERIFY(QDir().mkpath(elsewhere));
            QVERIFY(writeBytes(elsewhere + u'/' + m_exe, "planted program"));
            // While the question is open, the real folder is renamed to Moved and Quillomb becomes
            // a link to elsewhere. The update must still use the renamed folder, so Moved gets
            // NewProgram or supplies OldProgram.
            QVERIFY(QDir(d).rename(QStringLiteral("Quillomb"), QStringLiteral("Moved")));
            plantLink(elsewhere, d + QStringLiteral("/Quillomb"));
        }
        click(w, button);
    });
    Lumvar->Form22Flash();
    QCOMPARE(driver.fired, 1);
    QCOMPARE(readBytes(victim()), victimBytes);
    QCOMPARE(modeOf(victim()), QFileDevice::Permissions(QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(readBytes(m_program), program);
    if (plant == QLatin1String("copy"))
        QVERIFY(QFileInfo(copyOn(d)).isSymLink());
    if (plant == QLatin1String("ini"))
        QVERIFY(QFileInfo(iniOn(d)).isSymLink());
    if (plant == QLatin1String("folder")) {
        QCOMPARE(readBytes(elsewhere + u'/' + m_exe), QByteArray("planted program"));
        // elsewhere still holds just the planted file, so nothing was written into the linked
        // folder.
        QCOMPARE(QStringList(entries(elsewhere)), QStringList{m_exe});
    }
    if (!heldCopy.isEmpty())
        QCOMPARE(readBytes((plant == QLatin1String("folder") ? held : d + QStringLiteral("/Quillomb")) + u'/' + m_exe),
                 heldCopy);
}

// QTEST_MAIN supplies main with the application object that widgets need; the .moc include is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_Form22Flash)
#include "tst_form22flash.moc"
