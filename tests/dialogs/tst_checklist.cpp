/*
 * Tests the check-list dialog behind Form04CheckListBox and Form04CheckFileListBox: the string it
 * returns for each way of ending it, how a separator-joined list string becomes rows, its layout
 * sizes, its default texts and its folder and file lists. Each test first makes a ModalDriver
 * through drive(), then calls the library. The driver's callback runs once the dialog shows,
 * records it into a Shown, toggles rows with Space, checks that Esc alone leaves the dialog open,
 * and ends it by OK, Cancel or the close box. The driver's fired count then shows whether the
 * dialog appeared at all.
 */
#include "modaldriver.h"
#include "testsupport.h"

#include "platform/widgets/workarea.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// How drive() ends the dialog: with the OK button, with the Cancel button, or by closing the
// window.
enum class End { Ok, Cancel, CloseBox };

// What the shown check-list dialog held.
struct Shown
{
    QString title;
    QString message;
    QStringList items;
    QList<bool> ticks;
    // The dialog's size, taken from the widget.
    QSize client;
    QRect label, list, ok, cancel;
    // Height of the first row; stays 0 when the list is empty.
    int itemHeight = 0;
    bool okIsDefault = false;
    // Whether the dialog was still visible after a plain Esc.
    bool escapeKeptOpen = false;
};

QListWidget *checkList(QWidget *w)
{
    return w->findChild<QListWidget *>(QStringLiteral("CheckListBox"));
}

// Records the dialog, ticks the rows `tick` (toggling them with the space
// key, as a user would) and ends it as `end` says.
std::unique_ptr<ModalDriver> drive(Shown &shown, QList<int> tick, End end)
{
    // Captures shown by reference, so the Shown must outlive the library call; tick and end are
    // copied.
    return std::make_unique<ModalDriver>([&shown, tick, end](QWidget *w) {
        QListWidget *list = checkList(w);
        QVERIFY(list);
        shown.title = w->windowTitle();
        shown.message = w->findChild<QLabel *>(QStringLiteral("Label1"))->text();
        shown.client = w->size();
        shown.label = w->findChild<QLabel *>(QStringLiteral("Label1"))->geometry();
        shown.list = list->geometry();
        auto *ok = w->findChild<QPushButton *>(QStringLiteral("OKButton"));
        auto *cancel = w->findChild<QPushButton *>(QStringLiteral("CancelButton"));
        shown.ok = ok->geometry();
        shown.cancel = cancel->geometry();
        shown.okIsDefault = ok->isDefault();
        for (int i = 0; i < list->count(); ++i) {
            shown.items << list->item(i)->text();
            shown.ticks << (list->item(i)->checkState() == Qt::Checked);
        }
        // Row height can only be measured on a row, so an empty list leaves itemHeight at 0.
        if (list->count() > 0)
            shown.itemHeight = list->visualItemRect(list->item(0)).height();
        for (int row : tick) {
            // Focus and the current row send the Space to that row; a row that is already ticked
            // gets cleared.
            list->setFocus();
            list->setCurrentRow(row);
            QTest::keyClick(list, Qt::Key_Space);
        }
        // Esc is tried before the real ending, so every test also checks that Esc does not close
        // the dialog.
        QTest::keyClick(w, Qt::Key_Escape);
        shown.escapeKeptOpen = w->isVisible();
        switch (end) {
        case End::Ok:
            ok->click();
            break;
        case End::Cancel:
            cancel->click();
            break;
        case End::CloseBox:
            w->close();
            break;
        }
    });
}

} // namespace

class tst_CheckList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void results_data();
    void results();
    void listString_data();
    void listString();
    void geometry_data();
    void geometry();
    void defaultTexts();
    void fileList_data();
    void fileList();

private:
    std::unique_ptr<LumvarFixture> fx;
};

void tst_CheckList::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
}

void tst_CheckList::cleanupTestCase()
{
    fx.reset();
}

void tst_CheckList::results_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QList<bool>>("checkeds");
    QTest::addColumn<QList<int>>("tick");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("expected");
    const QStringList abc{"a", "b", "c"};
    // Rows 0 and 2 are ticked, and the result joins their texts with the separator: "a|c".
    QTest::newRow("first and third") << abc << QList<bool>() << QList<int>{0, 2} << int(End::Ok) << "a|c";
    QTest::newRow("nothing ticked") << abc << QList<bool>() << QList<int>() << int(End::Ok) << "";
    // Cancel and the close box both give an empty string, even with rows ticked.
    QTest::newRow("refused") << abc << QList<bool>() << QList<int>{0, 2} << int(End::Cancel) << "";
    QTest::newRow("close box") << abc << QList<bool>() << QList<int>{1} << int(End::CloseBox) << "";
    // Item texts are joined as they are, even when they contain the separator.
    QTest::newRow("separator inside an item")
        << QStringList{"a|b", "c"} << QList<bool>() << QList<int>{0, 1} << int(End::Ok) << "a|b|c";
    // All three start ticked and Space clears b, leaving "a|c".
    QTest::newRow("initial ticks, one untoggled")
        << abc << QList<bool>{true, true, true} << QList<int>{1} << int(End::Ok) << "a|c";
    // Missing entries in the ticks array count as unticked.
    QTest::newRow("short ticks array") << abc << QList<bool>{true} << QList<int>() << int(End::Ok) << "a";
    // Entries beyond the item count are ignored; of {false, true, false}, only b is ticked.
    QTest::newRow("long ticks array") << abc << QList<bool>{false, true, false, true, true} << QList<int>()
                                      << int(End::Ok) << "b";
    QTest::newRow("empty list") << QStringList() << QList<bool>{true} << QList<int>() << int(End::Ok) << "";
}

void tst_CheckList::results()
{
    QFETCH(QStringList, items);
    QFETCH(QList<bool>, checkeds);
    QFETCH(QList<int>, tick);
    QFETCH(int, end);
    QFETCH(QString, expected);
    Shown shown;
    auto driver = drive(shown, tick, End(end));
    // The list overload; the initial ticks come from checkeds and '|' joins the result.
    const QString result = Lumvar->Form04CheckListBox(QString(), QString(), items, checkeds, u'|');
    QCOMPARE(driver->fired, 1);
    QCOMPARE(result, expected);
    QCOMPARE(shown.items, items);
    QVERIFY(shown.escapeKeptOpen);
    // Mirrors the rule seen in the rows: item i starts ticked only if checkeds has an entry i and
    // it is true.
    QList<bool> initial;
    for (int i = 0; i < items.size(); ++i)
        initial << (i < checkeds.size() && checkeds.at(i));
    QCOMPARE(shown.ticks, initial);

    // The list-string form ends the same way.
    if (!items.isEmpty() && !items.join(QString()).contains(u';') && !items.join(QString()).contains(u'|')) {
        Shown again;
        auto d2 = drive(again, tick, End(end));
        QCOMPARE(Lumvar->Form04CheckListBox(QString(), QString(), items.join(u';'), checkeds, u';'),
                 QString(expected).replace(u'|', u';'));
        QCOMPARE(again.items, items);
    }
}

void tst_CheckList::listString_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("three") << "a|b|c" << QStringList{"a", "b", "c"};
    // A trailing separator adds no empty row.
    QTest::newRow("trailing separator") << "a|b|" << QStringList{"a", "b"};
    // An empty first field ends the list at once, so nothing is shown.
    QTest::newRow("leading separator: empty list") << "|a|b" << QStringList();
    // The empty field between the two separators ends parsing, so only "a" is shown.
    QTest::newRow("two separators in a row end the list") << "a||b|c" << QStringList{"a"};
    QTest::newRow("empty") << "" << QStringList();
    QStringList many;
    for (int i = 1; i <= 300; ++i)
        many << QString::number(i);
    // Of 300 fields, only the first 255 become rows.
    QTest::newRow("at most 255 fields") << many.join(u'|') << many.mid(0, 255);
}

void tst_CheckList::listString()
{
    QFETCH(QString, list);
    QFETCH(QStringList, items);
    Shown shown;
    auto driver = drive(shown, {}, End::Ok);
    // OK with nothing ticked returns an empty string.
    QCOMPARE(Lumvar->Form04CheckListBox(QString(), QString(), list, u'|'), QString());
    QCOMPARE(shown.items, items);
}

void tst_CheckList::geometry_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty list: three rows high") << 0 << "";
    QTest::newRow("five rows") << 5 << "";
    QTest::newRow("half the work area at most") << 400 << "";
    QTest::newRow("long message wraps at 600") << 2 << QStringLiteral("слово ").repeated(40);
}

void tst_CheckList::geometry()
{
    QFETCH(int, count);
    QFETCH(QString, message);
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QStringLiteral("Элемент %1").arg(i);
    Shown shown;
    auto driver = drive(shown, {}, End::Cancel);
    Lumvar->Form04CheckListBox(QString(), message, items, u'|');
    QCOMPARE(driver->fired, 1);

    // The message label sits 8 pixels in from the top-left corner.
    QCOMPARE(shown.label.topLeft(), QPoint(8, 8));
    QVERIFY(shown.label.width() <= 600);
    if (!message.isEmpty()) {
        QVERIFY2(shown.label.width() > 400, "a long message widens the dialog");
        QVERIFY(shown.label.height() > 2 * QFontMetrics(QApplication::font()).height());
    }
    // The list is at least 400 wide, or as wide as the label when the label is wider.
    const int listWidth = std::max(400, shown.label.width());
    QCOMPARE(shown.list, QRect(8, shown.label.bottom() + 1 + 8, listWidth, shown.list.height()));
    // Client width is the list width plus an 8-pixel margin on each side.
    QCOMPARE(shown.client.width(), listWidth + 16);

    // The row height the list uses; measured on a list with rows.
    int ih = shown.itemHeight;
    // An empty list has no row to measure, so a one-row dialog is shown just to learn the row
    // height.
    if (ih == 0) {
        Shown one;
        auto d = drive(one, {}, End::Cancel);
        Lumvar->Form04CheckListBox(QString(), QString(), QStringList{"x"}, u'|');
        ih = one.itemHeight;
    }
    QVERIFY(ih > 0);
    const int half = platform::workArea().height() / 2;
    // The list is as tall as its rows plus 5, at least three rows high, and at most half the work
    // area. With rows 20 high, 5 rows give max(105, 65) = 105; 0 rows give 65; and 400 rows give
    // 8005, which is capped at half the work area.
    const int expectedHeight = std::min(std::max(count * ih + 5, 3 * ih + 5), half);
    QCOMPARE(shown.list.height(), expectedHeight);
    if (count == 400)
        QCOMPARE(shown.list.height(), half);

    const int y = shown.list.bottom() + 1 + 8;
    const int cw = shown.client.width();
    // Two 75x25 buttons are centred with 8 pixels between them. With a client width of 416, OK
    // goes at 208 - 79 = 129 and Cancel at 212.
    QCOMPARE(shown.ok, QRect(cw / 2 - 75 - 4, y, 75, 25));
    QCOMPARE(shown.cancel, QRect(cw / 2 + 4, y, 75, 25));
    // The dialog ends 8 pixels below the buttons.
    QCOMPARE(shown.client.height(), y + 25 + 8);
    QVERIFY(shown.okIsDefault);
}

void tst_CheckList::defaultTexts()
{
    Shown shown;
    auto d1 = drive(shown, {}, End::Cancel);
    Lumvar->Form04CheckListBox(QString(), QString(), QStringList{"a"}, u'|');
    QCOMPARE(shown.title, QStringLiteral("Quillomb: выбор нескольких элементов из списка"));
    QCOMPARE(shown.message, QStringLiteral("Выберите элементы из списка:"));

    Shown given;
    auto d2 = drive(given, {}, End::Cancel);
    // A title starting with '+' is shown after the application prefix without the '+'.
    Lumvar->Form04CheckListBox(QStringLiteral("+Папки"), QStringLiteral("Отметьте:"), QStringLiteral("a"), u'|');
    QCOMPARE(given.title, QStringLiteral("Quillomb: Папки"));
    QCOMPARE(given.message, QStringLiteral("Отметьте:"));
}

void tst_CheckList::fileList_data()
{
    QTest::addColumn<bool>("typeDir");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("folders") << true << "" << QStringList{".hidden", "d1", "d2"}
                             << QStringLiteral("Quillomb: выбор папок")
                             << QStringLiteral("Выберите одну или несколько папок:");
    QTest::newRow("files") << false << "*" << QStringList{".h.txt", "f1.txt", "f2.log"}
                           << QStringLiteral("Quillomb: выбор файлов")
                           << QStringLiteral("Выберите один или несколько файлов:");
    // The upper-case mask still matches the .txt files, so the match ignores case.
    QTest::newRow("files by mask") << false << "*.TXT" << QStringList{".h.txt", "f1.txt"}
                                   << QStringLiteral("Quillomb: выбор файлов")
                                   << QStringLiteral("Выберите один или несколько файлов:");
}

void tst_CheckList::fileList()
{
    QFETCH(bool, typeDir);
    QFETCH(QString, mask);
    QFETCH(QStringList, items);
    QFETCH(QString, title);
    QFETCH(QString, message);
    // The call changes the current folder, so it is saved here and restored right after the call.
    const QString before = QDir::currentPath();
    QTemporaryDir dir;
    QDir d(dir.path());
    // Hidden entries are made too; the expected lists show that they are listed.
    for (const char *sub : {"d1", "d2", ".hidden"})
        QVERIFY(d.mkdir(QLatin1String(sub)));
    for (const char *file : {"f1.txt", "f2.log", ".h.txt"})
        QVERIFY(writeBytes(d.filePath(QLatin1String(file)), "x"));

    Shown shown;
    // Ticks the first two rows in the order the dialog shows them.
    auto driver = drive(shown, {0, 1}, End::Ok);
    const QString result = Lumvar->Form04CheckFileListBox(QString(), QString(), typeDir, dir.path(), mask);
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(before);

    // Checks that the call left the current folder set to the listed folder.
    QCOMPARE(cwd, QDir(dir.path()).canonicalPath());
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.message, message);
    // Sorted before comparing, because the test does not fix the order in which entries are
    // listed.
    QStringList sorted = shown.items;
    sorted.sort();
    QCOMPARE(sorted, items);
    // The result is the two ticked rows, in their shown order, joined by '|'.
    QCOMPARE(result, shown.items.mid(0, 2).join(u'|'));
}

QTEST_MAIN(tst_CheckList)
#include "tst_checklist.moc"
