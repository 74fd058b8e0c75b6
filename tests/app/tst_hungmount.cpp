#include "app/unit1.h"
#include "modalwatcher.h"
#include "search/foundlines.h"
#include "testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

// A search over a FUSE file system that stops answering, as a dead network
// share does: the window goes on being served, a stop or a close takes
// effect at once, and what does not answer in time counts as unread while
// the walk goes on. Needs /dev/fuse and Debian's python3-fusepy; skipped
// where either is missing or mounting is not allowed.
namespace {

const QString Done = QStringLiteral("Готово!");
const QString Stopped = QStringLiteral("Поиск файлов остановлен пользователем!");

bool mounted(const QString &point)
{
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray p = ' ' + QFile::encodeName(point) + ' ';
    return f.readAll().contains(p);
}

void put(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).path());
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class tst_HungMount : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void stuckFilesCountUnreadAndWalkGoesOn();
    void stopOrCloseWhileStartDoesNotAnswer_data();
    void stopOrCloseWhileStartDoesNotAnswer();
    void startThatNeverAnswersTimesOut();
    void fileReadAgainStopsAnswering();

private:
    bool mount(const QString &point, bool all);
    void search(TForm1 &form, const QString &dir)
    {
        form.ComboBox1->setEditText(dir);
        form.LabeledEdit1.edit->setText(QStringLiteral("*"));
        form.LabeledEdit2.edit->setText(QStringLiteral("needle"));
        form.Button2Click();
    }
    std::unique_ptr<LumvarFixture> fx;
    std::unique_ptr<QTemporaryDir> tree;
    QString m_point;
    QProcess m_daemon;
    QString m_script;
    QString m_savedCwd;
};

void tst_HungMount::initTestCase()
{
    const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0)
        QSKIP("no usable /dev/fuse here");
    ::close(fuse);
    m_script = QStringLiteral(QUILLOMB_SOURCE_DIR "/tests/support/hangfs.py");
    if (!QFile::exists(m_script))
        QSKIP("the test file system's script is not at hand");
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import fusepy")})
        != 0)
        QSKIP("python3-fusepy is not installed");
    fx = std::make_unique<LumvarFixture>();
}

void tst_HungMount::init()
{
    m_savedCwd = QDir::currentPath();
    tree = std::make_unique<QTemporaryDir>();
}

void tst_HungMount::cleanup()
{
    QDir::setCurrent(m_savedCwd);
    if (!m_point.isEmpty()) {
        // Killing the daemon fails every request still waiting, and lets
        // the helpers the searches left behind end.
        QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), QStringLiteral("-z"), m_point});
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
        m_point.clear();
    }
    tree.reset();
}

bool tst_HungMount::mount(const QString &point, bool all)
{
    QDir().mkpath(point);
    QStringList args{m_script, point};
    if (all)
        args << QStringLiteral("--all");
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_daemon.waitForStarted(5000))
        return false;
    m_point = point;
    QElapsedTimer t;
    t.start();
    while (!mounted(point) && t.elapsed() < 10000 && m_daemon.state() == QProcess::Running)
        QTest::qWait(50);
    return mounted(point);
}

void tst_HungMount::stuckFilesCountUnreadAndWalkGoesOn()
{
    // A local tree with the stuck mount among its folders.
    const QString root = tree->path() + u'/';
    put(root + "a.txt", "a needle\n");
    put(root + "z/b.txt", "b needle\n");
    if (!mount(root + "mnt", false))
        QSKIP("this machine does not allow a FUSE mount here");
    TForm1 form;
    form.show();
    form.UnsureCallLimit = std::chrono::milliseconds(300);
    QElapsedTimer t;
    t.start();
    search(form, root);
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(form.StatusBar1->text(), Done);
    QStringList found;
    for (const TFileInfo &f : std::as_const(form.FoundFiles))
        found.append(f.F.mid(root.size()));
    found.sort();
    // The file read before the stuck one is found; the stuck one and what
    // comes after it on the same mount are unread; the walk goes on.
    QCOMPARE(found, QStringList({"a.txt", "mnt/ok.txt", "z/b.txt"}));
    QCOMPARE(form.Counts.Unreadable, qint64(2));
    // The process's current folder was never a folder of the mount.
    QVERIFY(!QDir::currentPath().startsWith(root + "mnt"));
}

void tst_HungMount::stopOrCloseWhileStartDoesNotAnswer_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("stop") << false;
    QTest::newRow("close the window") << true;
}

void tst_HungMount::stopOrCloseWhileStartDoesNotAnswer()
{
    QFETCH(bool, close);
    const QString point = tree->path() + "/mnt";
    if (!mount(point, true))
        QSKIP("this machine does not allow a FUSE mount here");
    TForm1 form;
    form.show();
    QElapsedTimer t;
    int served = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++served; });
    ticker.start(20);
    QTimer::singleShot(500, &form, [&] {
        QCOMPARE(form.Button2->text(), QStringLiteral("Стоп"));
        t.start();
        if (close)
            form.close();
        else
            form.Button2->click();
    });
    search(form, point);
    QVERIFY(t.isValid());
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    // The window was served all along.
    QVERIFY2(served >= 10, qPrintable(QString::number(served)));
    QCOMPARE(form.StatusBar1->text(), Stopped);
    QCOMPARE(form.Button2->text(), QStringLiteral("Поиск"));
    QCOMPARE(form.SearchState, 0);
    QCOMPARE(form.isVisible(), !close);
}

void tst_HungMount::startThatNeverAnswersTimesOut()
{
    const QString point = tree->path() + "/mnt";
    if (!mount(point, true))
        QSKIP("this machine does not allow a FUSE mount here");
    TForm1 form;
    form.UnsureCallLimit = std::chrono::milliseconds(300);
    QElapsedTimer t;
    t.start();
    search(form, point);
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(form.StatusBar1->text(), Done);
    QVERIFY(form.FoundFiles.isEmpty());
    QCOMPARE(form.Counts.Unreadable, qint64(1));
}

// A found file read again in another encoding after its share stopped
// answering: the window waits no longer than the limit, says so, and keeps
// the lines it had.
void tst_HungMount::fileReadAgainStopsAnswering()
{
    const QString root = tree->path() + u'/';
    if (!mount(root + "mnt", false))
        QSKIP("this machine does not allow a FUSE mount here");
    TForm1 form;
    // Room for a loaded machine while the file answers; a short wait once
    // it no longer does.
    form.UnsureCallLimit = std::chrono::seconds(5);
    ModalWatcher answers;
    // The file that answers alone: a read that timed out would mark the
    // whole mount as not answering.
    form.ComboBox1->setEditText(root + "mnt");
    form.LabeledEdit1.edit->setText(QStringLiteral("ok.txt"));
    form.LabeledEdit2.edit->setText(QStringLiteral("needle"));
    form.Button2Click();
    QCOMPARE(form.FoundFiles.size(), 1);
    QVERIFY(form.ReadFoundFileAs(0, PhraseMatcher::Encoding::Koi8R));
    const QStringList lines = form.FoundFiles.at(0).A();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(answers.texts, QStringList());
    // Its reads never answer from now on, as the stuck file's never do.
    form.FoundFiles[0].F = root + "mnt/stuck-read.txt";
    form.UnsureCallLimit = std::chrono::milliseconds(300);
    QElapsedTimer t;
    t.start();
    QVERIFY(!form.ReadFoundFileAs(0, PhraseMatcher::Encoding::Utf8));
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(answers.texts, QStringList{"Файл не удалось прочитать!"});
    QCOMPARE(form.FoundFiles.at(0).A(), lines);
}

QTEST_MAIN(tst_HungMount)
#include "tst_hungmount.moc"
