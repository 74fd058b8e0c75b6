/*
 * Exercises the main window's desktop side: opening found files through QDesktopServices, the
 * found-file menu, showing a file over a private D-Bus session bus, drag data, starting an editor
 * at a clicked line, copied paths, saved results, reading a found file again in another encoding,
 * and start options. initTestCase starts its own dbus-daemon and sends file: URLs to an OpenedUrls
 * recorder, so no real program is opened. For each test, init gives a fixture and a fresh
 * temporary tree, and cleanup puts back the current folder and removes the tree. Most tests fill
 * the tree with put, run search or twoHits, and then check TForm1's FoundFiles, menus and panel.
 * Names whose bytes are not UTF-8 are made with rename on raw bytes.
 */
#include "app/commandline.h"
#include "app/unit1.h"
#include "modalwatcher.h"
#include "platform/os/codepage.h"
#include "platform/os/nativename.h"
#include "platform/widgets/desktopfiles.h"
#include "platform/widgets/linesview.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stands in for the desktop's opener: QDesktopServices hands file: URLs here.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    // Every URL handed to open, in order; init empties it for each test.
    QList<QUrl> urls;

public Q_SLOTS:
    // setUrlHandler names this slot by its text "open", so renaming it would cut off the handler.
    void open(const QUrl &url) { urls.append(url); }
};

// The first action whose text is exactly text, or nullptr when there is none.
QAction *action(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// The item texts of a menu in order, separators left out, for comparing with an expected list.
QStringList texts(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            out.append(a->text());
    return out;
}

// A file manager as the desktop offers one over D-Bus.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // The URIs of every ShowItems call, in the order they came.
    QStringList shown;

public Q_SLOTS:
    // Exported as a D-Bus method by its name; the second argument is not looked at.
    void ShowItems(const QStringList &uris, const QString &) { shown += uris; }
};

} // namespace

class tst_Desktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void openOnDoubleClickAndEnter();
    void fileMenu();
    void showInFileManagerOverDBus();
    void dragCarriesFileUrl();
    void editorAtClickedLine();
    void editorGetsNamesIntact_data();
    void editorGetsNamesIntact();
    void copiedPathKeepsBytes();
    void saveResults();
    void readAgainInEncoding_data();
    void readAgainInEncoding();
    void readAgainFails();
    void saveResultsRefusesPlantedLink_data();
    void saveResultsRefusesPlantedLink();
    void startOptions_data();
    void startOptions();
    void encodingOptions();
    void startFromFolderAndPhrase();
    void startFillsEmptyMask_data();
    void startFillsEmptyMask();

private:
    std::unique_ptr<LumvarFixture> fx;
    // Made fresh in init and taken down in cleanup with rm, because it may hold names that are not
    // UTF-8.
    std::unique_ptr<QTemporaryDir> tree;
    OpenedUrls opened;
    QProcess bus;
    // Empty when no dbus-daemon could be started; showInFileManagerOverDBus then skips.
    QString busAddress;
    QString savedCwd;
    // Ends in a slash, so file names can be appended directly.
    QString root() const { return tree->path() + u'/'; }
    // Creates the parent folders first. A failed write is recorded by QVERIFY2 with the name, but
    // it returns only from this helper, so the caller goes on.
    void put(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(name).path());
        QVERIFY2(writeBytes(name, bytes), qPrintable(name));
    }
    // Fills the folder, mask and phrase fields and runs the search through the button's handler.
    // The tests read FoundFiles right after it.
    void search(TForm1 &form, const QString &mask, const QString &phrase)
    {
        form.ComboBox1->setEditText(root());
        form.LabeledEdit1.edit->setText(mask);
        form.LabeledEdit2.edit->setText(phrase);
        form.Button2Click();
    }
    // Two files with a hit on their first line, listed in this order.
    QStringList twoHits(TForm1 &form)
    {
        // A blank and a "$(...)" in the names, so the editor and menu tests see whether a name
        // gets split or run as a command.
        put(root() + "a one.txt", "hit first\nmiss\nhit again\n");
        put(root() + "sub/b $(two).txt", "hit\n");
        search(form, "*.txt", "hit");
        QStringList names;
        // F is each found file's full path, in list order.
        for (const TFileInfo &f : form.FoundFiles)
            names.append(f.F);
        return names;
    }
};

void tst_Desktop::initTestCase()
{
    // A session bus of the test's own, where no file manager answers at
    // first: showing a file opens its folder. Without one, no bus at all.
    bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    // --print-address=1 prints the bus address on standard output; its first line is the address.
    // Both waits give up after 5 seconds.
    if (bus.waitForStarted(5000) && bus.waitForReadyRead(5000))
        busAddress = QString::fromUtf8(bus.readLine()).trimmed();
    // Set before any bus connection is made. The path that does not exist leaves the process with
    // no bus at all instead of the user's session.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            busAddress.isEmpty() ? QByteArray("unix:path=/nonexistent/quillomb-test-bus") : busAddress.toUtf8());
    // Every file: URL the form opens lands in opened instead of a real program.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
}

void tst_Desktop::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Stopped only when it did start; the wait gives it 5 seconds to end.
    if (bus.state() != QProcess::NotRunning) {
        bus.terminate();
        bus.waitForFinished(5000);
    }
}

void tst_Desktop::init()
{
    savedCwd = QDir::currentPath();
    fx = std::make_unique<LumvarFixture>();
    tree = std::make_unique<QTemporaryDir>();
    opened.urls.clear();
}

void tst_Desktop::cleanup()
{
    // The current folder is put back before the tree goes, so that a test that moved into the tree
    // is not left standing in a removed folder.
    QDir::setCurrent(savedCwd);
    // A name that is not UTF-8 is more than QTemporaryDir can take down.
    if (tree) {
        // The tree's path in the file system's bytes, in single quotes for the shell.
        const QByteArray p = QFile::encodeName(tree->path());
        if (::system(("rm -rf '" + p + "'").constData()) != 0)
            qWarning("could not remove %s", p.constData());
    }
    tree.reset();
    fx.reset();
}

void tst_Desktop::openOnDoubleClickAndEnter()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QStringList names = twoHits(form);
    QCOMPARE(names.size(), 2);

    // Row 1 is the second found file.
    const QRect second = form.ListBox1->visualItemRect(form.ListBox1->item(1));
    // As a window system delivers a double-click: a click, then the second
    // press as a double-click, then its release.
    QWidget *viewport = form.ListBox1->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, second.center());
    QMouseEvent twice(QEvent::MouseButtonDblClick, second.center(), viewport->mapToGlobal(second.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &twice);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, second.center());
    // The single click before the double-click must not open anything: exactly one URL, the second
    // file's.
    QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(names.at(1))});

    form.ListBox1->setFocus();
    form.ListBox1->setCurrentRow(0);
    // Return opens the current row, here the first file, as a second URL.
    QTest::keyClick(form.ListBox1, Qt::Key_Return);
    QCOMPARE(opened.urls.size(), 2);
    QCOMPARE(opened.urls.at(1), QUrl::fromLocalFile(names.at(0)));
    // Enter opened the file and did not start a search.
    QCOMPARE(form.FoundFiles.size(), 2);
}

void tst_Desktop::fileMenu()
{
    TForm1 form;
    const QStringList names = twoHits(form);
    // Rows outside the two found files, -1 and 2, give no menu.
    QCOMPARE(form.ListBox1Menu(-1), nullptr);
    QCOMPARE(form.ListBox1Menu(2), nullptr);
    const std::unique_ptr<QMenu> menu(form.ListBox1Menu(1));
    QCOMPARE(texts(menu.get()),
             (QStringList{"Открыть", "Открыть папку", "Копировать путь", "Копировать имя", "Кодировка"}));
    // Both test files are plain ASCII and are read as Windows-1251, whose item is checked.
    QMenu *encodings = action(menu.get(), "Кодировка")->menu();
    QVERIFY(encodings->isEnabled());
    QCOMPARE(texts(encodings), (QStringList{"Windows-1251", "KOI8-R", "CP866", "UTF-8"}));
    QVERIFY(action(encodings, "Windows-1251")->isChecked());
    {
        // Not while a search still adds to the lines.
        form.SearchState = TForm1::StateRunning;
        const std::unique_ptr<QMenu> busy(form.ListBox1Menu(1));
        QVERIFY(!action(busy.get(), "Кодировка")->isEnabled());
        QVERIFY(!form.ReadFoundFileAs(1, PhraseMatcher::Encoding::Koi8R));
        form.SearchState = TForm1::StateIdle;
    }

    // Open gives the second file's URL; Open folder gives its folder, sub, because no file manager
    // answers on the test's bus.
    action(menu.get(), "Открыть")->trigger();
    action(menu.get(), "Открыть папку")->trigger();
    QCOMPARE(opened.urls, (QList<QUrl>{QUrl::fromLocalFile(names.at(1)), QUrl::fromLocalFile(root() + "sub")}));

    action(menu.get(), "Копировать путь")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), names.at(1));
    action(menu.get(), "Копировать имя")->trigger();
    // Copy name gives the last part of the path alone, "$(two)" and all.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("b $(two).txt"));
}

void tst_Desktop::showInFileManagerOverDBus()
{
    if (busAddress.isEmpty())
        QSKIP("no dbus-daemon for a session bus of the test's own");
    // The connection's own name, so the service sits apart from the form's connection on the same
    // bus; it is dropped at the end.
    const QString name = QStringLiteral("file-manager");
    FakeFileManager fm;
    {
        // A named connection stays open after this object goes out of scope, until
        // disconnectFromBus below.
        QDBusConnection service = QDBusConnection::connectToBus(busAddress, name);
        QVERIFY(service.registerObject("/org/freedesktop/FileManager1", &fm, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService("org.freedesktop.FileManager1"));
    }
    TForm1 form;
    const QStringList names = twoHits(form);
    form.ShowFoundFileFolder(1);
    // Retried, as the D-Bus call reaches the service only once the event loop runs; the URI is
    // sent fully encoded.
    QTRY_COMPARE(fm.shown, QStringList{QUrl::fromLocalFile(names.at(1)).toString(QUrl::FullyEncoded)});
    // Shown by the file manager, the folder is not opened as well.
    QTest::qWait(50);
    QCOMPARE(opened.urls, QList<QUrl>());
    QDBusConnection::disconnectFromBus(name);
}

void tst_Desktop::dragCarriesFileUrl()
{
    // A name that is not UTF-8 reaches the other program with its bytes.
    put(root() + "plain.txt", "hit\n");
    // The second file gets a byte that is not valid UTF-8 on its own in its name, by renaming the
    // native bytes.
    put(root() + "cafe.txt", "hit\n");
    QVERIFY(::rename(QFile::encodeName(root() + "cafe.txt").constData(),
                     (QFile::encodeName(root()) + "caf\xe9.txt").constData())
            == 0);
    TForm1 form;
    search(form, "*.txt", "hit");
    QCOMPARE(form.FoundFiles.size(), 2);
    QAbstractItemModel *model = form.ListBox1->model();
    QVERIFY(model->mimeTypes().contains("text/uri-list"));
    // Only ever copied: a move would take the row out of the list.
    QCOMPARE(model->supportedDragActions(), Qt::CopyAction);
    for (int row = 0; row < 2; ++row) {
        const std::unique_ptr<QMimeData> data(model->mimeData({model->index(row, 0)}));
        QVERIFY(data);
        QCOMPARE(data->urls().size(), 1);
        const QUrl url = data->urls().constFirst();
        QVERIFY(url.isLocalFile());
        // The URL's path, percent-decoded, must be the very bytes of the found file's native name.
        QCOMPARE(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()),
                 platform::toNativeName(form.FoundFiles.at(row).F));
    }
}

void tst_Desktop::editorAtClickedLine()
{
    // A blank in the tool's folder, so the command's quoting is tested as well.
    const QString tools = root() + "my tools/";
    const QString log = root() + "editor.log";
    // A script that writes each argument it gets on a line of its own to the log.
    put(tools + "ed.sh", QByteArray("#!/bin/sh\nprintf '%s\\n' \"$@\" > '") + QFile::encodeName(log) + "'\n");
    QVERIFY(::chmod(QFile::encodeName(tools + "ed.sh").constData(), 0755) == 0);
    TForm1 form;
    form.resize(912, 440);
    const QStringList names = twoHits(form);

    // Without a command nothing is offered.
    form.EditorCommand.clear();
    std::unique_ptr<QMenu> menu(form.Memo1Menu(1));
    QCOMPARE(action(menu.get(), "Открыть в редакторе"), nullptr);

    // The tool path is quoted in the command; {line} and {file} are replaced inside their own
    // arguments.
    form.EditorCommand = QStringLiteral("\"%1ed.sh\" +{line} \"--file={file}\"").arg(tools);
    // Rows: name, two lines, blank, name, line, blank.
    QString file;
    qint64 line = 0;
    // Row 0 is the name row; it still gives the first file.
    QVERIFY(form.LineAt(0, file, line));
    QCOMPARE(file, names.at(0));
    QVERIFY(form.LineAt(1, file, line));
    QCOMPARE(file, names.at(0));
    QCOMPARE(line, 1);
    // The second hit is the file's third line.
    QVERIFY(form.LineAt(2, file, line));
    QCOMPARE(line, 3);
    // Row 3 is the blank row between files and gives no line; row 7 lies past the last row.
    QVERIFY(!form.LineAt(3, file, line));
    QVERIFY(form.LineAt(5, file, line));
    QCOMPARE(file, names.at(1));
    QVERIFY(!form.LineAt(7, file, line));
    menu.reset(form.Memo1Menu(3));
    // At the blank row the editor item is there but disabled.
    QVERIFY(!action(menu.get(), "Открыть в редакторе")->isEnabled());

    // A file clicked in the list: its first row is its first line.
    form.ListBox1->setCurrentRow(1);
    QVERIFY(form.LineAt(0, file, line));
    QCOMPARE(file, names.at(1));

    menu.reset(form.Memo1Menu(0));
    action(menu.get(), "Открыть в редакторе")->trigger();
    // Each placeholder stays inside its argument, blanks and "$(...)" as they are.
    QTRY_COMPARE(readBytes(log), ("+1\n--file=" + names.at(1) + "\n").toUtf8());
}

void tst_Desktop::editorGetsNamesIntact_data()
{
    // Names with leading dashes, quotes, command substitutions, a line break, Windows-1251 bytes
    // and a byte that is not UTF-8 alone.
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("leading dash") << QByteArray("-rf --help.txt");
    QTest::newRow("quotes") << QByteArray("it's \"quoted\" \"\"\" ''.txt");
    QTest::newRow("command substitution") << QByteArray("$(touch CANARY) `touch CANARY`; touch CANARY.txt");
    QTest::newRow("line break") << QByteArray("two\nlines.txt");
    QTest::newRow("Windows-1251 bytes") << QByteArray("\xef\xf0\xe8\xe2\xe5\xf2.txt");
    QTest::newRow("a byte alone") << QByteArray("caf\xe9 \xff.txt");
}

// Whatever a found file is called, the editor gets exactly its name's bytes
// in one argument, and nothing reads the name as a command.
void tst_Desktop::editorGetsNamesIntact()
{
    QFETCH(QByteArray, name);
    const QByteArray folder = QFile::encodeName(root());
    // Built from bytes, not QString, so names that are not UTF-8 stay as they are.
    const QByteArray file = folder + "found/" + name;
    put(root() + "found/x", "hit\n");
    // put takes a QString, so the file is written under a plain name and then renamed to the raw
    // bytes.
    QVERIFY(::rename((folder + "found/x").constData(), file.constData()) == 0);
    // Records its arguments, each ended by a zero byte.
    const QString log = root() + "editor.log";
    put(root() + "tools/ed", QByteArray("#!/bin/sh\nprintf '%s\\000' \"$@\" > '") + QFile::encodeName(log) + "'\n");
    QVERIFY(::chmod(QFile::encodeName(root() + "tools/ed").constData(), 0755) == 0);

    TForm1 form;
    // Only the found folder is searched, with mask "*", so the one file is found.
    form.ComboBox1->setEditText(root() + "found");
    form.LabeledEdit1.edit->setText("*");
    form.LabeledEdit2.edit->setText("hit");
    form.Button2Click();
    QCOMPARE(form.FoundFiles.size(), 1);
    QCOMPARE(platform::toNativeName(form.FoundFiles.at(0).F), file);
    // {file} once without quotes and once inside them; both must still arrive as a single
    // argument.
    form.EditorCommand = QStringLiteral("\"%1tools/ed\" {file} --at={line} \"{file}\"").arg(root());
    QVERIFY(form.OpenInEditor(1));
    // Three arguments, each ended by a zero byte, as the script writes them.
    QTRY_COMPARE(readBytes(log), file + '\0' + "--at=1" + '\0' + file + '\0');
    // No CANARY in any folder where a shell could have run one of the name's touch commands.
    for (const QString &where :
         {root(), root() + "found/", root() + "tools/", savedCwd + '/', QDir::currentPath() + '/'})
        QVERIFY2(!QFile::exists(where + "CANARY"), qPrintable(where));
}

// The path copied reaches the file through its URI, bytes and all; the
// text is for reading.
void tst_Desktop::copiedPathKeepsBytes()
{
    put(root() + "plain.txt", "hit\n");
    put(root() + "x.txt", "hit\n");
    // A percent sign as well, which the URI has to encode too.
    const QByteArray raw = QFile::encodeName(root()) + "\xef\xf0\xe8\xe2\xe5\xf2 100%.txt";
    QVERIFY(::rename(QFile::encodeName(root() + "x.txt").constData(), raw.constData()) == 0);
    TForm1 form;
    search(form, "*.txt", "hit");
    QCOMPARE(form.FoundFiles.size(), 2);
    QStringList texts;
    for (int row = 0; row < 2; ++row) {
        const QString &file = form.FoundFiles.at(row).F;
        form.CopyFoundFilePath(row);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        // The plain text is the name as displayName shows it.
        QCOMPARE(data->text(), platform::displayName(file));
        texts.append(data->text());
        QVERIFY(data->hasFormat("text/uri-list"));
        // As a file manager or a terminal reads the list: one URI a line.
        const QByteArray uri = data->data("text/uri-list").trimmed();
        QVERIFY2(uri.startsWith("file:///"), uri.constData());
        QCOMPARE(QByteArray::fromPercentEncoding(uri.mid(7)), platform::toNativeName(file));
    }
    texts.sort();
    // Sorted so that the order of the list does not matter; each of the six bytes that are not
    // UTF-8 shows as U+FFFD.
    QCOMPARE(texts, (QStringList{root() + "plain.txt", root() + QString(6, QChar(0xFFFD)) + " 100%.txt"}));
}

void tst_Desktop::saveResults()
{
    TForm1 form;
    // With nothing found, saving is disabled; after the search it is enabled.
    std::unique_ptr<QMenu> menu(form.Memo1Menu(-1));
    QVERIFY(!action(menu.get(), "Сохранить результаты...")->isEnabled());
    const QStringList names = twoHits(form);
    menu.reset(form.Memo1Menu(-1));
    QVERIFY(action(menu.get(), "Сохранить результаты...")->isEnabled());

    const QString out = root() + "results.txt";
    QVERIFY(form.SaveResults(out));
    // Each file's name on a line, then its found lines each after a tab, in UTF-8.
    QCOMPARE(QString::fromUtf8(readBytes(out)),
             names.at(0) + "\n\thit first\n\thit again\n" + names.at(1) + "\n\thit\n");
    // A target in a folder that does not exist makes SaveResults return false.
    QVERIFY(!form.SaveResults(root() + "no such folder/results.txt"));
    // Nothing half-written is left beside the target.
    QCOMPARE(QDir(root()).entryList(QStringList{".results.txt*"}, QDir::Hidden | QDir::Files), QStringList());
}

namespace {

using Encoding = PhraseMatcher::Encoding;

// Russian text kept in KOI8-R: enough of it for the search to judge the page.
const QStringList Koi8Lines = {QStringLiteral("Начало файла, где ничего не найти."),
                               QStringLiteral("hit: Привет, мир! Это обычный русский текст."),
                               QStringLiteral("Ещё одна строка, тоже на русском языке."),
                               QStringLiteral("hit again: съешь же ещё этих мягких французских булок")};

// The line's text in KOI8-R bytes.
QByteArray koi8Bytes(const QString &line)
{
    return platform::codepage::encode(platform::codepage::CodePage::Koi8R, line);
}

// A line's bytes as the encoding reads them.
QString readAs(Encoding encoding, const QString &line)
{
    const QByteArray bytes = koi8Bytes(line);
    // UTF-8 decodes the bytes directly; the other encodings decode them through their page.
    return encoding == Encoding::Utf8 ? QString::fromUtf8(bytes)
                                      : platform::codepage::decode(PhraseMatcher::pageOf(encoding), bytes);
}

QAction *encodingItem(QMenu *fileMenu, Encoding encoding)
{
    // A menu without the encoding submenu gives nullptr instead of an item.
    QMenu *encodings = action(fileMenu, "Кодировка")->menu();
    return encodings ? action(encodings, TForm1::EncodingName(encoding)) : nullptr;
}

} // namespace

// A KOI8-R file read again from its menu in each encoding: its lines as
// that encoding reads them, in the panel, the tooltip, the saved results
// and the rows the editor is opened at; the other file as it was.
void tst_Desktop::readAgainInEncoding_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QList<int>>("found"); // lines of the file, from 1

    QTest::newRow("KOI8-R") << "hit" << Encoding::Koi8R << QList<int>{2, 4};
    QTest::newRow("CP866") << "hit" << Encoding::Cp866 << QList<int>{2, 4};
    QTest::newRow("Windows-1251") << "hit" << Encoding::Ansi << QList<int>{2, 4};
    QTest::newRow("UTF-8") << "hit" << Encoding::Utf8 << QList<int>{2, 4};
    QTest::newRow("Russian phrase in its page") << "ПРИВЕТ" << Encoding::Koi8R << QList<int>{2};
    QTest::newRow("Russian phrase in another: no line") << "ПРИВЕТ" << Encoding::Cp866 << QList<int>{};
}

void tst_Desktop::readAgainInEncoding()
{
    QFETCH(QString, phrase);
    QFETCH(Encoding, encoding);
    QFETCH(QList<int>, found);
    // Listed second, so that its rows in the search's lines are not the
    // rows of its own.
    const QString koi8 = root() + "sub/koi8.txt";
    const QString other = root() + "other.txt";
    // Lines end with LF, with one after the last line.
    put(koi8, koi8Bytes(Koi8Lines.join(u'\n') + u'\n'));
    // The other file is in Windows-1251 and holds "hit" too, so both files are found.
    put(other, platform::codepage::encode(platform::codepage::CodePage::Windows1251, u"hit привет\n"));
    TForm1 form;
    form.resize(912, 440);
    search(form, "*.txt", phrase);
    const int row = 1;
    const int otherRow = 0;
    QCOMPARE(form.FoundFiles.size(), 2);
    QCOMPARE(form.FoundFiles.at(otherRow).F, other);
    QCOMPARE(form.FoundFiles.at(row).F, koi8);
    // The search judged the page from the Russian text of the file.
    QCOMPARE(form.FoundFileEncoding(row), Encoding::Koi8R);
    // Only a file read in something other than Windows-1251 has an encoding line in its tooltip.
    QCOMPARE(form.FoundFileToolTip(row), koi8 + "\nКодировка: KOI8-R");
    QCOMPARE(form.FoundFileToolTip(otherRow), other);
    // The other file's lines, kept to show that reading the first one again leaves them as they
    // were.
    const QStringList otherLines = form.FoundFiles.at(otherRow).A();

    {
        const std::unique_ptr<QMenu> menu(form.ListBox1Menu(row));
        QVERIFY(encodingItem(menu.get(), Encoding::Koi8R)->isChecked());
        // Triggering the item reads the file again in that encoding.
        encodingItem(menu.get(), encoding)->trigger();
    }
    QStringList lines;
    // The expected lines are the KOI8-R bytes of the found lines, as the chosen encoding decodes
    // them; found counts lines from 1.
    for (const int n : found)
        lines.append(readAs(encoding, Koi8Lines.at(n - 1)));
    QCOMPARE(form.FoundFiles.size(), 2);
    QCOMPARE(form.FoundFiles.at(row).A(), lines);
    QCOMPARE(form.FoundFileEncoding(row), encoding);
    QCOMPARE(form.FoundFileToolTip(row),
             encoding == Encoding::Ansi ? koi8 : koi8 + "\nКодировка: " + TForm1::EncodingName(encoding));
    {
        const std::unique_ptr<QMenu> menu(form.ListBox1Menu(row));
        QVERIFY(encodingItem(menu.get(), encoding)->isChecked());
    }
    // Shown at once; a file without lines shows its name row.
    QCOMPARE(form.ListBox1->currentRow(), row);
    // With no line found, the panel shows only the file's name row.
    QCOMPARE(form.Memo1->toPlainText(), found.isEmpty() ? koi8 : lines.join(u'\n'));

    // Each row stands for its line of the file; there is no row past them.
    QString file;
    qint64 line = 0;
    for (qsizetype i = 0; i < found.size(); ++i) {
        QVERIFY(form.LineAt(i, file, line));
        QCOMPARE(file, koi8);
        QCOMPARE(line, found.at(i));
    }
    QCOMPARE(form.LineAt(found.size(), file, line), found.isEmpty());
    if (found.isEmpty())
        QCOMPARE(line, 1);

    QString expected;
    // The expected results, in the order of the list: other first, then the file read again.
    for (int i = 0; i < 2; ++i) {
        expected += (i == row ? koi8 : other) + u'\n';
        for (const QString &l : i == row ? lines : otherLines)
            expected += u'\t' + l + u'\n';
    }
    QCOMPARE(form.ResultsText(), expected);
    QVERIFY(form.SaveResults(root() + "results.log"));
    QCOMPARE(QString::fromUtf8(readBytes(root() + "results.log")), expected);

    // The other file as the search found it; back again, the file as read.
    form.ListBox1->setCurrentRow(otherRow);
    QCOMPARE(form.Memo1->toPlainText(), otherLines.join(u'\n'));
    QVERIFY(form.LineAt(0, file, line));
    QCOMPARE(file, other);
    form.ListBox1->setCurrentRow(row);
    QCOMPARE(form.Memo1->toPlainText(), found.isEmpty() ? koi8 : lines.join(u'\n'));

    // Read again once more, as the search judged it.
    QVERIFY(form.ReadFoundFileAs(row, Encoding::Koi8R));
    QCOMPARE(form.FoundFileEncoding(row), Encoding::Koi8R);
    QCOMPARE(form.Memo1->rowCount(), phrase == "hit" ? 2 : 1);
    QCOMPARE(form.Memo1->rowText(0), readAs(Encoding::Koi8R, Koi8Lines.at(1)));
}

// A file gone since it was found keeps the lines it was found with, and
// says why; the next search reads files as it judges them again.
void tst_Desktop::readAgainFails()
{
    // No line end after the last line.
    put(root() + "koi8.txt", koi8Bytes(Koi8Lines.join(u'\n')));
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    search(form, "*.txt", "hit");
    QCOMPARE(form.FoundFiles.size(), 1);
    // Reading again works while the file is still there.
    QVERIFY(form.ReadFoundFileAs(0, Encoding::Cp866));
    const QStringList cp866 = form.FoundFiles.at(0).A();
    QCOMPARE(cp866.size(), 2);

    // The list's tooltip, as the pointer rests on the row.
    QWidget *viewport = form.ListBox1->viewport();
    const QPoint at = form.ListBox1->visualItemRect(form.ListBox1->item(0)).center();
    // The tooltip as the list gets it when the pointer rests on the row.
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    QTRY_COMPARE(QToolTip::text(), root() + "koi8.txt\nКодировка: CP866");
    QToolTip::hideText();

    QVERIFY(QFile::remove(root() + "koi8.txt"));
    {
        ModalWatcher answers;
        // The file is gone, so reading it again fails and one message is shown.
        QVERIFY(!form.ReadFoundFileAs(0, Encoding::Koi8R));
        QCOMPARE(answers.texts, QStringList{"Файл не удалось прочитать!"});
    }
    // The lines, encoding and panel stay as they were with CP866.
    QCOMPARE(form.FoundFiles.at(0).A(), cp866);
    QCOMPARE(form.FoundFileEncoding(0), Encoding::Cp866);
    QCOMPARE(form.Memo1->toPlainText(), cp866.join(u'\n'));

    put(root() + "koi8.txt", koi8Bytes(Koi8Lines.join(u'\n')));
    // A new search reads the file without the earlier choice and judges it KOI8-R again.
    search(form, "*.txt", "hit");
    QCOMPARE(form.FoundFileEncoding(0), Encoding::Koi8R);
    // The panel shows the name row, the two found lines, and an empty last row.
    QCOMPARE(form.Memo1->toPlainText(), (QStringList{root() + "koi8.txt", readAs(Encoding::Koi8R, Koi8Lines.at(1)),
                                                     readAs(Encoding::Koi8R, Koi8Lines.at(3)), QString()}
                                             .join(u'\n')));
}

void tst_Desktop::saveResultsRefusesPlantedLink_data()
{
    QTest::addColumn<bool>("linkIsOurs");
    QTest::addColumn<bool>("followed");
    // followed: whether saving goes through the link, true only when it belongs to the user
    // running the test.
    QTest::newRow("another user's link") << false << false;
    QTest::newRow("our own link") << true << true;
}

// Saved into a shared sticky folder (a private /tmp, root's, mode 1777), the
// results must not go through a link another user planted under the name.
void tst_Desktop::saveResultsRefusesPlantedLink()
{
    QFETCH(bool, linkIsOurs);
    QFETCH(bool, followed);
    // Giving a link to another user needs root; without root only our own link is tried.
    if (!linkIsOurs && ::geteuid() != 0)
        QSKIP("only root can give a link to another user");
    TForm1 form;
    twoHits(form);
    const QString victim = root() + "victim.conf";
    put(victim, "secret\n");
    const QString shared = root() + "shared";
    QVERIFY(QDir().mkdir(shared));
    // Sticky and writable by all, like a shared temporary folder.
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString link = shared + "/results.txt";
    // The results' name is a link to the file that must not be overwritten.
    QVERIFY(QFile::link(victim, link));
    if (!linkIsOurs)
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);

    // Saving through another user's link fails, and the file it points to keeps its bytes.
    QCOMPARE(form.SaveResults(link), followed);
    QCOMPARE(readBytes(victim) == "secret\n", !followed);
    // The link stays a link, and nothing else is left in the shared folder.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"results.txt"});
}

void tst_Desktop::startOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("error");
    // The folder a relative folder argument is resolved against.
    const QString cwd = QDir::currentPath();
    QTest::newRow("nothing") << QStringList() << ""
                             << ""
                             << "" << false;
    // The trailing slash is dropped from the folder.
    QTest::newRow("folder") << QStringList{"/usr/share/"} << "/usr/share"
                            << ""
                            << "" << false;
    QTest::newRow("relative folder") << QStringList{"docs"} << cwd + "/docs"
                                     << ""
                                     << "" << false;
    QTest::newRow("folder and phrase") << QStringList{"/tmp", "таблица цен"} << "/tmp"
                                       << "таблица цен"
                                       << "" << false;
    QTest::newRow("mask after") << QStringList{"/tmp", "x", "--mask", "*.txt;*.ini"} << "/tmp"
                                << "x"
                                << "*.txt;*.ini" << false;
    QTest::newRow("mask with =") << QStringList{"--mask=*.ini", "/tmp"} << "/tmp"
                                 << ""
                                 << "*.ini" << false;
    // "--" ends the options, so "-x" is taken as the phrase.
    QTest::newRow("phrase like an option") << QStringList{"/tmp", "--", "-x"} << "/tmp"
                                           << "-x"
                                           << "" << false;
    QTest::newRow("mask without value") << QStringList{"/tmp", "--mask"} << ""
                                        << ""
                                        << "" << true;
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << ""
                                    << ""
                                    << "" << true;
    // A third plain argument has no place and is an error.
    QTest::newRow("three plain") << QStringList{"/tmp", "a", "b"} << ""
                                 << ""
                                 << "" << true;
    QTest::newRow("no close password here") << QStringList{"--set-close-password"} << ""
                                            << ""
                                            << "" << true;
    QTest::newRow("Unicode neither on nor off") << QStringList{"--set-unicode=maybe"} << ""
                                                << ""
                                                << "" << true;
    // The toolkit takes its own options; they are no folder or phrase.
    QTest::newRow("toolkit options") << QStringList{"-style", "fusion", "/tmp", "-reverse", "x"} << "/tmp"
                                     << "x"
                                     << "" << false;
}

void tst_Desktop::startOptions()
{
    QFETCH(QStringList, args);
    QFETCH(QString, folder);
    QFETCH(QString, phrase);
    QFETCH(QString, mask);
    QFETCH(bool, error);
    const StartOptions o = parseStartOptions(args);
    QCOMPARE(!o.Error.isEmpty(), error);
    // An error leaves the other fields unchecked.
    if (error) {
        // Every message is Russian.
        QVERIFY2(o.Error.contains(QRegularExpression(QStringLiteral("[а-яА-Я]"))), qPrintable(o.Error));
        return;
    }
    QCOMPARE(o.Folder, folder);
    QCOMPARE(o.HasFolder, !folder.isEmpty());
    QCOMPARE(o.Phrase, phrase);
    QCOMPARE(o.HasPhrase, !phrase.isEmpty());
    QCOMPARE(o.Mask, mask);
}

void tst_Desktop::encodingOptions()
{
    // --windows-1251 goes together with a folder and a phrase.
    StartOptions o = parseStartOptions({"--windows-1251", "/tmp", "x"});
    QVERIFY(o.Error.isEmpty());
    QVERIFY(o.Windows1251);
    QCOMPARE(o.Folder, QStringLiteral("/tmp"));
    QCOMPARE(o.Phrase, QStringLiteral("x"));
    // off and on set HasSetUnicode; off leaves Windows1251 unset too.
    o = parseStartOptions({"--set-unicode=off"});
    QVERIFY(o.Error.isEmpty());
    QVERIFY(o.HasSetUnicode);
    QVERIFY(!o.SetUnicode);
    QVERIFY(!o.Windows1251);
    o = parseStartOptions({"--set-unicode=on"});
    QVERIFY(o.HasSetUnicode);
    QVERIFY(o.SetUnicode);
    // Any other value is an error that quotes it, and HasSetUnicode stays false.
    o = parseStartOptions({"--set-unicode=maybe"});
    QVERIFY(!o.HasSetUnicode);
    QCOMPARE(o.Error, QStringLiteral("--set-unicode принимает только on или off, а не «maybe»."));
}

void tst_Desktop::startFromFolderAndPhrase()
{
    // Windows-1251, as the files searched are read.
    put(root() + "a.txt", "\xd2\xe0\xe1\xeb\xe8\xf6\xe0\n");
    // The same word in b.ini, which the mask "*.txt" leaves out.
    put(root() + "b.ini", "\xf2\xe0\xe1\xeb\xe8\xf6\xe0\n");
    TForm1 form;
    StartOptions o = parseStartOptions({tree->path(), "таблица", "--mask", "*.txt"});
    QVERIFY(o.Error.isEmpty());
    form.StartFrom(o);
    QCOMPARE(form.ComboBox1->currentText(), tree->path());
    QCOMPARE(form.LabeledEdit1.edit->text(), QStringLiteral("*.txt"));
    QCOMPARE(form.LabeledEdit2.edit->text(), QStringLiteral("таблица"));
    // The search starts once the message loop runs.
    QCOMPARE(form.FoundFiles.size(), 0);
    // Retried until the status reads done, as the search runs from the message loop.
    QTRY_COMPARE(form.StatusBar1->text(), QStringLiteral("Готово!"));
    QCOMPARE(form.FoundFiles.size(), 1);
    QCOMPARE(form.FoundFiles.at(0).F, root() + "a.txt");

    // A folder alone fills the field and searches nothing.
    TForm1 idle;
    o = parseStartOptions({tree->path()});
    idle.StartFrom(o);
    QCOMPARE(idle.ComboBox1->currentText(), tree->path());
    // After a wait the status is still empty: no search was started.
    QTest::qWait(50);
    QCOMPARE(idle.StatusBar1->text(), QString());
}

void tst_Desktop::startFillsEmptyMask_data()
{
    QTest::addColumn<QByteArray>("history");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("mask");
    // A kept history whose first line, the mask, is empty.
    const QByteArray emptyMask("\r\nx\r\n/\r\n");
    QTest::newRow("first start, nothing asked") << QByteArray() << QStringList() << "*";
    QTest::newRow("first start, folder and phrase") << QByteArray() << QStringList{"/tmp", "x"} << "*";
    QTest::newRow("empty mask kept, nothing asked") << emptyMask << QStringList() << "";
    QTest::newRow("empty mask kept, folder given") << emptyMask << QStringList{"/tmp"} << "*";
    QTest::newRow("empty mask kept, phrase given") << emptyMask << QStringList{"/tmp", "x"} << "*";
    QTest::newRow("a kept mask stays") << QByteArray("*.ini\r\nx\r\n/\r\n") << QStringList{"/tmp", "x"} << "*.ini";
    QTest::newRow("an empty mask asked for") << QByteArray("*.ini\r\n") << QStringList{"/tmp", "x", "--mask="} << "";
}

void tst_Desktop::startFillsEmptyMask()
{
    QFETCH(QByteArray, history);
    QFETCH(QStringList, args);
    QFETCH(QString, mask);
    // A null history writes no file at all: the program's first start.
    if (!history.isNull())
        put(fx->path(QStringLiteral("Список папок.ini")), history);
    TForm1 form;
    const StartOptions o = parseStartOptions(args);
    QVERIFY(o.Error.isEmpty());
    form.StartFrom(o);
    QCOMPARE(form.LabeledEdit1.edit->text(), mask);
}

QTEST_MAIN(tst_Desktop)

#include "tst_desktop.moc"
