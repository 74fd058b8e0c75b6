/*
 * Tests the folder-tree dialogs (Form06ShellTreeViewDir, ...File and ...DirFile), the file-list
 * dialog Form05FileListBox and Form05ExtractFileName. A temporary tree of folders and files, some
 * of them hidden, is built once under a canonical root. Each test arms a ModalDriver whose lambda
 * finds the dialog's controls by object name, acts on them, and ends the dialog with finish. The
 * test then calls the dialog function and compares the in/out strings it leaves. Expected paths
 * are written relative to root and made absolute in the test; folder results carry a trailing
 * delimiter, and refusals empty the outputs.
 */
#include "modaldriver.h"
#include "testsupport.h"

#include "platform/os/nativename.h"
#include "platform/widgets/filelistbox.h"
#include "platform/widgets/shelltreeview.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

namespace {

// The three ways a test ends a dialog.
enum class End { Ok, Cancel, CloseBox };

// OK and Cancel are clicked by object name; CloseBox closes the window the way the title bar's
// close button does.
void finish(QWidget *w, End end)
{
    switch (end) {
    case End::Ok:
        w->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        break;
    case End::Cancel:
        w->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
        break;
    case End::CloseBox:
        w->close();
        break;
    }
}

platform::ShellTreeView *treeOf(QWidget *w)
{
    return w->findChild<platform::ShellTreeView *>(QStringLiteral("ShellTreeView"));
}

platform::FileListBox *listOf(QWidget *w)
{
    return w->findChild<platform::FileListBox *>(QStringLiteral("FileListBox"));
}

QStringList texts(const QListWidget *list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

// Names the tree lists under `folder`, once the model has read it.
QStringList childNames(platform::ShellTreeView *tree, const QString &folder)
{
    platform::ShellTreeModel *model = tree->shellModel();
    const QModelIndex parent = model->index(folder);
    // The model reads a folder only when asked. Fetching here makes rowCount include its children,
    // though entries still loading in the background may arrive later.
    if (model->canFetchMore(parent))
        model->fetchMore(parent);
    QStringList names;
    for (int i = 0; i < model->rowCount(parent); ++i)
        names << model->fileName(model->index(i, 0, parent));
    // Sorted, so comparisons do not depend on the model's order.
    names.sort();
    return names;
}

} // namespace

class tst_TreeDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void dirResults_data();
    void dirResults();
    void treeLayoutAndTexts();
    void objectKinds();
    void dirFileResults_data();
    void dirFileResults();
    void fileStartsAtFolderPart();
    void listResults_data();
    void listResults();
    void listOkNeedsAChoice();
    void listDoubleClickOnEmptyList();
    void listLayoutAndTexts();
    void listBrowse();
    void folderNamedByBytes();
    void extractFileName_data();
    void extractFileName();

private:
    std::unique_ptr<LumvarFixture> fx;
    std::unique_ptr<QTemporaryDir> tmp;
    QString root; // canonical, without a trailing delimiter
};

void tst_TreeDialogs::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
    tmp = std::make_unique<QTemporaryDir>();
    // Canonical, so root compares equal to the paths the tree reports even when the temporary
    // folder's path passes through a symbolic link.
    root = QDir(tmp->path()).canonicalPath();
    QDir d(root);
    // '.hid' is a hidden folder, and 'empty' has no entries.
    for (const char *sub : {"sub", "sub/inner", "empty", ".hid"})
        QVERIFY(d.mkpath(QLatin1String(sub)));
    for (const char *file : {"a.txt", "b.txt", "c.log", ".h.txt", "sub/x.txt", "other/y.txt"}) {
        // Creates the parent of each file; for most files it already exists, so the result is not
        // checked, and only 'other' is new.
        d.mkpath(QFileInfo(d.filePath(QLatin1String(file))).path());
        QVERIFY(writeBytes(d.filePath(QLatin1String(file)), "x"));
    }
}

void tst_TreeDialogs::cleanupTestCase()
{
    tmp.reset();
    fx.reset();
}

void tst_TreeDialogs::dirResults_data()
{
    QTest::addColumn<QString>("start");  // relative to root; "?" an unknown folder
    QTest::addColumn<QString>("select"); // what the user selects; empty leaves the start
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("dirName");  // relative to root, "/" the file system's root
    QTest::addColumn<QString>("openedAt"); // the selection when the dialog opened
    // Folder results end with the delimiter, while the tree's own path drops it, so 'sub/' also
    // opens at 'sub'.
    QTest::newRow("start confirmed") << "sub"
                                     << "" << int(End::Ok) << true << "sub/"
                                     << "sub";
    QTest::newRow("start with delimiter") << "sub/"
                                          << "" << int(End::Ok) << true << "sub/"
                                          << "sub";
    QTest::newRow("another folder") << "sub"
                                    << "sub/inner" << int(End::Ok) << true << "sub/inner/"
                                    << "sub";
    // The root keeps its single delimiter rather than gaining a second.
    QTest::newRow("the root: one delimiter") << "sub"
                                             << "/" << int(End::Ok) << true << "/"
                                             << "sub";
    // A start that does not exist, like an empty one, opens at the file system's root.
    QTest::newRow("unknown start opens at the root") << "?"
                                                     << "" << int(End::Ok) << true << "/"
                                                     << "/";
    QTest::newRow("no start") << ""
                              << "" << int(End::Ok) << true << "/"
                              << "/";
    // Cancel and the close box both return false and empty dir.
    QTest::newRow("refused") << "sub"
                             << "" << int(End::Cancel) << false << ""
                             << "sub";
    QTest::newRow("close box") << "sub"
                               << "" << int(End::CloseBox) << false << ""
                               << "sub";
}

void tst_TreeDialogs::dirResults()
{
    QFETCH(QString, start);
    QFETCH(QString, select);
    QFETCH(int, end);
    QFETCH(bool, accepted);
    QFETCH(QString, dirName);
    QFETCH(QString, openedAt);
    // Empty and absolute paths, '/' included, pass through unchanged; any other path is joined to
    // root.
    auto abs = [this](const QString &rel) {
        if (rel.isEmpty() || rel.startsWith(u'/'))
            return rel;
        return root + u'/' + rel;
    };
    QString opened;
    ModalDriver driver([&](QWidget *w) {
        platform::ShellTreeView *tree = treeOf(w);
        QVERIFY(tree);
        opened = tree->path();
        if (!select.isEmpty())
            QVERIFY(tree->setPath(abs(select)));
        finish(w, End(end));
    });
    // dir is in/out: the start folder goes in, and the chosen folder or an empty string comes out.
    QString dir = start == QLatin1String("?") ? root + QStringLiteral("/no/such/folder") : abs(start);
    QCOMPARE(Lumvar->Form06ShellTreeViewDir(QString(), QString(), dir), accepted);
    QCOMPARE(driver.fired, 1);
    QCOMPARE(opened, abs(openedAt));
    QCOMPARE(dir, abs(dirName));
}

void tst_TreeDialogs::treeLayoutAndTexts()
{
    struct Seen
    {
        QString title, message;
        QSize client;
        QRect label, tree, ok, cancel;
        bool okDefault = false, escapeKeptOpen = false;
    };
    // Runs one dialog call and captures its layout. The driver lives inside this lambda, so it is
    // gone before the next call.
    auto show = [](auto call) {
        Seen s;
        ModalDriver driver([&](QWidget *w) {
            auto *label = w->findChild<QLabel *>(QStringLiteral("Label1"));
            s.title = w->windowTitle();
            s.message = label->text();
            s.client = w->size();
            s.label = label->geometry();
            s.tree = treeOf(w)->geometry();
            auto *ok = w->findChild<QPushButton *>(QStringLiteral("OKButton"));
            s.ok = ok->geometry();
            s.okDefault = ok->isDefault();
            s.cancel = w->findChild<QPushButton *>(QStringLiteral("CancelButton"))->geometry();
            QTest::keyClick(w, Qt::Key_Escape);
            s.escapeKeptOpen = w->isVisible();
            finish(w, End::Cancel);
        });
        call();
        return s;
    };
    QString dir, file;
    const Seen folders = show([&] { Lumvar->Form06ShellTreeViewDir(QString(), QString(), dir); });
    QCOMPARE(folders.title, QStringLiteral("Дерево папок или файлов"));
    QCOMPARE(folders.message, QStringLiteral("Выберите папку:"));
    QCOMPARE(folders.client, QSize(350, 500));
    QCOMPARE(folders.label.topLeft(), QPoint(8, 8));
    QVERIFY(folders.label.width() <= 325);
    // The tree starts 8 pixels below the label, whose height depends on the message.
    const int y = folders.label.bottom() + 1 + 8;
    // 334 = 350 - 2 * 8 wide, ending 48 above the bottom to leave room for the buttons.
    QCOMPARE(folders.tree, QRect(8, y, 334, 500 - y - 48));
    // The buttons are 75 by 25 at y = 500 - 33 = 467, with Cancel 8 from the right edge and OK 8
    // to the left of Cancel.
    QCOMPARE(folders.ok, QRect(350 - 150 - 16, 467, 75, 25));
    QCOMPARE(folders.cancel, QRect(350 - 75 - 8, 467, 75, 25));
    QVERIFY(folders.okDefault);
    QVERIFY(folders.escapeKeptOpen);

    // The plus sign stays: the tree dialog shows its caption unchanged.
    const Seen files = show([&] { Lumvar->Form06ShellTreeViewFile(QStringLiteral("+Файлы"), QString(), file); });
    QCOMPARE(files.title, QStringLiteral("+Файлы"));
    QCOMPARE(files.message, QStringLiteral("Выберите файл:"));
    // Four 40-character words, each followed by a space. This is too long for the 325-pixel label,
    // so the label wraps and grows.
    const QString longText = QString(40, u'w').append(u' ').repeated(4);
    const Seen wrapped = show([&] { Lumvar->Form06ShellTreeViewDirFile(QString(), longText, dir, file); });
    QCOMPARE(wrapped.message, longText);
    QVERIFY(wrapped.label.width() <= 325);
    QVERIFY(wrapped.label.height() > folders.label.height());
    // The tree follows the taller label down.
    QCOMPARE(wrapped.tree.top(), wrapped.label.bottom() + 1 + 8);
}

void tst_TreeDialogs::objectKinds()
{
    QStringList folders, everything;
    ModalDriver d1([&](QWidget *w) {
        // Loaded in the background: wait for the folders, then a while for
        // anything that should not come.
        QTRY_COMPARE(childNames(treeOf(w), root).size(), 3);
        QTest::qWait(200);
        folders = childNames(treeOf(w), root);
        finish(w, End::Cancel);
    });
    QString dir = root;
    Lumvar->Form06ShellTreeViewDir(QString(), QString(), dir);
    // The folder dialog lists only the three plain folders; the hidden '.hid' and the files are
    // left out.
    QCOMPARE(folders, (QStringList{"empty", "other", "sub"}));

    ModalDriver d2([&](QWidget *w) {
        // The dir-and-file dialog lists all eight root entries, the four files and four folders,
        // hidden ones included.
        QTRY_COMPARE(childNames(treeOf(w), root).size(), 8);
        everything = childNames(treeOf(w), root);
        finish(w, End::Cancel);
    });
    QString file;
    dir = root;
    Lumvar->Form06ShellTreeViewDirFile(QString(), QString(), dir, file);
    QCOMPARE(everything, (QStringList{".h.txt", ".hid", "a.txt", "b.txt", "c.log", "empty", "other", "sub"}));
}

void tst_TreeDialogs::dirFileResults_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("dirName");
    // Choosing a file puts its path in file and its folder, with the delimiter, in dir.
    QTest::newRow("a file") << "sub/x.txt" << int(End::Ok) << "sub/x.txt"
                            << "sub/";
    // A hidden file can be chosen; its folder is root itself, so dir is root plus the delimiter.
    QTest::newRow("a hidden file") << ".h.txt" << int(End::Ok) << ".h.txt"
                                   << "";
    // Choosing a folder puts the folder, without the delimiter, in file and its parent in dir.
    QTest::newRow("a folder: its parent is the folder part") << "sub/inner" << int(End::Ok) << "sub/inner"
                                                             << "sub/";
    // '-' marks an expected empty string: a refusal clears both outputs, overwriting what was
    // passed in.
    QTest::newRow("refused empties both") << "sub/x.txt" << int(End::Cancel) << "-"
                                          << "-";
}

void tst_TreeDialogs::dirFileResults()
{
    QFETCH(QString, select);
    QFETCH(int, end);
    QFETCH(QString, fileName);
    QFETCH(QString, dirName);
    ModalDriver driver([&](QWidget *w) {
        QVERIFY(treeOf(w)->setPath(root + u'/' + select));
        finish(w, End(end));
    });
    QString dir = root;
    // A value that must not survive either outcome: OK replaces it with the choice, and a refusal
    // clears it.
    QString file = QStringLiteral("kept?");
    const bool accepted = Lumvar->Form06ShellTreeViewDirFile(QString(), QString(), dir, file);
    QCOMPARE(accepted, end == int(End::Ok));
    QCOMPARE(file, fileName == QLatin1String("-") ? QString() : root + u'/' + fileName);
    QCOMPARE(dir, dirName == QLatin1String("-") ? QString() : root + u'/' + dirName);
}

void tst_TreeDialogs::fileStartsAtFolderPart()
{
    QString opened;
    ModalDriver driver([&](QWidget *w) {
        opened = treeOf(w)->path();
        finish(w, End::Ok);
    });
    // The file need not exist: its folder is where the tree opens.
    QString file = root + QStringLiteral("/sub/missing.txt");
    QVERIFY(Lumvar->Form06ShellTreeViewFile(QString(), QString(), file));
    QCOMPARE(opened, root + QStringLiteral("/sub"));
    // On OK with the folder still selected, file receives the folder path without a delimiter.
    QCOMPARE(file, root + QStringLiteral("/sub"));

    ModalDriver refuse([&](QWidget *w) { finish(w, End::Cancel); });
    file = root + QStringLiteral("/a.txt");
    QVERIFY(!Lumvar->Form06ShellTreeViewFile(QString(), QString(), file));
    // Cancel empties file as well as returning false.
    QCOMPARE(file, QString());
}

void tst_TreeDialogs::listResults_data()
{
    QTest::addColumn<bool>("typeDir");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("how"); // "ok", "double", "cancel"
    QTest::addColumn<QString>("expected");
    const QStringList txt{"a.txt", "b.txt"};
    // Files are listed by mask. The hidden '.h.txt' is left out even with an empty mask, which
    // lists every other file.
    QTest::newRow("file by OK") << false << "*.txt" << txt << 1 << "ok"
                                << "b.txt";
    QTest::newRow("file by double click") << false << "*.txt" << txt << 0 << "double"
                                          << "a.txt";
    QTest::newRow("refused") << false << "*.txt" << txt << 1 << "cancel"
                             << "";
    QTest::newRow("every file") << false << "" << QStringList{"a.txt", "b.txt", "c.log"} << 2 << "ok"
                                << "c.log";
    // Folders are listed by plain name, without brackets, '.', '..' or the hidden '.hid'; the
    // chosen folder comes back with a delimiter.
    QTest::newRow("folder with delimiter") << true << "" << QStringList{"empty", "other", "sub"} << 2 << "ok"
                                           << "sub/";
    QTest::newRow("folder by double click") << true << "*" << QStringList{"empty", "other", "sub"} << 0 << "double"
                                            << "empty/";
}

void tst_TreeDialogs::listResults()
{
    QFETCH(bool, typeDir);
    QFETCH(QString, mask);
    QFETCH(QStringList, items);
    QFETCH(int, row);
    QFETCH(QString, how);
    QFETCH(QString, expected);
    QStringList shown;
    // Starts true and stays true only if every item has an icon.
    bool iconsAttached = true;
    ModalDriver driver([&](QWidget *w) {
        platform::FileListBox *list = listOf(w);
        shown = texts(list);
        for (int i = 0; i < list->count(); ++i)
            iconsAttached = iconsAttached && !list->item(i)->icon().isNull();
        list->setCurrentRow(row);
        if (how == QLatin1String("double")) {
            const QPoint at = list->visualItemRect(list->item(row)).center();
            // A double click on a row accepts it without OK.
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            finish(w, how == QLatin1String("ok") ? End::Ok : End::Cancel);
        }
    });
    // The arguments are the caption, message, folder mode, start folder, mask and a final flag;
    // with that flag true, file mode shows the browse button (see listLayoutAndTexts).
    const QString result = Lumvar->Form05FileListBox(QString(), QString(), typeDir, root, mask, true);
    QCOMPARE(driver.fired, 1);
    QCOMPARE(shown, items);
    QVERIFY(iconsAttached);
    QCOMPARE(result, expected.isEmpty() ? QString() : root + u'/' + expected);
}

void tst_TreeDialogs::listOkNeedsAChoice()
{
    QStringList complaints;
    bool stayedOpen = false;
    ModalDriver driver([&](QWidget *w) {
        platform::FileListBox *list = listOf(w);
        // Focus alone makes a row current but chooses nothing.
        list->setFocus();
        // A second driver, on the heap so it can be deleted right after, answers the message box
        // that the first OK raises.
        auto *box = new ModalDriver([&](QWidget *b) {
            if (auto *m = qobject_cast<QMessageBox *>(b)) {
                complaints << m->text();
                m->accept();
            }
        });
        // OK without an explicit choice complains once and keeps the dialog open.
        finish(w, End::Ok);
        delete box;
        stayedOpen = w->isVisible();
        // Making the row current counts as a choice, so the next OK accepts.
        list->setCurrentRow(0);
        finish(w, End::Ok);
    });
    const QString result = Lumvar->Form05FileListBox(QString(), QString(), false, root, QStringLiteral("*.log"), false);
    QCOMPARE(complaints, QStringList{QStringLiteral("Пожалуйста, выберите значение!")});
    QVERIFY(stayedOpen);
    QCOMPARE(result, root + QStringLiteral("/c.log"));
}

void tst_TreeDialogs::listDoubleClickOnEmptyList()
{
    int count = -1;
    bool closed = false;
    ModalDriver driver([&](QWidget *w) {
        platform::FileListBox *list = listOf(w);
        count = list->count();
        // A double click on the empty list closes the dialog, and the call returns an empty
        // string.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        closed = !w->isVisible();
    });
    QCOMPARE(Lumvar->Form05FileListBox(QString(), QString(), true, root + QStringLiteral("/empty"), QString(), false),
             QString());
    QCOMPARE(count, 0);
    QVERIFY(closed);
}

void tst_TreeDialogs::listLayoutAndTexts()
{
    struct Seen
    {
        QString title, message;
        QSize client;
        QRect label, list, ok, cancel, review;
        bool hasReview = false;
        int itemHeight = 0, count = 0;
    };
    auto show = [](auto call) {
        Seen s;
        ModalDriver driver([&](QWidget *w) {
            auto *label = w->findChild<QLabel *>(QStringLiteral("Label1"));
            s.title = w->windowTitle();
            s.message = label->text();
            s.client = w->size();
            s.label = label->geometry();
            s.list = listOf(w)->geometry();
            s.itemHeight = listOf(w)->itemHeight();
            s.count = listOf(w)->count();
            s.ok = w->findChild<QPushButton *>(QStringLiteral("OKButton"))->geometry();
            s.cancel = w->findChild<QPushButton *>(QStringLiteral("CancelButton"))->geometry();
            if (auto *review = w->findChild<QPushButton *>(QStringLiteral("ReviewButton"))) {
                s.hasReview = true;
                s.review = review->geometry();
            }
            finish(w, End::Cancel);
        });
        call();
        return s;
    };
    const Seen files = show([&] { Lumvar->Form05FileListBox(QString(), QString(), false, root, QString(), true); });
    QCOMPARE(files.title, QStringLiteral("Quillomb: выбор файла"));
    QCOMPARE(files.message, QStringLiteral("Выберите файл:"));
    QCOMPARE(files.label.topLeft(), QPoint(8, 8));
    QCOMPARE(files.count, 3);
    // 400 wide and tall enough for exactly the three listed files, plus 5.
    QCOMPARE(files.list, QRect(8, files.label.bottom() + 1 + 8, 400, 3 * files.itemHeight + 5));
    const int y = files.list.bottom() + 1 + 8;
    // The client is 416 = 400 + 2 * 8 wide; 33 below the buttons' top holds them and an 8-pixel
    // margin.
    QCOMPARE(files.client, QSize(416, y + 33));
    QVERIFY(files.hasReview);
    // The browse button sits at the left, with OK and Cancel at the right, placed as in the tree
    // dialog.
    QCOMPARE(files.review, QRect(8, y, 75, 25));
    QCOMPARE(files.ok, QRect(416 - 150 - 16, y, 75, 25));
    QCOMPARE(files.cancel, QRect(416 - 75 - 8, y, 75, 25));

    // Folders never get the browse button; the plus rule applies here.
    const Seen folders = show([&] {
        Lumvar->Form05FileListBox(QStringLiteral("+Папки"), QStringLiteral("Куда?"), true, root, QString(), true);
    });
    // Unlike the tree dialog, this dialog replaces a leading plus.
    QCOMPARE(folders.title, QStringLiteral("Quillomb: Папки"));
    QCOMPARE(folders.message, QStringLiteral("Куда?"));
    QVERIFY(!folders.hasReview);
    const Seen defaults = show([&] { Lumvar->Form05FileListBox(QString(), QString(), true, root, QString(), false); });
    // Without a caption or message, folder mode gets its own default texts.
    QCOMPARE(defaults.title, QStringLiteral("Quillomb: выбор папки"));
    QCOMPARE(defaults.message, QStringLiteral("Выберите папку:"));
}

void tst_TreeDialogs::listBrowse()
{
    QString filter;
    QString listedAfter;
    QStringList itemsAfter;
    ModalDriver driver([&](QWidget *w) {
        // Answers the file dialog that the browse button opens: it records the filter built from
        // the mask and accepts other/y.txt.
        auto *dialogDriver = new ModalDriver([&](QWidget *d) {
            auto *open = qobject_cast<QFileDialog *>(d);
            QVERIFY(open);
            QCOMPARE(open->objectName(), QStringLiteral("OpenDialog"));
            filter = open->nameFilters().value(0);
            open->selectFile(root + QStringLiteral("/other/y.txt"));
            QMetaObject::invokeMethod(open, "accept");
        });
        w->findChild<QPushButton *>(QStringLiteral("ReviewButton"))->click();
        // Deleted once the click returns, so it cannot act on later dialogs.
        delete dialogDriver;
        listedAfter = listOf(w)->directory();
        itemsAfter = texts(listOf(w));
        finish(w, End::Ok);
    });
    const QString result = Lumvar->Form05FileListBox(QString(), QString(), false, root, QStringLiteral("*.txt"), true);
    QCOMPARE(filter, QStringLiteral("Фильтр файлов (*.txt)"));
    // After browsing, the list shows the chosen file's folder under the same mask and selects the
    // file, so OK returns it.
    QCOMPARE(listedAfter, root + QStringLiteral("/other/"));
    QCOMPARE(itemsAfter, QStringList{"y.txt"});
    QCOMPARE(result, root + QStringLiteral("/other/y.txt"));
}

void tst_TreeDialogs::folderNamedByBytes()
{
    // A folder whose name is not UTF-8, with a folder inside it.
    QTemporaryDir bytesTmp;
    const QByteArray base = QFile::encodeName(QDir(bytesTmp.path()).canonicalPath());
    const QByteArray odd = base + "/\xff\xfe";
    // Made through the C calls with raw bytes, since the name is handled here as bytes rather than
    // text.
    QCOMPARE(::mkdir(odd.constData(), 0700), 0);
    QCOMPARE(::mkdir((odd + "/inner").constData(), 0700), 0);
    const QString baseName = platform::fromNativeName(base);
    // fromNativeName gives the QString that stands for these bytes, and the model lists the folder
    // under that same name.
    const QString oddName = platform::fromNativeName(QByteArrayView("\xff\xfe"));

    QStringList listed, inside;
    QString shown;
    ModalDriver driver([&](QWidget *w) {
        platform::ShellTreeView *tree = treeOf(w);
        listed = childNames(tree, baseName);
        inside = childNames(tree, baseName + u'/' + oddName);
        const QModelIndex at = tree->shellModel()->index(baseName + u'/' + oddName);
        // The tree's display text shows each byte that is not UTF-8 as U+FFFD.
        shown = at.data().toString();
        QVERIFY(tree->setPath(baseName + u'/' + oddName + QStringLiteral("/inner")));
        finish(w, End::Ok);
    });
    QString dir = baseName;
    QVERIFY(Lumvar->Form06ShellTreeViewDir(QString(), QString(), dir));
    QCOMPARE(listed, QStringList{oddName});
    QCOMPARE(inside, QStringList{"inner"});
    QCOMPARE(shown, QString(2, QChar(QChar::ReplacementCharacter)));
    // The result names the real folder: it encodes back to its bytes.
    QCOMPARE(platform::toNativeName(dir), odd + "/inner/");
    // displayName puts U+FFFD in place of each such byte for showing, while dir itself still
    // encodes back exactly.
    QCOMPARE(platform::displayName(dir), platform::displayName(baseName) + QStringLiteral("/\uFFFD\uFFFD/inner/"));
}

void tst_TreeDialogs::extractFileName_data()
{
    QTest::addColumn<QString>("f");
    QTest::addColumn<QString>("expected");
    // Form05ExtractFileName works in place: one trailing delimiter is dropped, then the text after
    // the last '/' or '\\' is kept, so the root yields an empty string.
    QTest::newRow("file") << "/a/b/c.txt"
                          << "c.txt";
    QTest::newRow("folder with delimiter") << "/a/b/"
                                           << "b";
    QTest::newRow("windows spelling") << "C:\\Папка\\"
                                      << "Папка";
    QTest::newRow("bare name") << "name"
                               << "name";
    QTest::newRow("root") << "/"
                          << "";
}

void tst_TreeDialogs::extractFileName()
{
    QFETCH(QString, f);
    QFETCH(QString, expected);
    Lumvar->Form05ExtractFileName(f);
    QCOMPARE(f, expected);
}

QTEST_MAIN(tst_TreeDialogs)
#include "tst_treedialogs.moc"
