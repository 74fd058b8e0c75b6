/*
 * Drives the search window TForm1 end to end over a tree built in a fresh temporary folder for
 * each test. search() fills the folder box and the two edits and presses Button2; the whole search
 * runs inside that call, and the tests then read FoundFiles, the list, the memo, the status panels
 * and Counts. Timing is steered through SearchStepProbe and EnterFolderProbe: clearing
 * NextPumpTime makes the search handle window events at that step, which is where single-shot
 * timers press Stop, close the window, or change files on disk. Other cases check FoundLines
 * storage and marks, the counts text, text encodings, masks, and links, FIFOs, deep paths and
 * folders without access.
 */
#include "app/unit1.h"
#include "modalwatcher.h"
#include "openfds.h"
#include "platform/os/ansi.h"
#include "platform/os/blockreader.h"
#include "platform/os/nativename.h"
#include "platform/widgets/fixedrowdelegate.h"
#include "search/foundlines.h"
#include "testsupport.h"

#include "platform/widgets/linesview.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The status texts compared after a search: Done follows a walk that ran to its end, Stopped a
// press of Stop or a window close, Failed a thrown allocation failure or a folder gone mid-walk.
const QString Done = QStringLiteral("Готово!");
const QString Stopped = QStringLiteral("Поиск файлов остановлен пользователем!");
const QString Failed = QStringLiteral("Увы, что-то пошло не так! Не все файлы найдены!");

// Creates the parent folders first, so nested names like "sub/deeper/c.txt" need one call; a
// failing QVERIFY2 returns only from put, and the calling test goes on.
void put(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).path());
    QVERIFY2(writeBytes(name, bytes), qPrintable(name));
}

// Files in the order a depth-first walk visits them: a folder's files as
// the file system lists them, then its sub-folders in that order.
void walkOrder(const QByteArray &dir, QStringList &out)
{
    // lstat keeps links out of both lists, and entries go in the order readdir gives, so
    // expectations built here match a walk that follows the same listing rather than sorted names.
    DIR *d = ::opendir(dir.constData());
    if (!d)
        return;
    QList<QByteArray> subs;
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st;
        // An entry that vanished or cannot be examined is skipped, not counted as a file.
        if (::lstat((dir + '/' + name).constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            subs.append(name);
        else if (S_ISREG(st.st_mode))
            out.append(platform::fromNativeName(dir + '/' + name));
    }
    ::closedir(d);
    for (const QByteArray &s : subs)
        walkOrder(dir + '/' + s, out);
}

// The search handles the window's events next at its first hit, as it
// starts, or on entering a folder: what a test's timer does then happens at a known place.
void pumpAtFirstHit(TForm1 &form)
{
    // first is captured by value in a mutable lambda, so only the first Hit clears NextPumpTime; a
    // default time_point is the clock's epoch, already past, so the pump is due at once.
    form.SearchStepProbe = [&form, first = true](TForm1::SearchStep step) mutable {
        if (step == TForm1::SearchStep::Hit && std::exchange(first, false))
            form.NextPumpTime = {};
    };
}

void pumpAtStart(TForm1 &form)
{
    // The same as pumpAtFirstHit but at the first Flush, before the start folder's entries are
    // read.
    form.SearchStepProbe = [&form, first = true](TForm1::SearchStep step) mutable {
        if (step == TForm1::SearchStep::Flush && std::exchange(first, false))
            form.NextPumpTime = {};
    };
}

// No pump before: a slow machine would otherwise have one on the way there.
void pumpEntering(TForm1 &form, const QString &folder)
{
    // At the first Flush the next pump is pushed to the clock's maximum so none comes early; the
    // EnterFolderProbe then makes it due on entering the named folder, with cleanPath letting
    // "sub/" and "sub" compare equal.
    form.SearchStepProbe = [&form, first = true](TForm1::SearchStep step) mutable {
        if (step == TForm1::SearchStep::Flush && std::exchange(first, false))
            form.NextPumpTime = std::chrono::steady_clock::time_point::max();
    };
    form.EnterFolderProbe = [&form, folder](const QString &name) {
        if (QDir::cleanPath(name) == QDir::cleanPath(folder))
            form.NextPumpTime = {};
    };
}

} // namespace

// Each slot gets a fresh tree from init; fx lives for the whole run and holds the history file
// that threeMatchingLines reads.
class tst_Search : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void nothingToFind_data();
    void nothingToFind();
    void letterCase_data();
    void letterCase();
    void threeMatchingLines();
    void sameFindingsInRunsOrAlone();
    void walkOrderIsDepthFirst();
    void hiddenSubFolderSearched();
    void stopDuringSearch();
    void closeDuringSearch();
    void stopInsideBigFile();
    void answersDuringMillionLines();
    void keptLinesMeasuredWithoutDecoding();
    void longLineTakenOverNotCopied();
    void hugeLineShownWhole_data();
    void hugeLineShownWhole();
    void lineNumbersOfFoundLines();
    void marksByTheSearchCaseRule_data();
    void marksByTheSearchCaseRule();
    void listShowsRowsDuringSearch_data();
    void listShowsRowsDuringSearch();
    void inaccessibleStartFolder();
    void inaccessibleSubFoldersSilenced();
    void unreadableFileHasNoLines();
    void specialFilesNeverOpened();
    void undecodableNames();
    void deepTreeWithFewDescriptors();
    void veryDeepTree();
    void statusShowsFolderBeingWalked();
    void folderSwappedBeforeEntering_data();
    void folderSwappedBeforeEntering();
    void pathLongerThanPathMax();
    void pseudoFileSystemsNotEntered();
    void folderRemovedDuringWalk();
    void bindMountOfAncestorSearchedOnce();
    void fileClickShowsLinesOnce();
    void lineBreakInFileName_data();
    void lineBreakInFileName();
    void outOfMemory_data();
    void outOfMemory();
    void textEncodings_data();
    void textEncodings();
    void recognitionIsASetting();
    void severalMasks_data();
    void severalMasks();
    void countsText_data();
    void countsText();
    void countsAfterSearch();
    void countsUnreadableFile();
    void filesChangedWhileRunsAreInFlight_data();
    void filesChangedWhileRunsAreInFlight();

private:
    std::unique_ptr<LumvarFixture> fx;
    // Replaced in init before each test and taken down in cleanup, so no test sees another's
    // files.
    std::unique_ptr<QTemporaryDir> tree;
    // Several tests chdir into the tree to build paths too long to name at once; cleanup returns
    // here before removing the tree.
    QString savedCwd;
    // Ends in a slash so file names can be appended directly, as in root() + "a.txt".
    QString root() const { return tree->path() + u'/'; }
    // Sets folder, mask and phrase, then runs the button's handler; the search has finished when
    // this returns.
    void search(TForm1 &form, const QString &dir, const QString &mask, const QString &phrase)
    {
        form.ComboBox1->setEditText(dir);
        form.LabeledEdit1.edit->setText(mask);
        form.LabeledEdit2.edit->setText(phrase);
        form.Button2Click();
    }
    // The F of each found entry, in FoundFiles order, for comparing against expected paths.
    static QStringList names(const TForm1 &form)
    {
        QStringList out;
        for (const TFileInfo &f : form.FoundFiles)
            out.append(f.F);
        return out;
    }
    // The row texts of the file list, compared with names() to check the list shows exactly what
    // FoundFiles holds.
    static QStringList listed(const TForm1 &form)
    {
        QStringList out;
        for (int i = 0; i < form.ListBox1->count(); ++i)
            out.append(form.ListBox1->item(i)->text());
        return out;
    }
};

void tst_Search::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
}

void tst_Search::init()
{
    // Saved here because the deep-tree tests change the working folder and may fail before
    // changing it back.
    savedCwd = QDir::currentPath();
    tree = std::make_unique<QTemporaryDir>();
}

void tst_Search::cleanup()
{
    QDir::setCurrent(savedCwd);
    // Folders without access, names that are not UTF-8 and paths too long
    // for one call are more than QTemporaryDir can take down.
    if (tree) {
        // chmod -R u+rwx restores the owner's rights so rm can enter folders left without access;
        // a nonzero exit only warns, so one failed removal does not fail the test.
        const QByteArray p = QFile::encodeName(tree->path());
        if (::system(("chmod -R u+rwx '" + p + "' 2>/dev/null; rm -rf '" + p + "'").constData()) != 0)
            qWarning("could not remove %s", p.constData());
    }
    // Reset after the shell removal, so QTemporaryDir's own cleanup finds the folder already gone.
    tree.reset();
}

void tst_Search::nothingToFind_data()
{
    // Rows where the search may find nothing: an empty phrase, an empty mask, and a phrase with no
    // Windows-1251 form.
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("empty phrase") << "*"
                                  << "";
    QTest::newRow("empty mask") << ""
                                << "word";
    QTest::newRow("phrase without Windows-1251 form") << "*" << QStringLiteral("日本");
}

void tst_Search::nothingToFind()
{
    QFETCH(QString, mask);
    QFETCH(QString, phrase);
    // A file in the start folder and one in a sub-folder, each holding the word, so a search that
    // went ahead would find them.
    put(root() + "a.txt", "word\r\n");
    put(root() + "sub/b.txt", "word\r\n");
    TForm1 form;
    search(form, root(), mask, phrase);
    QVERIFY(form.FoundFiles.isEmpty());
    QCOMPARE(form.ListBox1->count(), 0);
    QCOMPARE(form.Memo1->toPlainText(), QString());
    QCOMPARE(form.StatusBar1->text(), Done);
    QCOMPARE(form.Button2->text(), QStringLiteral("Поиск"));
    // SearchState back at 0 and the button text restored show the search ended rather than being
    // left running.
    QCOMPARE(form.SearchState, 0);
}

void tst_Search::letterCase_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("line");
    QTest::newRow("Cyrillic capitals find small") << QStringLiteral("ПРИВЕТ") << QStringLiteral("ну, привет мир");
    QTest::newRow("Cyrillic small find capitals") << QStringLiteral("ёлка") << QStringLiteral("ЁЛКА в лесу");
    QTest::newRow("Latin mixed") << QStringLiteral("HeLLo") << QStringLiteral("say hello!");
    // Ukrainian and Belarusian letters whose case pairs sit outside the main Cyrillic run in
    // Windows-1251.
    QTest::newRow("Ukrainian and Belarusian") << QStringLiteral("ЇЖАК ЎСЁ Ґ") << QStringLiteral("їжак ўсё ґ");
}

void tst_Search::letterCase()
{
    QFETCH(QString, phrase);
    QFETCH(QString, line);
    // The matching line is stored in Windows-1251 after a non-matching one; the mask "*.TXT" is
    // upper case, and the search is expected to find "f.txt" with it all the same.
    put(root() + "f.txt", "other\r\n" + platform::ansi::encode(line) + "\r\n");
    TForm1 form;
    search(form, tree->path(), "*.TXT", phrase);
    QCOMPARE(names(form), QStringList{root() + "f.txt"});
    QCOMPARE(form.FoundFiles.at(0).A(), QStringList{line});
}

void tst_Search::threeMatchingLines()
{
    // Lines end in CRLF, LF, CR and CRLF in turn, so each break kind separates a hit; "nothing"
    // and "last" must not be kept.
    put(root() + "a/three.txt", "one Word\r\nnothing\nWORD two\rthree word\r\nlast\r\n");
    put(root() + "a/one.txt", "xx word\r\n");
    TForm1 form;
    search(form, root() + "a", "*", "word");
    QCOMPARE(form.StatusBar1->text(), Done);
    // The memo after a search lists, for each file in found order, its name, its lines, then a
    // blank line, joined by LF.
    QStringList memo;
    QStringList files;
    for (const TFileInfo &f : form.FoundFiles) {
        files.append(f.F);
        memo.append(f.F);
        memo.append(f.A());
        memo.append(QString());
    }
    QCOMPARE(listed(form), files);
    QCOMPARE(form.Memo1->toPlainText(), memo.join(u'\n'));
    const int three = int(files.indexOf(root() + "a/three.txt"));
    QVERIFY(three >= 0);
    QCOMPARE(form.FoundFiles.at(three).A(), (QStringList{"one Word", "WORD two", "three word"}));

    // Clicking a file shows only its lines.
    form.ListBox1->setCurrentRow(three);
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("one Word\nWORD two\nthree word"));

    // The history file now records the search.
    const QByteArray history = readBytes(fx->path(QStringLiteral("Список папок.ini")));
    QVERIFY(history.startsWith("*\r\nword\r\n" + QFile::encodeName(root()) + "a/\r\n"));
}

// A folder of more files than one run holds, beside files whose hits lie
// past the first block, across it or after a zero byte, a link, a FIFO and
// a file a writer holds for a moment: the same files and lines in the same
// order whether files are read in runs or each on its own, and nothing left
// open.
void tst_Search::sameFindingsInRunsOrAlone()
{
    const QString many = root() + "many/";
    // Files whose number is a multiple of 3 hold a hit: 0, 3 up to 39 gives 14 files, and big,
    // span, zero, target, link and held add 6, the 14 + 6 checked below.
    for (int i = 0; i < 40; ++i) {
        const QString name = many + QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        put(name, i % 3 == 0 ? "line " + QByteArray::number(i) + "\nHit " + QByteArray::number(i) + "\n" : "nothing\n");
    }
    // The bytes "\nhit 7\n\n" go in at offset 70000, so the line "hit 7" runs from 70001 to 70005,
    // deep in the file.
    QByteArray big(100000, 'x');
    big.replace(70000, 8, "\nhit 7\n\n");
    put(root() + "big.txt", big);
    QByteArray span(70000, 'y');
    // "\nab hit\n" at offset 61436 puts the line "ab hit" on offsets 61437 to 61442.
    span.replace(61436, 8, "\nab hit\n");
    put(root() + "span.txt", span);
    // The explicit length 22 keeps the zero byte and the text after it; "hit after" follows the
    // zero and is expected never to be found.
    put(root() + "zero.txt", QByteArray("hit before\n\0hit after\n", 22));
    put(root() + "target.txt", "linked hit\n");
    // The link is relative to its own folder, so it reaches target.txt only if resolved from
    // there; both the link and its target are counted.
    QVERIFY(::symlink("target.txt", QFile::encodeName(root() + "link.txt").constData()) == 0);
    // A FIFO with no writer: a reader opened the blocking way would wait for ever, and it holds no
    // hit.
    QVERIFY(::mkfifo(QFile::encodeName(root() + "fifo").constData(), 0644) == 0);
    put(root() + "held.txt", "held hit\n");

    QStringList results[2];
    for (const bool inRuns : {true, false}) {
        TForm1 form;
        form.ReadFilesInRuns = inRuns;
        // Descriptors are counted before and after, with the writer opened after the first count
        // and closed before the second, so any descriptor the search leaves open shows as a
        // difference.
        const int fdsBefore = openFds();
        // Held locked by a writer all along: read all the same.
        const int writer = ::open(QFile::encodeName(root() + "held.txt").constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(writer >= 0 && ::flock(writer, LOCK_EX) == 0);
        search(form, tree->path(), "*", "hit");
        ::close(writer);
        QCOMPARE(form.StatusBar1->text(), Done);
        QCOMPARE(openFds(), fdsBefore);
        QStringList &out = results[inRuns ? 0 : 1];
        QStringList lines;
        for (const TFileInfo &f : form.FoundFiles) {
            out.append(f.F);
            out.append(f.A());
            lines.append(f.A());
        }
        QCOMPARE(form.FoundFiles.size(), 14 + 6);
        for (const char *line : {"hit 7", "ab hit", "hit before", "linked hit", "held hit", "Hit 0", "Hit 39"})
            QVERIFY2(lines.contains(QString::fromLatin1(line)), line);
        QVERIFY(!lines.contains(QStringLiteral("hit after")));
        QCOMPARE(lines.size(), 14 + 6);
    }
    // Both modes must agree on files, lines and their order, not only on sets.
    QCOMPARE(results[0], results[1]);
}

void tst_Search::walkOrderIsDepthFirst()
{
    // x.dat matches no mask and is dropped from want below; the expected order comes from
    // walkOrder over the same tree, not from sorted names.
    for (const char *name : {"z.txt", "a.txt", "m/1.txt", "m/n/2.txt", "m/n/o/3.txt", "b/4.txt", "b/5.txt", "m/6.txt",
                             "c/d/e/7.txt", "x.dat"})
        put(root() + name, "hit\r\n");
    QStringList want;
    walkOrder(QFile::encodeName(tree->path()), want);
    want.removeIf([](const QString &n) { return !n.endsWith(".txt"); });
    TForm1 form;
    search(form, tree->path(), "*.txt", "HIT");
    QCOMPARE(names(form), want);
    QCOMPARE(form.FoundFiles.size(), 9);
    QCOMPARE(form.StatusBar1->text(), Done);
}

void tst_Search::hiddenSubFolderSearched()
{
    // Both the folder and its sub-folder start with a dot, and the file is still expected to be
    // found.
    put(root() + ".hidden/.inner/secret.txt", "needle\n");
    TForm1 form;
    search(form, root(), "*", "needle");
    QCOMPARE(names(form), QStringList{root() + ".hidden/.inner/secret.txt"});
}

void tst_Search::stopDuringSearch()
{
    // 400 files in 20 sub-folders and one in the start folder; files of a folder are read before
    // its sub-folders, so the first hit is top.txt.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            put(root() + QString("d%1/f%2.txt").arg(i).arg(j), "find me\r\n");
    put(root() + "top.txt", "find me\r\n");
    TForm1 form;
    form.show();
    // The first hit, in the start folder, brings the next pump on: the
    // sub-folders are never searched.
    pumpAtFirstHit(form);
    bool pressed = false;
    // Fires at the pump that the first hit brings on, while the search is still running and the
    // button reads the text for stopping.
    QTimer::singleShot(0, &form, [&] {
        QCOMPARE(form.Button2->text(), QStringLiteral("Стоп"));
        pressed = true;
        // A nested press of the same button.
        form.Button2->click();
    });
    search(form, root(), "*", "find");
    QVERIFY(pressed);
    QCOMPARE(form.StatusBar1->text(), Stopped);
    QCOMPARE(form.Button2->text(), QStringLiteral("Поиск"));
    QCOMPARE(form.SearchState, 0);
    // At most top.txt is listed: the stop lands before any sub-folder is entered.
    QVERIFY(form.FoundFiles.size() <= 1);
    // What was found stays listed and clickable.
    QCOMPARE(listed(form), names(form));
    if (!form.FoundFiles.isEmpty()) {
        form.ListBox1->setCurrentRow(0);
        QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("find me"));
    }
}

void tst_Search::closeDuringSearch()
{
    for (int i = 0; i < 20; ++i)
        put(root() + QString("d%1/f.txt").arg(i), "find me\r\n");
    TForm1 form;
    form.show();
    // The window must be shown and exposed, since close() is what ends this search.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Before the start folder's entries.
    pumpAtStart(form);
    bool closed = false;
    // close() during the search must be accepted, hide the window and end the search as stopped
    // with nothing found.
    QTimer::singleShot(0, &form, [&] { closed = form.close(); });
    search(form, root(), "*", "find");
    QVERIFY(closed);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.StatusBar1->text(), Stopped);
    QCOMPARE(form.SearchState, 0);
    QVERIFY(form.FoundFiles.isEmpty());
}

void tst_Search::stopInsideBigFile()
{
    // Every line matches: read whole, the file would give them all.
    constexpr int Lines = 200'000;
    QByteArray big;
    for (int i = 0; i < Lines; ++i)
        big += "hit number " + QByteArray::number(i) + "\r\n";
    put(root() + "big.txt", big);
    put(root() + "sub/after.txt", "hit\n");
    TForm1 form;
    int hits = 0;
    form.SearchStepProbe = [&](TForm1::SearchStep s) {
        // Acts only on the 1000th hit, so the stop lands inside big.txt and sub/after.txt is never
        // reached.
        if (s != TForm1::SearchStep::Hit || ++hits != 1000)
            return;
        // The stop button is pressed; the next pump comes with this line.
        QTimer::singleShot(0, &form, [&] { form.Button2->click(); });
        // Makes the pump due at this very hit, so the queued click runs before the next line is
        // read.
        form.NextPumpTime = {};
    };
    search(form, root(), "*", "HIT");
    // Cleared so the second search below runs without scheduled stops.
    form.SearchStepProbe = nullptr;
    QCOMPARE(form.StatusBar1->text(), Stopped);
    QCOMPARE(form.Button2->text(), QStringLiteral("Поиск"));
    QCOMPARE(names(form), QStringList{root() + "big.txt"});
    // Cut short where the stop came, and what was read is shown whole.
    QCOMPARE(form.FoundFiles.at(0).Count, 1000);
    const QStringList lines = form.FoundFiles.at(0).A();
    QCOMPARE(lines.first(), QStringLiteral("hit number 0"));
    QCOMPARE(lines.last(), QStringLiteral("hit number 999"));
    // One row for the file name, 1000 for its lines and one blank row.
    QCOMPARE(form.Memo1->rowCount(), 1 + 1000 + 1);
    form.ListBox1->setCurrentRow(0);
    QCOMPARE(form.Memo1->rowCount(), 1000);
    QCOMPARE(form.Memo1->rowText(999), QStringLiteral("hit number 999"));

    // The next search reads it whole.
    search(form, root(), "*", "HIT");
    QCOMPARE(form.StatusBar1->text(), Done);
    QCOMPARE(form.FoundFiles.size(), 2);
    // The second search reads both files and keeps all 200000 lines of big.txt.
    QCOMPARE(form.FoundFiles.at(names(form).indexOf(root() + "big.txt")).Count, Lines);
}

void tst_Search::answersDuringMillionLines()
{
    // A million matching lines in ten files.
    constexpr int Files = 10;
    constexpr int LinesEach = 100'000;
    for (int f = 0; f < Files; ++f) {
        QByteArray text;
        // Each line is at most 11 bytes ("hit 99999\n" is 10), so 12 per line is room enough to
        // append without reallocating.
        text.reserve(LinesEach * 12);
        for (int i = 0; i < LinesEach; ++i)
            text += "hit " + QByteArray::number(i) + '\n';
        put(root() + QString("f%1.txt").arg(f), text);
    }
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Events are handled at the first line after each pump is due: a zero
    // timer fires whenever they are. Wall times are only reported, the
    // machine may be slow; the order of events is what is checked.
    bool handled = false;
    // How many times the zero timer ran during the search; more than once shows events were
    // handled between hits.
    int handledCount = 0;
    auto last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longest{};
    QTimer ticks;
    ticks.setInterval(0);
    QObject::connect(&ticks, &QTimer::timeout, &form, [&] {
        handled = true;
        ++handledCount;
        const auto now = std::chrono::steady_clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    // due is set at each hit when the pump time had passed; at the next hit, if due was set and
    // the timer has not run since, the pump was skipped and late counts it.
    bool due = false;
    int late = 0;
    int hits = 0;
    // A click on the first file, once it is whole, shows just its lines.
    int clickedRows = -1;
    QString clickedFirst, clickedLast;
    form.SearchStepProbe = [&](TForm1::SearchStep s) {
        if (s != TForm1::SearchStep::Hit)
            return;
        ++hits;
        if (due && !handled)
            ++late;
        // Worked after the late check, so it judges the next hit: if now is past NextPumpTime, a
        // pump should run before then.
        due = std::chrono::steady_clock::now() > form.NextPumpTime;
        handled = false;
        // Once the list has two rows the first file is complete; the click is queued so it lands
        // at a pump, while the search is still going.
        if (clickedRows < 0 && form.ListBox1->count() >= 2) {
            QTimer::singleShot(0, &form, [&] {
                const QRect row = form.ListBox1->visualItemRect(form.ListBox1->item(0));
                QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {}, row.center());
                clickedRows = int(form.Memo1->rowCount());
                clickedFirst = form.Memo1->rowText(0);
                clickedLast = form.Memo1->rowText(clickedRows - 1);
            });
            // 0 marks the click as scheduled so it is queued only once; the timer sets the real
            // row count when it runs.
            clickedRows = 0;
        }
    };
    ticks.start();
    search(form, root(), "*", "hit");
    ticks.stop();
    form.SearchStepProbe = nullptr;
    QCOMPARE(form.StatusBar1->text(), Done);
    QCOMPARE(hits, Files * LinesEach);
    // No pump that came due was skipped.
    QCOMPARE(late, 0);
    QVERIFY(handledCount > 1);
    qInfo("events handled %d times; longest gap %lld ms", handledCount,
          qlonglong(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()));
    const QString first = form.FoundFiles.at(0).F;
    // The clicked file shows exactly its 100000 lines, first to last.
    QCOMPARE(clickedRows, LinesEach);
    QCOMPARE(clickedFirst, QStringLiteral("hit 0"));
    QCOMPARE(clickedLast, QStringLiteral("hit %1").arg(LinesEach - 1));
    QVERIFY(first.endsWith(u".txt"));
}

void tst_Search::keptLinesMeasuredWithoutDecoding()
{
    // What the lines panel asks of the kept lines to draw and move about:
    // the same as the whole line would give.
    FoundLines lines;
    // Windows-1251 bytes with Ё and №, stored raw, so the measures below must come from the bytes,
    // not from a decoded copy.
    const QByteArray cyrillic = platform::ansi::encode(QStringLiteral("Строка с Ёлкой и №"));
    lines.appendText(QStringLiteral("/tmp/папка/имя файла.txt"));
    lines.appendBytes("plain ascii");
    lines.appendBytes(cyrillic);
    lines.appendBytes(QByteArray());
    // A 200000-byte line with Cyrillic after it, well past the 65536-character prefix asked for
    // below.
    lines.appendBytes(QByteArray(200'000, 'x') + cyrillic);
    lines.appendText(QString());
    // Lines matched as UTF-8: two- to four-byte characters, long and short.
    const QByteArray wide = QStringLiteral("ёлка 日本 \U0001F600 x").toUtf8();
    lines.appendUtf8(wide);
    lines.appendUtf8(wide.repeated(20'000));
    // Three four-byte sequences, six UTF-16 units in all, with no other text around them.
    lines.appendUtf8(QByteArray("\xF0\x9F\x98\x80").repeated(3));
    for (qsizetype i = 0; i < lines.lineCount(); ++i) {
        const QString whole = lines.line(i);
        QCOMPARE(lines.lineLength(i), whole.size());
        // Prefixes of 0, 3 and 65536 units, and one past the end, which must give the whole line
        // just as QString::left does.
        for (qsizetype n : {qsizetype(0), qsizetype(3), qsizetype(1) << 16, whole.size() + 1})
            QCOMPARE(lines.linePrefix(i, n), whole.left(n));
    }
    QCOMPARE(lines.line(2), QStringLiteral("Строка с Ёлкой и №"));
}

// A long line handed over is kept in its own buffer, not a copy of it; the
// lines around it, and cutting the lines back across it, work as ever.
void tst_Search::longLineTakenOverNotCopied()
{
    FoundLines lines;
    lines.appendText(QStringLiteral("name"));
    // The second argument is the line's number in its file, as lineNumber() reports below.
    lines.appendBytes("short before", 1);
    QByteArray longLine(3 << 20, 'x');
    longLine.replace(0, 3, "hit");
    const QByteArray want = longLine;
    // The data pointer is taken before the move; finding it again below shows the buffer itself is
    // kept, not a copy.
    const char *own = longLine.constData();
    lines.takeLine(std::move(longLine), false, 2);
    QByteArray shortLine = QStringLiteral("ёлка").toUtf8();
    lines.takeLine(std::move(shortLine), true, 3);
    shortLine = "overwritten";
    lines.appendBytes("after", 4);

    bool text = true;
    QCOMPARE(lines.lineBytes(2, &text).data(), own);
    QVERIFY(!text);
    QCOMPARE(lines.lineBytes(2, nullptr), QByteArrayView(want));
    QCOMPARE(lines.line(3), QStringLiteral("ёлка"));
    QCOMPARE(lines.line(4), QStringLiteral("after"));
    QCOMPARE(lines.lineNumber(2), 2);
    QCOMPARE(lines.lineNumber(4), 4);
    // "name" 4 + "short before" 12 + the 3 MiB line + "ёлка" in UTF-8 8 + "after" 5 bytes.
    QCOMPARE(lines.textBytes(), 4 + 12 + want.size() + 8 + 5);

    // Cut back to just after it, and at it: what follows goes to storage of
    // its own, never into the taken buffer.
    lines.truncate(3);
    QCOMPARE(lines.lineBytes(2, nullptr), QByteArrayView(want));
    lines.appendBytes("next", 5);
    QCOMPARE(lines.line(3), QStringLiteral("next"));
    // Appending "next" after the taken line leaves its buffer in place: the pointer is still the
    // original one.
    QCOMPARE(lines.lineBytes(2, nullptr).data(), own);
    // Drops the taken line, so textBytes falls back to the 4 + 12 bytes of the first two.
    lines.truncate(2);
    QCOMPARE(lines.textBytes(), 4 + 12);
    lines.appendBytes("again", 6);
    QCOMPARE(lines.lineCount(), 3);
    QCOMPARE(lines.line(1), QStringLiteral("short before"));
    QCOMPARE(lines.line(2), QStringLiteral("again"));
    // A line appended after the cut takes the number given to it, here 6.
    QCOMPARE(lines.lineNumber(2), 6);
}

void tst_Search::hugeLineShownWhole_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<qint64>("number");
    QTest::newRow("the whole file") << QByteArray() << QByteArray() << qint64(1);
    QTest::newRow("ended, lines around") << QByteArray("a\r\nb\n") << QByteArray("\r\nheisenbug too\n") << qint64(3);
}

// A matching line of several MiB over many blocks, found alone or among
// other lines: kept whole, with its number.
void tst_Search::hugeLineShownWhole()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(qint64, number);
    // A 5 MiB line with "start " at its head and "HEISENBUG" in the middle, so the hit lies many
    // blocks in.
    QByteArray line(5 << 20, 'a');
    line.replace(line.size() / 2, 9, "HEISENBUG");
    line.replace(0, 6, "start ");
    put(root() + "one-line.txt", before + line + after);
    TForm1 form;
    search(form, root(), "*", "heisenbug");
    QCOMPARE(form.StatusBar1->text(), Done);
    QCOMPARE(names(form), QStringList{root() + "one-line.txt"});
    const TFileInfo &f = form.FoundFiles.at(0);
    // One kept line when the file is the huge line alone, two when "heisenbug too" follows.
    QCOMPARE(f.Count, after.isEmpty() ? 1 : 2);
    bool text = true;
    QCOMPARE(f.Lines->lineBytes(f.First, &text), QByteArrayView(line));
    QVERIFY(!text);
    QCOMPARE(f.Lines->lineNumber(f.First), number);
    if (!after.isEmpty()) {
        QCOMPARE(f.Lines->line(f.First + 1), QStringLiteral("heisenbug too"));
        QCOMPARE(f.Lines->lineNumber(f.First + 1), number + 1);
    }
    form.ListBox1->setCurrentRow(0);
    // The list panel shows the huge line from its start once the file is chosen.
    QCOMPARE(form.Memo1->rowText(0).left(16), QStringLiteral("start aaaaaaaaaa"));
}

// Counts the rows the list draws.
struct CountingDelegate : platform::FixedRowDelegate
{
    using FixedRowDelegate::FixedRowDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        // Counts every row painted, so the probe can tell whether new rows were drawn between
        // flushes.
        ++drawn;
        FixedRowDelegate::paint(p, o, i);
    }
    // Mutable because paint is const; the probe resets it to 0 after each flush.
    mutable int drawn = 0;
};

void tst_Search::listShowsRowsDuringSearch_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("minGrowths");
    // With 12 files and a pump after each, nearly every flush adds rows, so at least 10 growths
    // are required.
    QTest::newRow("short list, rows at every pump") << 12 << 10;
    // Past a thousand rows the list takes new rows less often; between
    // times it must still show the rows it has.
    QTest::newRow("long list") << 1500 << 2;
}

void tst_Search::listShowsRowsDuringSearch()
{
    QFETCH(int, files);
    QFETCH(int, minGrowths);
    for (int i = 0; i < files; ++i)
        put(root() + QString("f%1.txt").arg(i, 4, 10, QChar(u'0')), "hit\n");
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Owned by the list box; it replaces the list's delegate so painting can be counted.
    auto *rows = new CountingDelegate(14, form.ListBox1);
    form.ListBox1->setItemDelegate(rows);
    int grew = 0;
    int last = 0;
    QStringList broken;
    form.SearchStepProbe = [&](TForm1::SearchStep s) {
        if (s == TForm1::SearchStep::Hit) {
            form.NextPumpTime = {}; // a pump after every file
            return;
        }
        const int count = form.ListBox1->count();
        // Only Flush steps with rows in the list are checked.
        if (s != TForm1::SearchStep::Flush || count == 0)
            return;
        // Rows that came at the last pump were painted by it, and the
        // scroll bar stands for the rows the list holds.
        QScrollBar *bar = form.ListBox1->verticalScrollBar();
        // A failure when rows were added but none painted, or when the scroll range does not fit
        // the row count: with 1500 rows and a page of 30, maximum + pageStep must be 1500; while
        // all rows fit, maximum is 0 and the sum is the page step.
        if ((count > last && rows->drawn == 0) || bar->maximum() + bar->pageStep() != std::max(bar->pageStep(), count))
            broken.append(QString::number(count));
        // Counts flushes that brought new rows, checked against minGrowths.
        grew += count > last;
        last = count;
        rows->drawn = 0;
    };
    search(form, root(), "*", "hit");
    form.SearchStepProbe = nullptr;
    QCOMPARE(form.StatusBar1->text(), Done);
    QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("not shown with rows ") + broken.join(u',')));
    QVERIFY2(grew >= minGrowths, qPrintable(QString::number(grew)));
    QCOMPARE(form.ListBox1->count(), files);
    QCOMPARE(listed(form), names(form));
}

void tst_Search::inaccessibleStartFolder()
{
    TForm1 form;
    ModalWatcher answers;
    const QString missing = root() + "missing";
    // The start folder does not exist; the search still ends with the Done text.
    search(form, missing, "*", "x");
    QCOMPARE(form.StatusBar1->text(), Done);
    QVERIFY(form.FoundFiles.isEmpty());
    // Exactly one text recorded by ModalWatcher, naming the folder with a trailing slash.
    QCOMPARE(answers.texts.size(), 1);
    QVERIFY2(answers.texts.at(0).contains(QStringLiteral("Нет доступа к папке \"%1/\"!").arg(missing)),
             qPrintable(answers.texts.at(0)));
}

void tst_Search::inaccessibleSubFoldersSilenced()
{
    // Skipped as root, since root can enter folders without access and the case would not arise.
    if (::geteuid() == 0)
        QSKIP("root enters every folder: run as an ordinary user to check folders without access");
    put(root() + "a.txt", "hit\n");
    put(root() + "locked1/b.txt", "hit\n");
    put(root() + "locked2/c.txt", "hit\n");
    put(root() + "open/d.txt", "hit\n");
    QVERIFY(::chmod(QFile::encodeName(root() + "locked1").constData(), 0) == 0);
    QVERIFY(::chmod(QFile::encodeName(root() + "locked2").constData(), 0) == 0);
    TForm1 form;
    {
        // With the watcher built with true, two folders without access give one recorded text;
        // built with false below, each gives its own.
        ModalWatcher answers(true);
        search(form, root(), "*", "hit");
        QCOMPARE(form.StatusBar1->text(), Done);
        QCOMPARE(form.FoundFiles.size(), 2);
        QCOMPARE(answers.texts.size(), 1);
    }
    ModalWatcher again(false);
    search(form, root(), "*", "hit");
    QCOMPARE(again.texts.size(), 2);
}

void tst_Search::unreadableFileHasNoLines()
{
    if (::geteuid() == 0)
        QSKIP("root reads every file: run as an ordinary user to check a file without access");
    put(root() + "a.txt", "hit\n");
    put(root() + "b.txt", "hit\n");
    // Mode 0 on a.txt only: it must be left out without other effects, while b.txt is found.
    QVERIFY(::chmod(QFile::encodeName(root() + "a.txt").constData(), 0) == 0);
    TForm1 form;
    search(form, root(), "*", "hit");
    QCOMPARE(names(form), QStringList{root() + "b.txt"});
    QCOMPARE(form.StatusBar1->text(), Done);
}

void tst_Search::specialFilesNeverOpened()
{
    put(root() + "real.txt", "hit\n");
    put(root() + "sub/deeper.txt", "hit\n");
    const QByteArray r = QFile::encodeName(root());
    // Besides the FIFO, links to it, to /dev/zero and to /dev/tty all end in the .txt mask, so
    // only the file type keeps them from being read.
    QVERIFY(::mkfifo((r + "fifo.txt").constData(), 0644) == 0);
    QVERIFY(::symlink((r + "fifo.txt").constData(), (r + "link-to-fifo.txt").constData()) == 0);
    QVERIFY(::symlink("/dev/zero", (r + "zero.txt").constData()) == 0);
    QVERIFY(::symlink("/dev/tty", (r + "tty.txt").constData()) == 0);
    QVERIFY(::symlink("real.txt", (r + "link.txt").constData()) == 0);
    // Links to "." and ".." inside sub: followed, they would walk sub and the start folder again
    // and list files twice.
    QVERIFY(::symlink(".", (r + "sub/loop").constData()) == 0);
    QVERIFY(::symlink("..", (r + "sub/up").constData()) == 0);
    QVERIFY(::symlink("nowhere", (r + "dangling.txt").constData()) == 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(sock >= 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray sockName = r + "socket.txt";
    // The socket is bound only when the path fits sun_path with room for the zero byte the zeroed
    // addr leaves at its end; a longer tree path skips it.
    if (sockName.size() < qsizetype(sizeof addr.sun_path)) {
        std::memcpy(addr.sun_path, sockName.constData(), size_t(sockName.size()));
        QVERIFY(::bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
    }

    TForm1 form;
    ModalWatcher answers;
    search(form, root(), "*", "hit");
    ::close(sock);
    // None of these special entries may bring up a message.
    QVERIFY(answers.texts.isEmpty());
    QCOMPARE(form.StatusBar1->text(), Done);
    QStringList got = names(form);
    got.sort();
    QCOMPARE(got, (QStringList{root() + "link.txt", root() + "real.txt", root() + "sub/deeper.txt"}));
}

void tst_Search::undecodableNames()
{
    const QByteArray r = QFile::encodeName(root());
    // 0xE9 is not valid UTF-8 on its own, so folder and file names cannot be decoded.
    QVERIFY(::mkdir((r + "caf\xe9").constData(), 0755) == 0);
    // Made with the bytes themselves: Qt's file names would not keep them.
    const int fd = ::open((r + "caf\xe9/r\xe9sum\xe9.txt").constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "hit\n", 4), ssize_t(4));
    ::close(fd);
    TForm1 form;
    ModalWatcher answers;
    search(form, root(), "*", "hit");
    QCOMPARE(form.StatusBar1->text(), Done);
    QVERIFY(answers.texts.isEmpty());
    QCOMPARE(form.FoundFiles.size(), 1);
    // F must convert back to the exact bytes on disk, so the file can be opened again.
    QCOMPARE(platform::toNativeName(form.FoundFiles.at(0).F), r + "caf\xe9/r\xe9sum\xe9.txt");
    // Shown readably, not as escapes.
    QCOMPARE(form.ListBox1->item(0)->text(), root() + QStringLiteral("caf\uFFFD/r\uFFFDsum\uFFFD.txt"));
}

void tst_Search::deepTreeWithFewDescriptors()
{
    QString path = root();
    // 300 levels alternating "a/" and "b/", deeper than 128 descriptors could hold one open per
    // level.
    for (int i = 0; i < 300; ++i)
        path += (i % 2 ? "b/" : "a/");
    put(path + "bottom.txt", "hit\n");
    put(root() + "a/b/a/side.txt", "hit\n");
    rlimit saved;
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
    rlimit low = saved;
    // Only the soft limit is lowered, and it is restored right after the search so a failed check
    // cannot leave it low.
    low.rlim_cur = 128;
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
    TForm1 form;
    search(form, root(), "*", "hit");
    ::setrlimit(RLIMIT_NOFILE, &saved);
    QCOMPARE(form.StatusBar1->text(), Done);
    // side.txt sits in a/b/a, whose files are read before its sub-folder, so it comes before
    // bottom.txt.
    QCOMPARE(names(form), (QStringList{root() + "a/b/a/side.txt", path + "bottom.txt"}));
}

void tst_Search::veryDeepTree()
{
    // 2,000 levels of 10-byte names, made by relative steps: far beyond
    // what one path can name, and with few descriptors to spare.
    const QByteArray part(10, 'd');
    QVERIFY(QDir::setCurrent(root()));
    for (int i = 0; i < 2000; ++i) {
        QVERIFY(::mkdir(part.constData(), 0755) == 0);
        QVERIFY(::chdir(part.constData()) == 0);
        // After 1000 chdirs, so middle.txt lies under 1000 levels and bottom.txt under 2000.
        if (i == 999)
            QVERIFY(writeBytes(QStringLiteral("middle.txt"), "hit half way\n"));
    }
    QVERIFY(writeBytes(QStringLiteral("bottom.txt"), "hit at the bottom\n"));
    QVERIFY(QDir::setCurrent(savedCwd));
    QString level;
    // 1000 parts of 11 characters, one level's worth of path for the expected names.
    for (int i = 0; i < 1000; ++i)
        level += QString::fromLatin1(part) + u'/';
    rlimit saved;
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
    rlimit low = saved;
    low.rlim_cur = 128;
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
    TForm1 form;
    ModalWatcher answers;
    search(form, root(), "*", "hit");
    ::setrlimit(RLIMIT_NOFILE, &saved);
    QVERIFY(answers.texts.isEmpty());
    QCOMPARE(form.StatusBar1->text(), Done);
    // At 11 characters a level, bottom.txt's path is over 22000 characters, so the walk must reach
    // it by relative steps.
    QCOMPARE(names(form), (QStringList{root() + level + "middle.txt", root() + level + level + "bottom.txt"}));
    QCOMPARE(form.FoundFiles.at(1).A(), QStringList{"hit at the bottom"});
    // Back where it started.
    QCOMPARE(QDir::currentPath() + u'/', root());
}

void tst_Search::statusShowsFolderBeingWalked()
{
    put(root() + "a.txt", "hit\n");
    put(root() + "sub/deeper/b.txt", "hit\n");
    TForm1 form;
    // The first pump comes on entering sub.
    pumpEntering(form, root() + "sub");
    QString shown;
    QTimer::singleShot(0, &form, [&] { shown = form.StatusBar1->text(); });
    search(form, root(), "*", "hit");
    // The status shows the folder being entered, with a trailing slash.
    QCOMPARE(shown, root() + "sub/");
    QCOMPARE(form.StatusBar1->text(), Done);
    QCOMPARE(form.FoundFiles.size(), 2);
}

void tst_Search::folderSwappedBeforeEntering_data()
{
    QTest::addColumn<bool>("link");
    QTest::newRow("link to a folder outside") << true;
    QTest::newRow("folder moved in from outside") << false;
}

void tst_Search::folderSwappedBeforeEntering()
{
    QFETCH(bool, link);
    put(root() + "tree/a.txt", "hit\n");
    put(root() + "tree/sub/in.txt", "hit\n");
    put(root() + "tree/sub2/in2.txt", "hit\n");
    put(root() + "outside/secret.txt", "hit\n");
    const QByteArray r = QFile::encodeName(root());
    TForm1 form;
    ModalWatcher answers;
    int swaps = 0;
    // Listed as a folder, then swapped just before the walk enters it.
    form.EnterFolderProbe = [&](const QString &folder) {
        if (folder != root() + "tree/sub")
            return;
        ++swaps;
        QVERIFY(::rename(r + "tree/sub", r + "moved") == 0);
        if (link)
            QVERIFY(::symlink(r + "outside", r + "tree/sub") == 0);
        else
            QVERIFY(::rename(r + "outside", r + "tree/sub") == 0);
    };
    QStringList folders;
    // Records the working folder at each hit, to check each file is read in the folder that holds
    // it.
    form.SearchStepProbe = [&](TForm1::SearchStep step) {
        if (step == TForm1::SearchStep::Hit)
            folders.append(QDir::currentPath());
    };
    search(form, root() + "tree", "*", "hit");
    QCOMPARE(swaps, 1);
    QCOMPARE(form.StatusBar1->text(), Done);
    QStringList got = names(form);
    got.sort();
    // Neither in.txt from the moved folder nor secret.txt from outside may be found.
    QCOMPARE(got, (QStringList{root() + "tree/a.txt", root() + "tree/sub2/in2.txt"}));
    // The walk reads each file from the folder it names.
    for (int i = 0; i < got.size(); ++i)
        QCOMPARE(folders.at(i) + u'/', QFileInfo(form.FoundFiles.at(i).F).path() + u'/');
    // Refused as a folder that cannot be entered.
    QCOMPARE(answers.texts.size(), 1);
    // The refusal names tree/sub, with no trailing slash.
    QVERIFY2(answers.texts.at(0).contains(QStringLiteral("\"%1tree/sub\"").arg(root())),
             qPrintable(answers.texts.at(0)));
}

void tst_Search::pathLongerThanPathMax()
{
    const QString part(200, u'p');
    QString path = root();
    const QByteArray r = QFile::encodeName(root());
    QVERIFY(QDir::setCurrent(root()));
    // Each step adds 201 characters, so the loop stops after the path passes PATH_MAX + 200; all
    // characters are ASCII, so bytes and characters agree.
    while (path.size() <= PATH_MAX + 200) {
        QVERIFY(::mkdir(QFile::encodeName(part).constData(), 0755) == 0);
        QVERIFY(::chdir(QFile::encodeName(part).constData()) == 0);
        path += part + u'/';
    }
    QVERIFY(writeBytes(QStringLiteral("deep.txt"), "a hit down here\n"));
    QVERIFY(QDir::setCurrent(savedCwd));
    TForm1 form;
    search(form, root(), "*", "hit");
    QCOMPARE(form.StatusBar1->text(), Done);
    QCOMPARE(names(form), QStringList{path + "deep.txt"});
    QCOMPARE(form.FoundFiles.at(0).A(), QStringList{"a hit down here"});
    // The file's native name is longer than PATH_MAX, so the search could not have opened it by
    // one full path.
    QVERIFY(platform::toNativeName(path).size() > PATH_MAX);
}

void tst_Search::pseudoFileSystemsNotEntered()
{
    TForm1 form;
    ModalWatcher answers;
    // /dev holds devices and FIFOs (never opened) and devpts and mqueue
    // (not entered); /proc is not entered at all.
    for (const char *dir : {"/proc/", "/dev/"}) {
        // The phrase "x" hardly matters; the search must finish with Done and list nothing under
        // /dev/pts or /proc.
        search(form, QString::fromLatin1(dir), "*", "x");
        QCOMPARE(form.StatusBar1->text(), Done);
        for (const QString &f : names(form))
            QVERIFY2(!f.startsWith("/dev/pts/") && !f.startsWith("/proc/"), qPrintable(f));
    }
}

void tst_Search::folderRemovedDuringWalk()
{
    // The walk pumps in a/inner when a and everything under it goes away:
    // returning to a folder that is gone is a failure.
    put(root() + "a/inner/x/y.txt", "hit\n");
    // a/inner holds a file and a sub-folder, so the walk has more to do in a after the pump.
    put(root() + "a/inner/z.txt", "hit\n");
    TForm1 form;
    pumpEntering(form, root() + "a/inner");
    ModalWatcher answers;
    bool removed = false;
    const QString victim = root() + "a";
    // Runs at the pump on entering a/inner and removes a with all under it.
    QTimer::singleShot(0, &form, [&] { removed = QDir(victim).removeRecursively(); });
    search(form, root(), "*", "hit");
    QVERIFY(removed);
    // Going back to a removed folder ends the search with Failed and its state reset.
    QCOMPARE(form.StatusBar1->text(), Failed);
    QCOMPARE(form.SearchState, 0);
}

// A bind mount of an ancestor shows the tree again below itself: the walk
// would go round it for ever.
void tst_Search::bindMountOfAncestorSearchedOnce()
{
    put(root() + "tree/a.txt", "hit\n");
    put(root() + "tree/sub/b.txt", "hit\n");
    QVERIFY(QDir().mkpath(root() + "tree/sub/loop"));
    const QByteArray loop = QFile::encodeName(root() + "tree/sub/loop");
    // Root is checked first so an ordinary user never tries the mount; then tree is bound onto
    // tree/sub/loop.
    if (::geteuid() != 0
        || ::mount(QFile::encodeName(root() + "tree").constData(), loop, nullptr, MS_BIND, nullptr) != 0)
        QSKIP("cannot bind-mount here (needs root and mount rights)");
    TForm1 form;
    ModalWatcher answers;
    search(form, root() + "tree", "*", "hit");
    ::umount(loop);
    QCOMPARE(form.StatusBar1->text(), Done);
    QStringList got = names(form);
    got.sort();
    // Each file once: the mount's copy of the tree under loop is not walked.
    QCOMPARE(got, (QStringList{root() + "tree/a.txt", root() + "tree/sub/b.txt"}));
    QVERIFY(answers.texts.isEmpty());
}

void tst_Search::fileClickShowsLinesOnce()
{
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        put(root() + name, QByteArray("hit in ") + name + "\n");
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    search(form, root(), "*", "hit");
    QCOMPARE(form.ListBox1->count(), 3);

    // What one run of the handler does to the memo, measured on the spot.
    QSignalSpy memo(form.Memo1, &platform::LinesView::textChanged);
    // Making row 0 current first, so the direct handler call below starts from the same state a
    // click does.
    form.ListBox1->setCurrentRow(0);
    memo.clear();
    form.ListBox1Click();
    // How many times the memo changes in one run of the handler; clicks and keys must cause
    // exactly this many, not a double run.
    const qsizetype once = memo.count();
    QVERIFY(once > 0);

    auto click = [&](int row) {
        memo.clear();
        const QRect r = form.ListBox1->visualItemRect(form.ListBox1->item(row));
        QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {}, r.center());
    };
    click(1);
    QCOMPARE(form.ListBox1->currentRow(), 1);
    QCOMPARE(memo.count(), once);
    QCOMPARE(form.Memo1->toPlainText(), form.FoundFiles.at(1).A().join(u'\n'));

    // A click on the row already current shows its lines again, once.
    form.Memo1->setPlainText(QStringLiteral("typed over"));
    click(1);
    QCOMPARE(memo.count(), once);
    QCOMPARE(form.Memo1->toPlainText(), form.FoundFiles.at(1).A().join(u'\n'));

    memo.clear();
    form.ListBox1->setFocus();
    // Moving with the keyboard shows the next file's lines once, like a click.
    QTest::keyClick(form.ListBox1, Qt::Key_Down);
    QCOMPARE(form.ListBox1->currentRow(), 2);
    QCOMPARE(memo.count(), once);
    QCOMPARE(form.Memo1->toPlainText(), form.FoundFiles.at(2).A().join(u'\n'));
}

void tst_Search::lineBreakInFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // Breaks in names are shown with Unicode control pictures: LF as U+240A, CR as U+240D, the
    // line separator U+2028 as U+2424.
    QTest::newRow("LF") << QStringLiteral("x\nhit.txt") << QStringLiteral("x\u240Ahit.txt");
    QTest::newRow("CR LF") << QStringLiteral("x\r\nhit.txt") << QStringLiteral("x\u240D\u240Ahit.txt");
    QTest::newRow("line separator") << QStringLiteral("x\u2028hit.txt") << QStringLiteral("x\u2424hit.txt");
    QTest::newRow("folder with LF") << QStringLiteral("d\nhit/f.txt") << QStringLiteral("d\u240Ahit/f.txt");
}

void tst_Search::lineBreakInFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    // The name's second line spells a matching line: it must not pass for one.
    put(root() + name, "the hit\n");
    put(root() + "z.txt", "a hit\n");
    TForm1 form;
    search(form, root(), "*", "hit");
    QCOMPARE(form.StatusBar1->text(), Done);
    QCOMPARE(form.FoundFiles.size(), 2);
    const int row = int(names(form).indexOf(root() + name));
    QVERIFY(row >= 0);
    QCOMPARE(form.ListBox1->item(row)->text(), root() + shown);
    const QStringList memo = form.Memo1->toPlainText().split(u'\n');
    // Two files of one line each give six memo rows: name, line, blank, twice; the order of the
    // two files is not fixed.
    QCOMPARE(memo.size(), 6);
    const int at = int(memo.indexOf(root() + shown));
    QVERIFY2(at == 0 || at == 3, qPrintable(form.Memo1->toPlainText()));
    QCOMPARE(memo.at(at + 1), QStringLiteral("the hit"));
    QCOMPARE(memo.at(at + 2), QString());
}

void tst_Search::outOfMemory_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("failAt");
    QTest::addColumn<int>("kept");
    // Stored as int, since the data column is int.
    const int hit = int(TForm1::SearchStep::Hit);
    const int final = int(TForm1::SearchStep::FinalFlush);
    // failAt: the call of that step that throws, 0 for every call.
    QTest::newRow("final flush, once") << final << 1 << 3;
    // Hits listed on entering a folder stay; whether the last one was too
    // depends on the clock.
    QTest::newRow("final flush, every time") << final << 0 << -1;
    // The third hit throws, so the two hits before it stay listed.
    QTest::newRow("third hit in the walk") << hit << 3 << 2;
    QTest::newRow("first hit in the walk") << hit << 1 << 0;
    // Every flush throws, so no file is listed.
    QTest::newRow("every flush") << int(TForm1::SearchStep::Flush) << 0 << 0;
}

void tst_Search::outOfMemory()
{
    QFETCH(int, step);
    QFETCH(int, failAt);
    QFETCH(int, kept);
    put(root() + "a.txt", "hit a\n");
    put(root() + "sub/b.txt", "hit b\n");
    put(root() + "sub/deeper/c.txt", "hit c\n");
    TForm1 form;
    int calls = 0;
    form.SearchStepProbe = [&](TForm1::SearchStep s) {
        // Throws std::bad_alloc from inside the search at the chosen call; failAt 0 throws at
        // every call of that step.
        if (int(s) == step && (++calls == failAt || failAt == 0))
            throw std::bad_alloc();
    };
    search(form, root(), "*", "hit");
    form.SearchStepProbe = nullptr;
    QCOMPARE(form.StatusBar1->text(), Failed);
    QCOMPARE(form.Button2->text(), QStringLiteral("Поиск"));
    QCOMPARE(form.SearchState, 0);
    // The step was reached at least once, so the failure really happened.
    QVERIFY(calls > 0);
    QCOMPARE(listed(form), names(form));
    if (kept >= 0)
        QCOMPARE(form.FoundFiles.size(), kept);
    // What is listed is whole: each file's lines show when clicked.
    for (int i = 0; i < form.ListBox1->count(); ++i) {
        form.ListBox1->setCurrentRow(i);
        QCOMPARE(form.Memo1->toPlainText(), form.FoundFiles.at(i).A().join(u'\n'));
    }
    // The next search is an ordinary one.
    search(form, root(), "*", "hit");
    QCOMPARE(form.StatusBar1->text(), Done);
    QCOMPARE(form.FoundFiles.size(), 3);
}

namespace {

QByteArray koi8r(const QString &s)
{
    // А..я in KOI8-R order; Ё and ё apart.
    const QString small = QStringLiteral("юабцдефгхийклмнопярстужвьызшэщчъ");
    QByteArray out;
    for (QChar c : s) {
        // Ё and ё have codes of their own outside the run; small letters go to 0xC0 plus their
        // place in the string, capitals to 0xE0 plus it: 'а' at place 1 gives 0xC1, 'А' gives
        // 0xE1.
        if (c == u'ё')
            out.append(char(0xA3));
        else if (c == u'Ё')
            out.append(char(0xB3));
        else if (small.contains(c))
            out.append(char(0xC0 + small.indexOf(c)));
        else if (small.contains(c.toLower()))
            out.append(char(0xE0 + small.indexOf(c.toLower())));
        else
            out.append(char(c.unicode()));
    }
    return out;
}

// The sentence for 8-bit files: it uses only characters that Windows-1251 and KOI8-R both have.
const QString Sentence8 = QStringLiteral("Таблица умножения, ЁЛКА, STRASSE");
// The Unicode sentence adds ß and 日本, which no 8-bit file holds.
const QString SentenceU = QStringLiteral("Таблица умножения, ЁЛКА, straße, 日本");
// One line of mixed.txt, stored in Windows-1251; the other, in UTF-8, is MixedUtf8.
const QString Mixed1251 = QStringLiteral("таблица в Windows-1251");
const QString MixedUtf8 = QStringLiteral("ТАБЛИЦА и ёлка в UTF-8");

} // namespace

// The same sentence in every encoding the search meets, and what each
// phrase finds and shows in them.
void tst_Search::textEncodings_data()
{
    QTest::addColumn<bool>("recognise");
    QTest::addColumn<QString>("phrase");
    // Each expected hit is written "file: line" and the list sorted, so file order does not
    // matter.
    QTest::addColumn<QStringList>("hits"); // "file: line", sorted
    const QString bom = QStringLiteral("utf8-bom.txt: ");
    const QStringList unicodeFiles = {bom + SentenceU, QStringLiteral("utf16be.txt: ") + SentenceU,
                                      QStringLiteral("utf16le.txt: ") + SentenceU,
                                      QStringLiteral("utf8.txt: ") + SentenceU};
    auto with = [](QStringList l, const QStringList &more) {
        l += more;
        l.sort();
        return l;
    };
    const QStringList table =
        with(unicodeFiles, {QStringLiteral("cp1251.txt: ") + Sentence8, QStringLiteral("koi8r.txt: ") + Sentence8,
                            QStringLiteral("mixed.txt: ") + Mixed1251, QStringLiteral("mixed.txt: ") + MixedUtf8,
                            bom + QStringLiteral("таблица \uFFFD")});
    QTest::newRow("таблица") << true << QStringLiteral("таблица") << table;
    QTest::newRow("ТАБЛИЦА") << true << QStringLiteral("ТАБЛИЦА") << table;
    const QStringList yolka =
        with(unicodeFiles, {QStringLiteral("cp1251.txt: ") + Sentence8, QStringLiteral("koi8r.txt: ") + Sentence8,
                            QStringLiteral("mixed.txt: ") + MixedUtf8});
    QTest::newRow("ёлка") << true << QStringLiteral("ёлка") << yolka;
    QTest::newRow("ЁЛКА") << true << QStringLiteral("ЁЛКА") << yolka;
    // Only the Unicode files hold ß, so only they are expected to match.
    QTest::newRow("straße, own letters only") << true << QStringLiteral("straße") << with(unicodeFiles, {});
    // Simple folding: "ß" is no "ss"; the KOI8-R file is judged KOI8-R,
    // so its Russian shows as written beside the ASCII found.
    QTest::newRow("STRASSE") << true << QStringLiteral("STRASSE")
                             << with({QStringLiteral("cp1251.txt: ") + Sentence8,
                                      QStringLiteral("koi8r.txt: ") + Sentence8},
                                     {});
    // Without recognition KOI8-R is read as Windows-1251: its ASCII is
    // found and its Russian shows garbled.
    QTest::newRow("off: KOI8-R shown as Windows-1251")
        << false << QStringLiteral("STRASSE")
        << with({QStringLiteral("cp1251.txt: ") + Sentence8,
                 QStringLiteral("koi8r.txt: ") + platform::ansi::decode(koi8r(Sentence8))},
                {});
    QTest::newRow("日本") << true << QStringLiteral("日本") << with(unicodeFiles, {});
    QTest::newRow("off: Windows-1251 alone")
        << false << QStringLiteral("таблица")
        << with({QStringLiteral("cp1251.txt: ") + Sentence8, QStringLiteral("mixed.txt: ") + Mixed1251}, {});
    QTest::newRow("off: UTF-8 shown as Windows-1251")
        << false << QStringLiteral("UTF-8")
        << QStringList{QStringLiteral("mixed.txt: ") + platform::ansi::decode(MixedUtf8.toUtf8())};
    // Without recognition the phrase has no Windows-1251 form, so nothing is found.
    QTest::newRow("off: 日本 finds nothing") << false << QStringLiteral("日本") << QStringList{};
}

void tst_Search::textEncodings()
{
    QFETCH(bool, recognise);
    QFETCH(QString, phrase);
    QFETCH(QStringList, hits);
    const QString dir = root() + "enc/";
    put(dir + "cp1251.txt", "first\r\n" + platform::ansi::encode(Sentence8) + "\r\n");
    put(dir + "utf8.txt", "first\n" + SentenceU.toUtf8() + "\n");
    // A UTF-8 BOM, the sentence, and a second line ending in the invalid byte 0xFF.
    put(dir + "utf8-bom.txt",
        "\xEF\xBB\xBF" + SentenceU.toUtf8() + "\r\n" + QStringLiteral("таблица ").toUtf8() + "\xFF\r\n");
    put(dir + "utf16le.txt", utf16Marked(QStringLiteral("first\r\n") + SentenceU + QStringLiteral("\r\n"), false));
    put(dir + "utf16be.txt", utf16Marked(QStringLiteral("first\n") + SentenceU, true));
    put(dir + "koi8r.txt", koi8r(Sentence8) + "\n");
    put(dir + "mixed.txt", platform::ansi::encode(Mixed1251) + "\r\n" + MixedUtf8.toUtf8() + "\r\n");
    // invalid.txt and binary.dat appear in no row's expected hits for any phrase.
    put(dir + "invalid.txt", QStringLiteral("таблица ёлка 日本 straße").toUtf8() + "\x80\n");
    put(dir + "binary.dat", QByteArray("\x7F"
                                       "ELF\0",
                                       5)
                                + SentenceU.toUtf8() + "\n");
    TForm1 form;
    // Set on this form only, so each row chooses whether encodings are recognised.
    form.RecogniseUnicode = recognise;
    search(form, dir, "*", phrase);
    QCOMPARE(form.StatusBar1->text(), Done);
    QStringList got;
    for (const TFileInfo &f : std::as_const(form.FoundFiles))
        for (const QString &line : f.A())
            got.append(QFileInfo(f.F).fileName() + QStringLiteral(": ") + line);
    got.sort();
    QCOMPARE(got, hits);
    // The panel shows a file's lines as they were matched.
    for (int i = 0; i < form.ListBox1->count(); ++i) {
        form.ListBox1->setCurrentRow(i);
        QCOMPARE(form.Memo1->toPlainText(), form.FoundFiles.at(i).A().join(u'\n'));
    }
}

void tst_Search::recognitionIsASetting()
{
    put(root() + "u.txt", QStringLiteral("Таблица\n").toUtf8());
    // Stored before the form is made, so the new form must read the setting at construction.
    TForm1::StoreRecogniseUnicode(false);
    {
        TForm1 form;
        QVERIFY(!form.RecogniseUnicode);
        search(form, tree->path(), "*", QStringLiteral("таблица"));
        QVERIFY(form.FoundFiles.isEmpty());
    }
    // The stored setting is left true after this test.
    TForm1::StoreRecogniseUnicode(true);
    TForm1 form;
    QVERIFY(form.RecogniseUnicode);
    search(form, tree->path(), "*", QStringLiteral("таблица"));
    QCOMPARE(names(form), QStringList{root() + "u.txt"});
}

void tst_Search::severalMasks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("found");
    // Parts are separated by ";", blanks around a part are ignored, and empty parts match nothing.
    QTest::newRow("one mask as before") << "*.txt" << QStringList{"a.txt"};
    QTest::newRow("either part, one name matching both")
        << "*.txt*;*.ini" << QStringList{"a.txt", "b.ini", "both.txt.ini"};
    QTest::newRow("blanks and an empty part") << " *.ini ; ;*.txt" << QStringList{"a.txt", "b.ini", "both.txt.ini"};
    QTest::newRow("every name in a part") << "*.ini;*" << QStringList{"a.txt", "b.ini", "both.txt.ini", "c.dat"};
    // Separators alone give no mask and no files.
    QTest::newRow("only separators") << ";" << QStringList();
}

void tst_Search::severalMasks()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, found);
    for (const char *name : {"a.txt", "b.ini", "c.dat", "both.txt.ini"})
        put(root() + name, "hit\n");
    // A folder whose name matches "*.ini" must not be listed as a file.
    QDir().mkpath(root() + "sub.ini");
    TForm1 form;
    search(form, root(), mask, "hit");
    QStringList got;
    for (const QString &f : names(form))
        got.append(QFileInfo(f).fileName());
    got.sort();
    // A file matching two parts is listed once.
    QCOMPARE(got, found);
    // Counts.Files counts files matching the mask, here exactly the found ones.
    QCOMPARE(form.Counts.Files, found.size());
    QCOMPARE(form.StatusBar1->text(), Done);
}

void tst_Search::countsText_data()
{
    QTest::addColumn<QList<qint64>>("counts");
    QTest::addColumn<QString>("text");
    // The six values go in as folders, files, found files, lines, unread files and milliseconds,
    // as the expected texts show.
    QTest::newRow("ones") << QList<qint64>{1, 1, 1, 1, 1, 0}
                          << "1 папка · 1 файл · найдено: 1 файл, 1 строка · не прочитано: 1 файл · 0,0 с";
    // Nouns take the form for 2 to 4, as in 22, and 1560 ms shows as "1,5 с": the tenth is cut,
    // not rounded.
    QTest::newRow("two to four") << QList<qint64>{2, 3, 4, 22, 0, 1560}
                                 << "2 папки · 3 файла · найдено: 4 файла, 22 строки · не прочитано: 0 файлов · 1,5 с";
    // 11 to 14 take the plural form whatever the last digit; 75000 ms shows as "1 мин 15 с".
    QTest::newRow("teens and hundreds")
        << QList<qint64>{11, 112, 5, 111, 14, 75000}
        << "11 папок · 112 файлов · найдено: 5 файлов, 111 строк · не прочитано: 14 файлов · 1 мин 15 с";
    // 21, 101 and 1021 end in 1 and take the singular; 59999 ms is cut to "59,9 с".
    QTest::newRow("twenty-one")
        << QList<qint64>{21, 101, 1021, 3, 2, 59999}
        << "21 папка · 101 файл · найдено: 1021 файл, 3 строки · не прочитано: 2 файла · 59,9 с";
}

void tst_Search::countsText()
{
    QFETCH(QList<qint64>, counts);
    QFETCH(QString, text);
    const TSearchCounts c{counts[0], counts[1], counts[2], counts[3], counts[4], counts[5]};
    QCOMPARE(c.Text(), text);
}

void tst_Search::countsAfterSearch()
{
    put(root() + "a.txt", "hit\nmiss\nhit\n");
    put(root() + "b.txt", "miss\n");
    put(root() + "skip.dat", "hit\n");
    put(root() + "one/c.txt", "HIT\n");
    put(root() + "one/two/d.txt", "miss\n");
    TForm1 form;
    search(form, root(), "*.txt", "hit");
    // The start folder, one and one/two make 3; the four .txt files 4; a.txt and one/c.txt 2
    // found; a's two lines and c's one make 3.
    QCOMPARE(form.Counts.Folders, 3);
    QCOMPARE(form.Counts.Files, 4);
    QCOMPARE(form.Counts.Found, 2);
    QCOMPARE(form.Counts.Lines, 3);
    QCOMPARE(form.Counts.Unreadable, 0);
    // The time at the end is left unchecked, since it varies from run to run.
    QVERIFY(form.StatusCounts->text().startsWith(
        QStringLiteral("3 папки · 4 файла · найдено: 2 файла, 3 строки · не прочитано: 0 файлов · ")));
    // The first panel keeps its own texts.
    QCOMPARE(form.StatusBar1->text(), Done);
    // The panels share the bar side by side.
    QCOMPARE(form.StatusBar1->geometry().right() + 1, form.StatusCounts->x());
    QCOMPARE(form.StatusCounts->geometry().right() + 1, form.width());

    // A new search counts afresh.
    search(form, root() + "one/", "*.txt", "hit");
    // Counted afresh from one/: one and one/two are 2 folders, c.txt and d.txt 2 files, c.txt 1
    // found.
    QCOMPARE(form.Counts.Folders, 2);
    QCOMPARE(form.Counts.Files, 2);
    QCOMPARE(form.Counts.Found, 1);
}

void tst_Search::countsUnreadableFile()
{
    if (::geteuid() == 0)
        QSKIP("root reads every file: run as an ordinary user to check a file without access");
    put(root() + "a.txt", "hit\n");
    put(root() + "locked/b.txt", "hit\n");
    // The folder stays open; only b.txt has mode 0, so it is counted among files and as unread.
    QVERIFY(::chmod(QFile::encodeName(root() + "locked/b.txt").constData(), 0) == 0);
    TForm1 form;
    search(form, root(), "*", "hit");
    QCOMPARE(form.Counts.Files, 2);
    QCOMPARE(form.Counts.Unreadable, 1);
    QCOMPARE(form.Counts.Found, 1);
    QVERIFY(form.StatusCounts->text().contains(QStringLiteral("не прочитано: 1 файл ·")));
}

// Files of a run change under the search after they were listed: some of
// the run in flight (first blocks already read), some of the next run
// (listed, not yet opened). Truncated, grown, replaced by a FIFO a writer
// holds open, or by a link to an endless device: the search never waits on
// them and never reads past them, every line it keeps is a whole line that
// holds the phrase, and what cannot be read counts as unread.
void tst_Search::filesChangedWhileRunsAreInFlight_data()
{
    QTest::addColumn<bool>("inRuns");
    QTest::newRow("in runs") << true;
    QTest::newRow("one by one") << false;
}

void tst_Search::filesChangedWhileRunsAreInFlight()
{
    QFETCH(bool, inRuns);
    const QString dir = root() + "run/";
    // 128 files of two lines, each with "first needle".
    for (int i = 0; i < 128; ++i)
        put(dir + QString::asprintf("f%03d.txt", i), "first needle\nsecond line\n");
    // Runs follow the folder's own order: the roles go by place in it.
    QStringList order;
    // Roles go by place in readdir order, the order the runs follow.
    walkOrder(QFile::encodeName(dir.chopped(1)), order);
    QCOMPARE(order.size(), 128);
    auto path = [&](int place) { return QFile::encodeName(order.at(place)); };
    auto name = [&](int place) { return QFileInfo(order.at(place)).fileName(); };
    // About 144 KB of filler, more than one block, so a late needle lies beyond the first read.
    const QByteArray filler = QByteArray("filler line\n").repeated(12000); // past one block
    put(order.at(10), filler + "late needle\n");
    put(order.at(80), filler + "late needle\n");
    const QByteArray fifo = QFile::encodeName(root() + "fifo");
    QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
    // Held open for writing: a reader opened the blocking way would wait.
    const int writer = ::open(fifo.constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(writer >= 0);
    TForm1 form;
    form.ReadFilesInRuns = inRuns;
    bool changed = false;
    form.SearchStepProbe = [&](TForm1::SearchStep step) {
        // std::exchange lets only the first hit make the changes.
        if (step != TForm1::SearchStep::Hit || std::exchange(changed, true))
            return;
        // In flight: the first run, its first blocks in or on the way.
        QVERIFY(::truncate(path(10).constData(), 1000) == 0);
        // Emptied after its first blocks may have been read; it is checked neither way below.
        QVERIFY(::truncate(path(20).constData(), 0) == 0);
        // Listed, not yet opened: the second run.
        QVERIFY(::truncate(path(70).constData(), 0) == 0);
        QVERIFY(::truncate(path(80).constData(), 1000) == 0);
        QFile grown(order.at(90));
        QVERIFY(grown.open(QIODevice::Append));
        // Grown after listing: the appended line must be read, giving Count 2 below.
        grown.write("third needle\n");
        grown.close();
        // The FIFO, still held by the writer, takes the place of file 100.
        QVERIFY(::rename(fifo.constData(), path(100).constData()) == 0);
        QVERIFY(::unlink(path(110).constData()) == 0);
        QVERIFY(::symlink("/dev/zero", path(110).constData()) == 0);
    };
    search(form, dir, "*", "needle");
    ::close(writer);
    QVERIFY(changed);
    QCOMPARE(form.StatusBar1->text(), Done);
    QStringList found;
    for (const TFileInfo &f : std::as_const(form.FoundFiles)) {
        found.append(QFileInfo(f.F).fileName());
        for (const QString &line : f.A())
            QVERIFY2(line.endsWith(QStringLiteral("needle")) && !line.contains(u'\n'), qPrintable(f.F + ": " + line));
    }
    for (int gone : {10, 70, 80, 100, 110})
        QVERIFY2(!found.contains(name(gone)), qPrintable(name(gone)));
    for (int kept : {0, 63, 64, 127})
        QVERIFY2(found.contains(name(kept)), qPrintable(name(kept)));
    const auto grown = std::find_if(form.FoundFiles.cbegin(), form.FoundFiles.cend(),
                                    [&](const TFileInfo &f) { return f.F == order.at(90); });
    QVERIFY(grown != form.FoundFiles.cend());
    QCOMPARE(grown->Count, 2);
    // The FIFO and the endless device.
    QCOMPARE(form.Counts.Unreadable, 2);
}

// Each found line keeps its number in its file, read in runs or alone: line
// ends of every kind, a first hit blocks into the file, a UTF-16 file. The
// panel shows them beside the lines and copies the lines alone.
void tst_Search::lineNumbersOfFoundLines()
{
    const QString dir = root() + "numbered/";
    put(dir + "endings.txt", "one Word\r\nnothing\nWORD two\rthree word\r\nlast\r\n");
    // late lines of "ab\n" come first, so the hits are lines late + 1 and late + 2 and start well
    // past the first block.
    const qint64 late = platform::TextBlockSize + 5;
    put(dir + "late.txt", QByteArray("ab\n").repeated(late) + "a word\rword\n");
    put(dir + "wide.txt", utf16Marked(QStringLiteral("x\r\nслово WORD\r\n\r\nword"), false));
    const QStringList want = {"endings.txt:1",
                              "endings.txt:3",
                              "endings.txt:4",
                              QStringLiteral("late.txt:%1").arg(late + 1),
                              QStringLiteral("late.txt:%1").arg(late + 2),
                              "wide.txt:2",
                              "wide.txt:4"};
    for (const bool inRuns : {true, false}) {
        TForm1 form;
        form.ReadFilesInRuns = inRuns;
        search(form, dir, "*", "word");
        QCOMPARE(form.StatusBar1->text(), Done);
        QStringList got;
        for (const TFileInfo &f : std::as_const(form.FoundFiles))
            for (qsizetype i = f.First; i < f.First + f.Count; ++i)
                got.append(QFileInfo(f.F).fileName() + u':' + QString::number(f.Lines->lineNumber(i)));
        got.sort();
        QCOMPARE(got, want);
        // Names and blank lines have none.
        const int endings = int(names(form).indexOf(dir + "endings.txt"));
        const TFileInfo &f = form.FoundFiles.at(endings);
        // Number 0 for the name row before the first line and for the blank row after the three
        // lines.
        QCOMPARE(f.Lines->lineNumber(f.First - 1), 0);
        QCOMPARE(f.Lines->lineNumber(f.First + 3), 0);
        form.ListBox1->setCurrentRow(endings);
        // The panel shows numbers beside the lines, but selecting all copies the lines alone.
        QVERIFY(form.Memo1->gutterWidth() > 0);
        form.Memo1->selectAll();
        QCOMPARE(form.Memo1->selectedText(), QStringLiteral("one Word\nWORD two\nthree word"));
    }
}

void tst_Search::marksByTheSearchCaseRule_data()
{
    using Marks = QList<std::pair<qsizetype, qsizetype>>;
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("line");
    QTest::addColumn<Marks>("marks");
    // Marks are start and length in UTF-16 units, case folded like the search: hits at 0, 10 and
    // 19, each 7 long.
    QTest::newRow("Windows-1251, Cyrillic")
        << QStringLiteral("Таблица") << false << QStringLiteral("ТАБЛИЦА и таблица, ТаБлИцА")
        << Marks{{0, 7}, {10, 7}, {19, 7}};
    // Ё folds to ё but not to е, so "елка" is not marked; "ЁЛКА " and "日本 " take 8 units, putting
    // the second hit at 8.
    QTest::newRow("UTF-8, Cyrillic, Ё folded")
        << QStringLiteral("ёлка") << true << QStringLiteral("ЁЛКА 日本 ёлка елка") << Marks{{0, 4}, {8, 4}};
    // The emoji takes two units and the space one, so "WORD" starts at 3.
    QTest::newRow("UTF-8 after a surrogate pair")
        << QStringLiteral("word") << true << QStringLiteral("\U0001F600 WORD") << Marks{{3, 4}};
    // Hits may touch: "word" at 6 and again at 10 in "wordword".
    QTest::newRow("Latin, one after another")
        << QStringLiteral("WORD") << false << QStringLiteral("Word, wordword; s") << Marks{{0, 4}, {6, 4}, {10, 4}};
    QTest::newRow("none") << QStringLiteral("word") << false << QStringLiteral("w o r d") << Marks{};
}

void tst_Search::marksByTheSearchCaseRule()
{
    using Marks = QList<std::pair<qsizetype, qsizetype>>;
    QFETCH(QString, phrase);
    QFETCH(bool, utf8);
    QFETCH(QString, line);
    QFETCH(Marks, marks);
    FoundLines lines;
    // The phrase is set lowered, as the search does before matching.
    lines.setPhrase(phrase.toLower());
    lines.appendText(line);
    if (utf8)
        lines.appendUtf8(line.toUtf8(), 7);
    else
        lines.appendBytes(platform::ansi::encode(line), 7);
    QCOMPARE(lines.line(1), line);
    QCOMPARE(lines.marks(1, line), marks);
    // A name is no line of a file.
    QCOMPARE(lines.marks(0, line), Marks());
}

QTEST_MAIN(tst_Search)
#include "tst_search.moc"
