/*
 * Drives the error log (TError) and the freeze detector (TReaction) through the test fixture. Each
 * error test starts with the log file removed, may seed it with writeLog, then sets Message and
 * calls Write, passing true when a report dialog may appear. ModalDriver answers that dialog
 * through its callback, and ModalWatcher records the captions and texts of any dialog that
 * appears. The log is then read back with logLines and compared line by line. The TReaction tests
 * stop its timer and call TimerTimer by hand against a FakeClock, except realFreeze, which uses
 * the real clock and timer.
 */
#include "modaldriver.h"
#include "modalwatcher.h"
#include "testsupport.h"

#include "lumvar/core/errorlog.h"
#include "lumvar/core/reaction.h"
#include "lumvar/dialogs/maker.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The log file's name inside the fixture's folder. logPath joins it there, and init removes that
// file before each test.
const QString LogName = QStringLiteral("Ошибки программы.txt");
// A log line: a date and time stamp of digits, a colon and a space, then the message, which is
// captured as group 1.
const QRegularExpression Stamped(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d: (.*)$"));

// What the report dialog showed.
struct Report
{
    QString title;
    QString text;
    QStringList buttons;
    bool hasCheckBox = false;
};

// Reads the shown dialog by object names: the text of Label1, the texts of whichever of Button1 to
// Button3 exist (in that order), and whether any widget is named CheckBox1. Missing widgets leave
// their fields empty.
Report capture(QWidget *w)
{
    Report r;
    r.title = w->windowTitle();
    if (auto *label = w->findChild<QLabel *>(QStringLiteral("Label1")))
        r.text = label->text();
    for (int i = 1; i <= 3; ++i) {
        if (auto *b = w->findChild<QPushButton *>(QStringLiteral("Button%1").arg(i)))
            r.buttons << b->text();
    }
    r.hasCheckBox = w->findChild<QWidget *>(QStringLiteral("CheckBox1")) != nullptr;
    return r;
}

// Clicks the named button if it exists. An unknown or empty name does nothing, so the dialog stays
// open.
void press(QWidget *w, const QString &name)
{
    if (auto *b = w->findChild<QAbstractButton *>(name))
        b->click();
}

// A clock the test moves by hand, in seconds.
struct FakeClock
{
    // Time in days, as TDateTime holds it. advance turns seconds into a fraction of a day, so
    // advancing 3 s adds 3/86400.
    TDateTime t = 46000.5;
    void advance(double seconds) { t += seconds / 86400; }
};

} // namespace

class tst_ErrorLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    // TError
    void firstErrorCreatesLogWithOneLine();
    void repeats_data();
    void repeats();
    void sameErrorTwiceLogsAndReportsOnce();
    void countPhrase_data();
    void countPhrase();
    void reportTextAndButtons();
    void errorsButtonOpensTheLog_data();
    void errorsButtonOpensTheLog();
    void noSecondReportWhileOneIsOpen();
    void unreadableLogIsNotReplaced();

    // TReaction
    void holdOffAfterFreeze_data();
    void holdOffAfterFreeze();
    void steadyTicksKeepReacting();
    void timerGoesWithTheApplicationObject();
    void realFreeze();

private:
    QString logPath() const { return fx->path(LogName); }
    // Seeds the log file through the library's own string-list saving, so it has the form TError
    // reads back.
    void writeLog(const QStringList &lines) { QVERIFY(Lumvar->SL->SaveToFile(lines, logPath())); }
    QStringList logLines() const
    {
        QStringList sl;
        Lumvar->SL->LoadFromFile(sl, logPath());
        return sl;
    }
    // Makes n stamped lines, old 1 to old n, each with a distinct text so none repeats a new
    // message. numbered(0) is empty.
    static QStringList numbered(int n)
    {
        QStringList sl;
        for (int i = 1; i <= n; ++i)
            sl << QStringLiteral("01.01.2024 00:00:00: old %1").arg(i);
        return sl;
    }

    std::unique_ptr<LumvarFixture> fx;
};

void tst_ErrorLog::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
}

void tst_ErrorLog::init()
{
    // In each test that seeds the log, writeLog runs after this and before the TError is made.
    QFile::remove(logPath());
}

void tst_ErrorLog::firstErrorCreatesLogWithOneLine()
{
    // A new log points at the fixture's file, holds no lines, shows no report and creates no file
    // until something is written.
    TError log;
    QCOMPARE(log.FileName(), logPath());
    QVERIFY(log.sl.isEmpty());
    QVERIFY(!log.Vis);
    QVERIFY(!QFile::exists(logPath()));

    // Write(false) must open no dialog: the callback does nothing, and fired stays 0.
    ModalDriver driver([](QWidget *) {});
    log.Message = QStringLiteral("Нет диска");
    log.Write(false);
    QCOMPARE(driver.fired, 0);

    const QStringList lines = logLines();
    QCOMPARE(lines.size(), 1);
    // After Write, Message holds the stamped line that went into the file, and the in-memory list
    // sl equals the file.
    QCOMPARE(log.Message, lines.first());
    const QRegularExpressionMatch m = Stamped.match(lines.first());
    QVERIFY2(m.hasMatch(), qPrintable(lines.first()));
    QCOMPARE(m.captured(1), QStringLiteral("Нет диска"));
    QCOMPARE(log.sl, lines);
}

void tst_ErrorLog::repeats_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("logged");
    const QString t = QStringLiteral("01.01.2024 00:00:00: ");
    // A message already present in the last three lines, even inside a longer line, is neither
    // logged nor reported. Four lines back it no longer counts. The match is case-sensitive, an
    // empty message is always logged, and an empty log has nothing to match.
    QTest::newRow("in the last line") << QStringList{t + "a", t + "b", t + "disk full"} << "disk full" << false;
    QTest::newRow("three lines back") << QStringList{t + "disk full", t + "b", t + "c"} << "disk full" << false;
    QTest::newRow("as a substring") << QStringList{t + "a disk full!"} << "disk full" << false;
    QTest::newRow("four lines back") << QStringList{t + "disk full", t + "b", t + "c", t + "d"} << "disk full" << true;
    QTest::newRow("letter case counts") << QStringList{t + "Disk full"} << "disk full" << true;
    QTest::newRow("empty message") << QStringList{t + "a"} << "" << true;
    QTest::newRow("empty log") << QStringList{} << "disk full" << true;
}

void tst_ErrorLog::repeats()
{
    QFETCH(QStringList, before);
    QFETCH(QString, message);
    QFETCH(bool, logged);
    writeLog(before);
    TError log;
    ModalWatcher watcher;
    log.Message = message;
    log.Write(true);
    // A logged error is reported once. A repeat is silent and leaves Message as given, without a
    // stamp.
    QCOMPARE(watcher.captions.size(), logged ? 1 : 0);
    const QStringList after = logLines();
    // A logged message adds exactly one line, at the end.
    QCOMPARE(after.size(), before.size() + (logged ? 1 : 0));
    if (logged) {
        QVERIFY(Stamped.match(after.last()).hasMatch());
        QCOMPARE(log.Message, after.last());
    } else {
        QCOMPARE(log.Message, message);
    }
}

void tst_ErrorLog::sameErrorTwiceLogsAndReportsOnce()
{
    TError log;
    ModalWatcher watcher;
    // The second Write finds the same message in the last line and is skipped, so there is one
    // line and one report.
    for (int i = 0; i < 2; ++i) {
        log.Message = QStringLiteral("Сбой записи");
        log.Write(true);
    }
    QCOMPARE(watcher.captions.size(), 1);
    QCOMPARE(logLines().size(), 1);
}

void tst_ErrorLog::countPhrase_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("phrase");
    // The rows cover the three Russian plural forms of the count, including 11, which takes the
    // many form, and 21, which takes the one form again.
    QTest::newRow("1") << 1 << "1 ошибку";
    QTest::newRow("3") << 3 << "3 ошибки";
    QTest::newRow("5") << 5 << "5 ошибок";
    QTest::newRow("11") << 11 << "11 ошибок";
    QTest::newRow("21") << 21 << "21 ошибку";
}

void tst_ErrorLog::countPhrase()
{
    QFETCH(int, lines);
    QFETCH(QString, phrase);
    // Seeding lines - 1 old lines makes the new error the lines-th, so the count in the text
    // equals lines. With 1, the seed is empty.
    writeLog(numbered(lines - 1));
    TError log;
    ModalWatcher watcher;
    log.Message = QStringLiteral("new");
    log.Write(true);
    QCOMPARE(watcher.texts.size(), 1);
    QVERIFY2(watcher.texts.first().startsWith("Программа выдала " + phrase + ".\r\n"),
             qPrintable(watcher.texts.first()));
}

void tst_ErrorLog::reportTextAndButtons()
{
    // One old line plus the new error gives the count 2 in the expected text.
    writeLog(numbered(1));
    TError log;
    Report shown;
    ModalDriver driver([&](QWidget *w) {
        shown = capture(w);
        press(w, QStringLiteral("Button1"));
    });
    // The %1 and the quotes must reach the text as they stand, because expected is built by plain
    // concatenation of Message.
    log.Message = QStringLiteral("Файл \"%1\" занят");
    log.Write(true);
    QCOMPARE(driver.fired, 1);
    QCOMPARE(driver.leftOpen, 0);
    // Vis is false again once Button1 has closed the dialog.
    QVERIFY(!log.Vis);

    // Message was replaced by its stamped line, which the text shows as the last error.
    QVERIFY(Stamped.match(log.Message).hasMatch());
    QCOMPARE(shown.title, Lumvar->Form0Caption(QStringLiteral("+сообщение об ошибках")));
    // There are only two buttons, OK and the one for the error list; Button3 and the check box are
    // absent.
    QCOMPARE(shown.buttons, (QStringList{"OK", "Ошибки"}));
    QVERIFY(!shown.hasCheckBox);
    const QString expected = "Программа выдала 2 ошибки.\r\n\r\nПоследняя ошибка:\r\n" + log.Message
                             + "\r\n\r\nДля анализа и исправления работоспособности программы сообщите автору этой "
                               "программы "
                             + maker::NameDative + " (или отправьте ему файл \"" + logPath()
                             + "\").\r\n\r\n[OK] - закрыть данное окно,\r\n[Ошибки] - посмотреть список ошибок, "
                               "допущенных программой.";
    QCOMPARE(shown.text, expected);
}

void tst_ErrorLog::errorsButtonOpensTheLog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("shown");
    // Only Button2 reloads the log. OK and closing the window leave sl as Write left it, without
    // the line added meanwhile.
    QTest::newRow("OK") << "Button1" << false;
    QTest::newRow("Ошибки") << "Button2" << true;
    QTest::newRow("close box") << "" << false;
}

// Show reloads the log before handing it to the notepad: a line that another
// program adds while the report is open reaches the list only through Show.
void tst_ErrorLog::errorsButtonOpensTheLog()
{
    QFETCH(QString, button);
    QFETCH(bool, shown);
    TError log;
    const QString extra = QStringLiteral("01.01.2024 00:00:00: from elsewhere");
    ModalDriver driver([&](QWidget *w) {
        // Appended straight to the file after Write has written its own line, while the dialog is
        // still open.
        Lumvar->SL->Add(logPath(), extra);
        if (button.isEmpty())
            w->close();
        else
            press(w, button);
    });
    log.Message = QStringLiteral("x");
    log.Write(true);
    QCOMPARE(driver.fired, 1);
    QCOMPARE(log.sl.contains(extra), shown);
}

void tst_ErrorLog::noSecondReportWhileOneIsOpen()
{
    TError log;
    bool visWhileOpen = false;
    int nestedReports = -1;
    ModalDriver driver([&](QWidget *w) {
        // Vis must already be set when the dialog runs, since it is read here from inside it.
        visWhileOpen = log.Vis;
        // Should the guard fail, the second report is answered, not left hanging.
        ModalWatcher nested;
        log.Message = QStringLiteral("second");
        // This error is logged but not reported, because the outer report is still open.
        log.Write(true);
        nestedReports = int(nested.captions.size());
        press(w, QStringLiteral("Button1"));
    });
    log.Message = QStringLiteral("first");
    log.Write(true);
    QCOMPARE(driver.fired, 1);
    QVERIFY(visWhileOpen);
    QCOMPARE(nestedReports, 0);
    QVERIFY(!log.Vis);
    // Both messages were logged, though only the first was reported.
    QCOMPARE(logLines().size(), 2);

    // Once closed, the next error is reported again.
    ModalWatcher later;
    log.Message = QStringLiteral("third");
    log.Write(true);
    // Vis was cleared on close, and "third" is not in the last lines, so a report opens again.
    QCOMPARE(later.captions.size(), 1);
}

void tst_ErrorLog::unreadableLogIsNotReplaced()
{
    writeLog(numbered(2));
    const QByteArray before = readBytes(logPath());
    TError log;
    // A second descriptor on the log file takes the exclusive lock, and it is closed only after
    // Write returns.
    const int fd = ::open(QFile::encodeName(logPath()).constData(), O_RDONLY);
    QCOMPARE(::flock(fd, LOCK_EX), 0); // cannot be read while this is held
    log.Message = QStringLiteral("new");
    // Write(false) opens no dialog. The file must keep exactly its earlier bytes.
    log.Write(false);
    ::close(fd);
    QCOMPARE(readBytes(logPath()), before);
}

void tst_ErrorLog::holdOffAfterFreeze_data()
{
    QTest::addColumn<double>("freeze");
    QTest::addColumn<double>("falseFor");
    // falseFor is how long Reaction stays false after the first tick: min(freeze, 60) s ahead
    // minus the 1 s tolerance. So 3 s gives 2 s, 1.5 s gives 0.5 s, and 600 s is capped to 60 s
    // and gives 59 s. At 0.9 s the freeze is under the tolerance, so there is no hold-off.
    QTest::newRow("3 s") << 3.0 << 2.0;
    QTest::newRow("1.5 s") << 1.5 << 0.5;
    QTest::newRow("within tolerance") << 0.9 << 0.0;
    QTest::newRow("10 min, capped at 1 min") << 600.0 << 59.0;
}

void tst_ErrorLog::holdOffAfterFreeze()
{
    QFETCH(double, freeze);
    QFETCH(double, falseFor);
    FakeClock clock;
    TReaction r([&clock] { return clock.t; });
    // Stopped so that only the test's TimerTimer calls move Now0. The interval must still be 100
    // ms.
    r.Timer->stop();
    QCOMPARE(r.Timer->interval(), 100);
    QCOMPARE(r.Now0, clock.t);
    QVERIFY(r.Reaction());

    clock.advance(freeze);
    // A gap of 1 s or more since Now0 makes Reaction false even before any tick.
    QCOMPARE(r.Reaction(), freeze < 1);
    r.TimerTimer();
    if (falseFor == 0) {
        QVERIFY(r.Reaction());
        QCOMPARE(r.Now0, clock.t);
        return;
    }
    QVERIFY(!r.Reaction());
    // The tick after the freeze sets Now0 min(freeze, 60) s ahead of the clock. This is compared
    // in seconds to within 1 ms.
    QVERIFY(qAbs((r.Now0 - clock.t) * 86400 - qMin(freeze, 60.0)) < 1e-3);

    // Ticks on time again: false until the clock is within a second of Now0.
    double waited = 0;
    // Steps of 0.1 s, each with a tick. The 3600 s bound ends the loop if Reaction never turns
    // true.
    while (!r.Reaction() && waited < 3600) {
        clock.advance(0.1);
        waited += 0.1;
        r.TimerTimer();
    }
    // The 0.15 s margin allows for the 0.1 s step on which the answer turns.
    QVERIFY2(qAbs(waited - falseFor) < 0.15, qPrintable(QString::number(waited)));
    // Then Now0 follows the clock.
    clock.advance(0.1);
    r.TimerTimer();
    QCOMPARE(r.Now0, clock.t);
}

void tst_ErrorLog::steadyTicksKeepReacting()
{
    FakeClock clock;
    TReaction r([&clock] { return clock.t; });
    r.Timer->stop();
    for (int i = 0; i < 50; ++i) {
        // Gaps of 0.99 s and 0.1 s alternate. Both are under the 1 s tolerance, so Reaction stays
        // true and each tick sets Now0 to the clock.
        clock.advance(i % 2 ? 0.1 : 0.99);
        QVERIFY(r.Reaction());
        r.TimerTimer();
        QCOMPARE(r.Now0, clock.t);
    }
}

void tst_ErrorLog::timerGoesWithTheApplicationObject()
{
    // The default constructor starts a running timer owned by the application object.
    auto r = std::make_unique<TReaction>();
    QVERIFY(r->Timer);
    QCOMPARE(r->Timer->parent(), QCoreApplication::instance());
    QVERIFY(r->Timer->isActive());
    // The application object may free the timer first.
    delete r->Timer.data();
    // The TReaction is destroyed with its timer already gone, which must not crash.
    r.reset();
}

// The real clock and timer: idle, inside a 3-second busy loop, and after it.
void tst_ErrorLog::realFreeze()
{
    TReaction r;
    // Leaves the event loop time for several 100 ms ticks, so Now0 is current.
    QTest::qWait(300);
    QVERIFY(r.Reaction());

    QElapsedTimer busy;
    busy.start();
    bool lateAnswer = true;
    // The busy loop keeps the event loop from running, so the timer cannot tick. From 1.2 s on,
    // past the 1 s tolerance, every answer must be false.
    while (busy.elapsed() < 3000) {
        if (busy.elapsed() > 1200)
            lateAnswer = lateAnswer && !r.Reaction();
    }
    QVERIFY(lateAnswer);

    // The first tick after a freeze of at least 3 s puts Now0 that far ahead,
    // so no answer is true before 2 s have passed.
    QElapsedTimer after;
    after.start();
    QTest::qWait(250);
    QVERIFY(!r.Reaction());
    QTRY_VERIFY_WITH_TIMEOUT(r.Reaction(), 10000);
    // 1900 ms rather than 2000 leaves a margin for timer and clock granularity.
    QVERIFY2(after.elapsed() >= 1900, qPrintable(QString::number(after.elapsed())));
}

QTEST_MAIN(tst_ErrorLog)
#include "tst_errorlog.moc"
