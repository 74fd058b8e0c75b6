/*
 * Tests the form helper calls and the FileListBox widget. It covers caption rules, centring and
 * clamping forms to the screen's work area, key handling, flag ranges, TFormN's modal loop,
 * file-mask matching and directory listing. A fresh fixture is made before each test function and
 * each data row, and dropped after it. Tests that list files build a small temporary tree with
 * makeTree, which cleanup removes before the fixture. Dialog runs use a ModalDriver whose lambda
 * acts on the form while showModal is running, and every expected position is computed from
 * platform::workArea, so the checks hold on any screen size.
 */
#include "modaldriver.h"
#include "testsupport.h"

#include "lumvar/dialogs/tformn.h"
#include "platform/os/nativename.h"
#include "platform/widgets/filelistbox.h"
#include "platform/widgets/workarea.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <climits>

#include <fcntl.h>
#include <unistd.h>

namespace {

void touch(const QString &name)
{
    // One byte is enough, since only the presence of the name matters to the listing tests.
    QVERIFY2(writeBytes(name, "x"), qPrintable(name));
}

// Item texts in row order, for comparison with the expected listings.
QStringList texts(const QListWidget &list)
{
    QStringList t;
    for (int i = 0; i < list.count(); ++i)
        t << list.item(i)->text();
    return t;
}

} // namespace

class tst_FormHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void form0Caption_data();
    void form0Caption();
    void formPositionCenter();
    void formSetBounds_data();
    void formSetBounds();
    void formSetBoundsKeepsSize();
    void dialogEndsInsideWorkArea_data();
    void dialogEndsInsideWorkArea();
    void formKeyDown();
    void keyState_data();
    void keyState();
    void keyStateSetter();
    void formNModalRun();
    void formNCloseBoxAndEscape();
    void maskMatching_data();
    void maskMatching();
    void fileListBoxListing_data();
    void fileListBoxListing();
    void fileListBoxNames();
    void fileListBoxObjectsFolders();
    void fileListBoxObjectsFiles();

private:
    void makeTree();
    std::unique_ptr<LumvarFixture> fx;
    // Exists only in tests that call makeTree; it is reset in cleanup before the fixture.
    std::unique_ptr<QTemporaryDir> tree;
};

void tst_FormHelpers::init()
{
    fx = std::make_unique<LumvarFixture>();
}

void tst_FormHelpers::cleanup()
{
    tree.reset();
    fx.reset();
}

// a.txt B.txt c.MD .hidden sub/inner.txt Zeta/
void tst_FormHelpers::makeTree()
{
    // A new temporary folder on each call; assigning the pointer removes any earlier one.
    tree = std::make_unique<QTemporaryDir>();
    const QString d = tree->path() + u'/';
    touch(d + "a.txt");
    touch(d + "B.txt");
    touch(d + "c.MD");
    touch(d + ".hidden");
    QVERIFY(QDir(d).mkpath("sub"));
    QVERIFY(QDir(d).mkpath("Zeta"));
    touch(d + "sub/inner.txt");
}

void tst_FormHelpers::form0Caption_data()
{
    // An empty caption gives the application name alone. A leading plus is replaced by that name
    // and ': ', but only the first plus and only at position 0; any other caption comes back as it
    // is.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "Quillomb";
    QTest::newRow("plus and a word") << "+поиск"
                                     << "Quillomb: поиск";
    QTest::newRow("lone plus") << "+"
                               << "Quillomb: ";
    QTest::newRow("only the first plus goes") << "++x"
                                              << "Quillomb: +x";
    QTest::newRow("plus not first") << " +x"
                                    << " +x";
    QTest::newRow("anything else unchanged") << "Заголовок"
                                             << "Заголовок";
}

void tst_FormHelpers::form0Caption()
{
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    QCOMPARE(Lumvar->Form0Caption(caption), expected);
}

void tst_FormHelpers::formPositionCenter()
{
    const QRect area = platform::workArea();
    QWidget form;
    // The odd sizes show the rounding: half of 201 is 100 and half of 101 is 50, each taken from
    // the area's centre.
    form.resize(201, 101);
    Lumvar->FormPositionCenter(&form);
    QCOMPARE(form.pos(), QPoint(area.width() / 2 + area.left() - 100, area.height() / 2 + area.top() - 50));
}

void tst_FormHelpers::formSetBounds_data()
{
    const QRect a = platform::workArea();
    QTest::addColumn<QRect>("asked");
    QTest::addColumn<QPoint>("placed");
    // The size is first cut to the area, then the position is pulled inside it. For example, a
    // 200-wide form asked 50 past the right edge lands at a.left() + a.width() - 200, and anything
    // before the corner lands on it.
    QTest::newRow("inside stays") << QRect(a.left() + 10, a.top() + 20, 200, 100)
                                  << QPoint(a.left() + 10, a.top() + 20);
    QTest::newRow("beyond the right edge touches it")
        << QRect(a.left() + a.width() + 50, a.top() + 5, 200, 100) << QPoint(a.left() + a.width() - 200, a.top() + 5);
    QTest::newRow("beyond the bottom touches it")
        << QRect(a.left() + 5, a.top() + a.height() - 10, 200, 100) << QPoint(a.left() + 5, a.top() + a.height() - 100);
    QTest::newRow("before the top-left corner") << QRect(a.left() - 300, a.top() - 1, 200, 100) << a.topLeft();
    QTest::newRow("wider and taller than the area: cut to it, at its left and top")
        << QRect(a.left() + 50, a.top() + 50, a.width() + 40, a.height() + 30) << a.topLeft();
    QTest::newRow("wider than the area, off its left")
        << QRect(a.left() - 500, a.top() + 5, a.width() * 2, 100) << QPoint(a.left(), a.top() + 5);
}

void tst_FormHelpers::formSetBounds()
{
    QFETCH(QRect, asked);
    QFETCH(QPoint, placed);
    QWidget form;
    Lumvar->FormSetBounds(&form, asked.left(), asked.top(), asked.width(), asked.height());
    QCOMPARE(form.pos(), placed);
    // Never larger than the work area, so the whole window can be reached.
    QCOMPARE(form.size(), asked.size().boundedTo(platform::workArea().size()));
    // frameGeometry also counts any window frame, and all of it must lie inside the area.
    QVERIFY(platform::workArea().contains(form.frameGeometry()));
}

void tst_FormHelpers::formSetBoundsKeepsSize()
{
    const QRect a = platform::workArea();
    TFormN form;
    form.setClientSize(300, 150);
    // The two-position overload only moves the form: asked at the area's bottom-right corner, the
    // 300x150 form is pulled back to end exactly there.
    Lumvar->FormSetBounds(&form, a.left() + a.width(), a.top() + a.height());
    QCOMPARE(form.geometry(), QRect(a.left() + a.width() - 300, a.top() + a.height() - 150, 300, 150));
    // A fixed-size form takes a new size, and stays fixed at it.
    Lumvar->FormSetBounds(&form, a.left(), a.top(), 320, 160);
    QCOMPARE(form.size(), QSize(320, 160));
    QCOMPARE(form.minimumSize(), form.maximumSize());
}

void tst_FormHelpers::dialogEndsInsideWorkArea_data()
{
    const QRect a = platform::workArea();
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QPoint>("placedAt"); // where the form is before it is shown
    QTest::newRow("fits") << QSize(300, 200) << QPoint(a.left() + 10, a.top() + 10);
    QTest::newRow("placed off the area") << QSize(300, 200) << QPoint(a.right() + 400, a.top() - 900);
    // At (-2000, 0) the form is also off the area, so both the position and the width need
    // adjusting.
    QTest::newRow("wider than the area") << QSize(a.width() + 300, 200) << QPoint(-2000, 0);
    QTest::newRow("taller than the area") << QSize(300, a.height() + 100) << QPoint(0, 0);
    QTest::newRow("larger both ways") << QSize(a.width() * 2, a.height() * 2) << QPoint(a.right(), a.bottom());
}

void tst_FormHelpers::dialogEndsInsideWorkArea()
{
    QFETCH(QSize, client);
    QFETCH(QPoint, placedAt);
    // Worked example: with a frame 8 pixels wider than its client and an area 1920 wide, a
    // 2220-wide client is shown 1912 wide.
    const QRect a = platform::workArea();
    QRect shownAt;
    QSize shownSize;
    // Records the frame and client sizes at the moment the dialog shows, then closes it.
    ModalDriver driver([&](QWidget *w) {
        shownAt = w->frameGeometry();
        shownSize = w->size();
        w->close();
    });
    TFormN form;
    form.setClientSize(client.width(), client.height());
    form.move(placedAt);
    // Returns once the lambda's close() ends the modal loop.
    form.showModal();
    QCOMPARE(driver.fired, 1);
    QVERIFY2(a.contains(shownAt), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                 .arg(shownAt.x())
                                                 .arg(shownAt.y())
                                                 .arg(shownAt.width())
                                                 .arg(shownAt.height())));
    // Cut only as far as the area and the frame make it.
    QCOMPARE(shownSize, client.boundedTo(a.size() - (shownAt.size() - shownSize)));
}

void tst_FormHelpers::formKeyDown()
{
    QWidget form;
    auto *child = new QPushButton(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // 13 leaves the form open.
    quint16 key = 13;
    Lumvar->FormKeyDown(&form, key, Qt::NoModifier);
    QVERIFY(form.isVisible());
    // 27 closes a form, but here it is sent to a child, which is not a form, so nothing closes; a
    // null widget is accepted without effect.
    key = 27;
    Lumvar->FormKeyDown(child, key, Qt::NoModifier); // not a form
    QVERIFY(form.isVisible());
    Lumvar->FormKeyDown(nullptr, key, Qt::NoModifier);
    // Holding Shift does not stop 27 from closing the form, and the key variable is still 27
    // afterwards.
    Lumvar->FormKeyDown(&form, key, Qt::ShiftModifier);
    QVERIFY(!form.isVisible());
    QCOMPARE(key, quint16(27));
}

void tst_FormHelpers::keyState_data()
{
    // KeyState(flags, pos0, pos1) is true when every flag from max(pos0, 0) up to pos1, cut at the
    // list's end, is set; an empty range gives true. The two-argument form starts at 0.
    QTest::addColumn<QList<bool>>("flags");
    QTest::addColumn<int>("pos0"); // INT_MIN: the form without Pos0
    QTest::addColumn<int>("pos1");
    QTest::addColumn<bool>("expected");
    const QList<bool> tft{true, false, true};
    QTest::newRow("all set") << QList<bool>{true, true, true} << 0 << 2 << true;
    QTest::newRow("one clear inside") << tft << 0 << 2 << false;
    QTest::newRow("clear one outside the range") << tft << 2 << 2 << true;
    // 2 > 1 leaves no positions to test, so the clear flag at 1 is never looked at.
    QTest::newRow("empty range: Pos0 > Pos1") << tft << 2 << 1 << true;
    QTest::newRow("Pos1 beyond the end, all set") << QList<bool>{true, true} << 0 << 10 << true;
    QTest::newRow("Pos1 beyond the end, last clear") << QList<bool>{true, false} << 1 << 10 << false;
    // -5 is taken as 0, so the clear flag at 0 makes the result false.
    QTest::newRow("negative Pos0 counts from 0") << QList<bool>{false, true} << -5 << 1 << false;
    // Both bounds are negative, so the range is empty.
    QTest::newRow("negative Pos1") << tft << -5 << -1 << true;
    QTest::newRow("empty array") << QList<bool>{} << 0 << 5 << true;
    QTest::newRow("from the start, set") << QList<bool>{true, true, false} << INT_MIN << 1 << true;
    QTest::newRow("from the start, clear") << tft << INT_MIN << 1 << false;
}

void tst_FormHelpers::keyState()
{
    QFETCH(QList<bool>, flags);
    QFETCH(int, pos0);
    QFETCH(int, pos1);
    QFETCH(bool, expected);
    // INT_MIN in pos0 selects the two-argument overload.
    QCOMPARE(pos0 == INT_MIN ? Lumvar->KeyState(flags, pos1) : Lumvar->KeyState(flags, pos0, pos1), expected);
}

void tst_FormHelpers::keyStateSetter()
{
    QList<bool> flags{true, false, true};
    // The pointer overload sets every flag to the given value; a null pointer is ignored.
    Lumvar->KeyState(&flags, false);
    QCOMPARE(flags, (QList<bool>{false, false, false}));
    Lumvar->KeyState(&flags, true);
    QCOMPARE(flags, (QList<bool>{true, true, true}));
    Lumvar->KeyState(nullptr, true);
}

void tst_FormHelpers::formNModalRun()
{
    TFormN form;
    auto *list = new QListWidget(&form);
    list->setObjectName("ListBox");
    auto *ok = new QPushButton("OK", &form);
    // Clicking ok ends showModal with 7.
    form.setModalResult(ok, 7);
    form.setClientSize(400, 300);
    QCOMPARE(form.control<QListWidget>("ListBox"), list);
    // control<T> looks up the name and checks the type as well; the list is not a QPushButton, so
    // the result is null.
    QCOMPARE(form.control<QPushButton>("ListBox"), nullptr);
    // Dialog forms carry no minimise or maximise buttons.
    QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    const QRect a = platform::workArea();
    QPoint shownAt;
    ModalDriver driver([&](QWidget *w) {
        shownAt = w->pos();
        ok->click();
    });
    QCOMPARE(form.showModal(), 7);
    QCOMPARE(driver.fired, 1);
    QVERIFY(!form.closedByCloseBox());
    // Centred as FormPositionCenter does it: half of 400 and half of 300 are taken from the area's
    // centre.
    QCOMPARE(shownAt, QPoint(a.width() / 2 + a.left() - 200, a.height() / 2 + a.top() - 150));
    // Showing the form does not change the client size set above.
    QCOMPARE(form.size(), QSize(400, 300));
}

void tst_FormHelpers::formNCloseBoxAndEscape()
{
    TFormN form;
    auto *cancel = new QPushButton("Отмена", &form);
    // Registers 2 as the result of clicking cancel, but Escape is not yet bound to that button.
    form.setModalResult(cancel, 2);
    form.setClientSize(200, 100);

    bool openAfterEscape = false;
    {
        ModalDriver driver([&](QWidget *w) {
            QTest::keyClick(w, Qt::Key_Escape); // no cancel button yet: nothing happens
            openAfterEscape = w->isVisible();
            w->close();
        });
        // Ending by the close box returns 0 and sets closedByCloseBox.
        QCOMPARE(form.showModal(), 0);
    }
    QVERIFY(openAfterEscape);
    QVERIFY(form.closedByCloseBox());

    // From here on, Escape clicks cancel; the run returns 2, and closedByCloseBox is cleared for
    // this run.
    form.setCancelButton(cancel);
    {
        ModalDriver driver([&](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        QCOMPARE(form.showModal(), 2);
    }
    QVERIFY(!form.closedByCloseBox());
}

void tst_FormHelpers::maskMatching_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("matches");
    // Matching ignores case, also for Cyrillic. '*' spans any run, dots included, and backtracks;
    // '?' is exactly one character; '*.*' also takes a name without a dot. Masks are split at ';',
    // and an empty mask matches everything.
    QTest::newRow("extension ignoring case") << "A.TXT"
                                             << "*.txt" << true;
    QTest::newRow("Cyrillic ignoring case") << "ОТЧЁТ.txt"
                                            << "отчёт.*" << true;
    // The whole name must match, so a later extension makes it fail.
    QTest::newRow("other extension") << "a.txt.bak"
                                     << "*.txt" << false;
    QTest::newRow("star-dot-star takes names without a dot") << "README"
                                                             << "*.*" << true;
    QTest::newRow("star takes dot names") << ".."
                                          << "*" << true;
    QTest::newRow("question mark is one character") << "abc"
                                                    << "a?c" << true;
    QTest::newRow("question mark is not zero characters") << "ac"
                                                          << "a?c" << false;
    QTest::newRow("stars backtrack") << "aXbXbc"
                                     << "a*b*c" << true;
    QTest::newRow("several masks") << "notes.md"
                                   << "*.txt;*.md" << true;
    QTest::newRow("several masks, none") << "notes.doc"
                                         << "*.txt; *.md" << false;
    QTest::newRow("empty mask is all") << "x"
                                       << "" << true;
}

void tst_FormHelpers::maskMatching()
{
    QFETCH(QString, name);
    QFETCH(QString, mask);
    QFETCH(bool, matches);
    QCOMPARE(platform::FileListBox::matchesMask(name, mask), matches);
}

void tst_FormHelpers::fileListBoxListing_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("expected");
    // Folders come first, in brackets, with '[.]' and '[..]' leading, then files. Both groups sort
    // without regard to case, and the hidden file is left out.
    QTest::newRow("files and folders") << int(platform::FileListBox::FilesAndFolders) << "*"
                                       << QStringList{"[.]", "[..]", "[sub]", "[Zeta]", "a.txt", "B.txt", "c.MD"};
    QTest::newRow("files by mask") << int(platform::FileListBox::Files) << "*.TXT" << QStringList{"a.txt", "B.txt"};
    QTest::newRow("two masks") << int(platform::FileListBox::Files) << "*.md;a*" << QStringList{"a.txt", "c.MD"};
    QTest::newRow("folders") << int(platform::FileListBox::Folders) << "*.*"
                             << QStringList{"[.]", "[..]", "[sub]", "[Zeta]"};
    // In folder mode the mask filters folders as well, so '[.]' and '[..]' go too.
    QTest::newRow("folders by mask") << int(platform::FileListBox::Folders) << "z*" << QStringList{"[Zeta]"};
}

void tst_FormHelpers::fileListBoxListing()
{
    QFETCH(int, mode);
    QFETCH(QString, mask);
    QFETCH(QStringList, expected);
    makeTree();
    platform::FileListBox box;
    box.setMode(platform::FileListBox::Mode(mode));
    box.setMask(mask);
    box.setDirectory(tree->path());
    QCOMPARE(texts(box), expected);
    // directory() ends with the delimiter, whatever form was passed in.
    QCOMPARE(box.directory(), tree->path() + u'/');
}

void tst_FormHelpers::fileListBoxNames()
{
    makeTree();
    const QString d = tree->path() + u'/';
    // A name that is not UTF-8 still names the file on disk.
    const QByteArray raw = platform::toNativeName(d) + "\xff.txt";
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    // Qt cannot name it to remove the folder.
    const auto removeRaw = qScopeGuard([&] { ::unlink(raw.constData()); });

    platform::FileListBox box;
    box.setDirectory(d);
    box.setShowHidden(true);
    QVERIFY(texts(box).contains(".hidden"));
    box.setMask("*.txt");
    // The three are a.txt, B.txt and the byte-named file; .hidden does not match *.txt.
    QCOMPARE(box.count(), 3);
    for (int i = 0; i < box.count(); ++i) {
        // The byte that is not UTF-8 shows as U+DCFF at the start of the item text, which is how
        // its row is found.
        if (box.item(i)->text().startsWith(QChar(0xDCFF)))
            box.setCurrentRow(i);
    }
    // fileName encodes back to the exact bytes on disk, so the file can still be reached.
    QCOMPARE(platform::toNativeName(box.fileName()), raw);
    QCOMPARE(::access(platform::toNativeName(box.fileName()).constData(), F_OK), 0);

    // applyFilePath moves the listing to the file's folder and makes the file the current row.
    box.applyFilePath(d + "sub/inner.txt");
    QCOMPARE(box.directory(), d + "sub/");
    QCOMPARE(box.fileName(), d + "sub/inner.txt");

    // At the root there is no "[.]" or "[..]".
    box.setMode(platform::FileListBox::Folders);
    box.setMask("*");
    box.setDirectory("/");
    QVERIFY(!texts(box).contains("[.]"));
    QVERIFY(!texts(box).contains("[..]"));
    QVERIFY(texts(box).contains("[tmp]") || texts(box).contains("[usr]"));
}

void tst_FormHelpers::fileListBoxObjectsFolders()
{
    makeTree();
    platform::FileListBox box;
    box.setMode(platform::FileListBox::Folders);
    box.setDirectory(tree->path());
    // With true, the listing becomes plain folder names: the brackets and the '.' and '..' entries
    // go, each item gets a 16x16 icon, and items are 17 pixels high.
    Lumvar->FileListBoxObjects(&box, true);
    QCOMPARE(texts(box), (QStringList{"sub", "Zeta"}));
    for (int i = 0; i < box.count(); ++i) {
        QVERIFY(!box.item(i)->icon().isNull());
        QCOMPARE(box.item(i)->icon().pixmap(16, 16).size(), QSize(16, 16));
    }
    QCOMPARE(box.itemHeight(), 17);
    box.setCurrentRow(0);
    // A folder's fileName carries no trailing delimiter.
    QCOMPARE(box.fileName(), tree->path() + "/sub");
}

void tst_FormHelpers::fileListBoxObjectsFiles()
{
    makeTree();
    platform::FileListBox box;
    box.setMode(platform::FileListBox::FilesAndFolders);
    box.setDirectory(tree->path());
    const QStringList before = texts(box);
    // With false, the texts stay as they were and only icons are added.
    Lumvar->FileListBoxObjects(&box, false);
    QCOMPARE(texts(box), before);
    for (int i = 0; i < box.count(); ++i)
        QVERIFY2(!box.item(i)->icon().isNull(), qPrintable(box.item(i)->text()));
}

QTEST_MAIN(tst_FormHelpers)
#include "tst_formhelpers.moc"
