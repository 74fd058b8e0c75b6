/*
 * Drives the selection dialog, which offers a drop-down, a list box or no control depending on its
 * types argument, and checks what it shows and the index and text it returns. drive reads the
 * dialog into a Shown record, presses Escape, and applies an Act by picking a row or typing into
 * the drop-down's edit. It then starts a timer that answers any message box and ends the dialog,
 * pressing Cancel if the dialog is still open so the blocking call can return. The tests cover the
 * string-list and separated-string overloads, the Index, String and Text wrappers, the
 * single-element shortcut and the layout arithmetic.
 */
#include "modaldriver.h"
#include "testsupport.h"

#include "platform/widgets/workarea.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

// Enter presses Return in the drop-down's edit, or on the dialog when there is no drop-down.
// DoubleClick double-clicks the list box.
enum class End { Ok, Enter, Cancel, CloseBox, DoubleClick };

// One user's way through the dialog: pick a row or type a text, then end it.
struct Act
{
    // -1 leaves the starting selection untouched.
    int pick = -1;
    QString type;
    // Kept apart from type so that typing an empty string, which clears the edit, differs from not
    // typing at all.
    bool typed = false;
    End end = End::Ok;
};

// What the shown dialog held and how it answered.
struct Shown
{
    QString title;
    QString message;
    QStringList items;
    QString startText;
    int startRow = -1;
    bool hasCombo = false;
    bool hasList = false;
    QSize client;
    QRect label, control, ok, cancel;
    int itemHeight = 0;
    int maxVisible = 0;
    int comboHint = 0;
    bool okIsDefault = false;
    bool escapeKeptOpen = false;
    QStringList refusals; // texts of message boxes shown on "OK"
    // True when the dialog was still visible after the ending step; drive then closes it with
    // Cancel.
    bool openAfterRefusal = false;
};

QComboBox *comboBox(QWidget *w)
{
    return w->findChild<QComboBox *>(QStringLiteral("ComboBox"));
}

QListWidget *listBox(QWidget *w)
{
    return w->findChild<QListWidget *>(QStringLiteral("ListBox"));
}

// A list can have a current item that is not selected. Only a selected current item counts as the
// starting row; otherwise the result is -1.
int selectedRow(const QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? list->currentRow() : -1;
}

// Key presses carrying any text, as a keyboard in any layout sends them.
void typeText(QWidget *w, const QString &text)
{
    // Each event carries the character only as text with key code 0, so Cyrillic characters reach
    // the edit whatever the keyboard mapping.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Answers the message box that "OK" may open, keeping its text.
void answerMessageBoxes(Shown &shown, QWidget *dialog)
{
    // Parented to the dialog, so the timer goes away with it. Polling every 5 ms catches a box
    // opened by the OK click inside its own event loop. Each answered box appends its text, so a
    // refusal shown twice would be recorded twice.
    auto *timer = new QTimer(dialog);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, dialog, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown.refusals << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    timer->start();
}

// Records the dialog, acts as `act` says and ends it; a dialog that "OK"
// kept open is then refused with "Отмена".
std::unique_ptr<ModalDriver> drive(Shown &shown, Act act)
{
    return std::make_unique<ModalDriver>([&shown, act](QWidget *w) {
        auto *label = w->findChild<QLabel *>(QStringLiteral("Label1"));
        QVERIFY(label);
        shown.title = w->windowTitle();
        shown.message = label->text();
        shown.label = label->geometry();
        shown.client = w->size();
        auto *ok = w->findChild<QPushButton *>(QStringLiteral("OKButton"));
        auto *cancel = w->findChild<QPushButton *>(QStringLiteral("CancelButton"));
        QVERIFY(ok && cancel);
        shown.ok = ok->geometry();
        shown.cancel = cancel->geometry();
        shown.okIsDefault = ok->isDefault();
        QComboBox *box = comboBox(w);
        QListWidget *list = listBox(w);
        shown.hasCombo = box;
        shown.hasList = list;
        if (box) {
            for (int i = 0; i < box->count(); ++i)
                shown.items << box->itemText(i);
            shown.startText = box->currentText();
            shown.startRow = box->currentIndex();
            shown.control = box->geometry();
            shown.maxVisible = box->maxVisibleItems();
            shown.comboHint = box->sizeHint().height();
        } else if (list) {
            for (int i = 0; i < list->count(); ++i)
                shown.items << list->item(i)->text();
            shown.startRow = selectedRow(list);
            shown.control = list->geometry();
            if (list->count() > 0)
                shown.itemHeight = list->visualItemRect(list->item(0)).height();
        }
        // Escape is pressed after everything is read and before the act, so the check cannot alter
        // the recorded starting state.
        QTest::keyClick(w, Qt::Key_Escape);
        shown.escapeKeptOpen = w->isVisible();

        if (act.pick >= 0 && box)
            box->setCurrentIndex(act.pick);
        if (act.pick >= 0 && list)
            list->setCurrentRow(act.pick);
        // Typing only goes to the drop-down's line edit. Select-all followed by Backspace clears
        // it first, so an empty type leaves the edit empty.
        if (act.typed && box) {
            box->lineEdit()->setFocus();
            box->lineEdit()->selectAll();
            QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
            typeText(box->lineEdit(), act.type);
        }
        answerMessageBoxes(shown, w);
        switch (act.end) {
        case End::Ok:
            ok->click();
            break;
        case End::Enter:
            // Return goes to the line edit so the drop-down's own edit handling sees it; without a
            // drop-down it goes to the dialog.
            QTest::keyClick(box ? static_cast<QWidget *>(box->lineEdit()) : w, Qt::Key_Return);
            break;
        case End::Cancel:
            cancel->click();
            break;
        case End::CloseBox:
            w->close();
            break;
        case End::DoubleClick: {
            QVERIFY(list);
            // Without a row to pick, the click lands in the strip below the last row.
            const QPoint at = act.pick >= 0 ? list->visualItemRect(list->item(act.pick)).center()
                                            : QPoint(2, list->viewport()->height() - 1);
            // Confirms the point really hits the intended row, or no row (-1) when pick is -1,
            // before the double-click is sent.
            QCOMPARE(list->indexAt(at).row(), act.pick);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            break;
        }
        }
        // A refused OK leaves the dialog visible. Cancel then closes it so the blocking call
        // returns and the results can be compared.
        shown.openAfterRefusal = w->isVisible();
        if (shown.openAfterRefusal)
            cancel->click();
    });
}

// The three-item list shared by the tests; its indexes 0 to 2 appear in the picks and expected
// indexes.
const QStringList colours{QStringLiteral("красный"), QStringLiteral("зелёный"), QStringLiteral("синий")};

} // namespace

class tst_Form03Selection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void results_data();
    void results();
    void families_data();
    void families();
    void count1_data();
    void count1();
    void listString_data();
    void listString();
    void geometry_data();
    void geometry();
    void defaultTexts();

private:
    std::unique_ptr<LumvarFixture> fx;
};

void tst_Form03Selection::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
}

void tst_Form03Selection::cleanupTestCase()
{
    fx.reset();
}

// shownRow and shownText describe how the dialog starts; index and text are the answers after it
// closed. In the drop-down a starting text beats the index (blue with index 0 gives index 2), and
// a text not in the list gives index -1 with the text kept. The list box ignores the starting
// text. An out-of-range index starts with nothing selected, and OK is then refused. Types 2 and 7
// show no control.
void tst_Form03Selection::results_data()
{
    QTest::addColumn<int>("types");
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<int>("pick");
    QTest::addColumn<QString>("type"); // typed into the drop-down when not null
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("shownRow");      // the row the dialog starts on
    QTest::addColumn<QString>("shownText"); // the drop-down's starting text
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused"); // "OK" was answered with the message and the dialog stayed open

    const QString none;
    const QString red = colours.at(0), green = colours.at(1), blue = colours.at(2);
    const int ok = int(End::Ok);
    // Drop-down.
    QTest::newRow("combo: starting index accepted")
        << 0 << 1 << none << -1 << QString() << ok << 1 << green << 1 << green << false;
    QTest::newRow("combo: picked row") << 0 << -1 << none << 2 << QString() << ok << -1 << "" << 2 << blue << false;
    QTest::newRow("combo: starting text wins over index")
        << 0 << 0 << blue << -1 << QString() << ok << 0 << blue << 2 << blue << false;
    QTest::newRow("combo: starting text not in the list")
        << 0 << 0 << "жёлтый" << -1 << QString() << ok << 0 << "жёлтый" << -1 << "жёлтый" << false;
    QTest::newRow("combo: typed text not in the list")
        << 0 << 1 << none << -1 << "фиолетовый" << ok << 1 << green << -1 << "фиолетовый" << false;
    QTest::newRow("combo: typed text not in the list, Enter")
        << 0 << 1 << none << -1 << "фиолетовый" << int(End::Enter) << 1 << green << -1 << "фиолетовый" << false;
    QTest::newRow("combo: typed element")
        << 0 << -1 << none << -1 << blue << int(End::Enter) << -1 << "" << 2 << blue << false;
    QTest::newRow("combo: index beyond the list, empty text")
        << 0 << 7 << none << -1 << QString() << ok << -1 << "" << -1 << "" << true;
    QTest::newRow("combo: typed text emptied") << 0 << 0 << none << -1 << "" << ok << 0 << red << -1 << "" << true;
    QTest::newRow("combo: Отмена") << 0 << 1 << none << 2 << QString() << int(End::Cancel) << 1 << green << -1 << ""
                                   << false;
    QTest::newRow("combo: close box") << 0 << 1 << none << -1 << "фиолетовый" << int(End::CloseBox) << 1 << green << -1
                                      << "" << false;
    // List box.
    QTest::newRow("list: starting index accepted")
        << 1 << 2 << none << -1 << QString() << ok << 2 << "" << 2 << blue << false;
    QTest::newRow("list: starting text ignored")
        << 1 << 0 << blue << -1 << QString() << ok << 0 << "" << 0 << red << false;
    QTest::newRow("list: picked row") << 1 << -1 << none << 1 << QString() << ok << -1 << "" << 1 << green << false;
    QTest::newRow("list: index beyond the list, nothing selected")
        << 1 << 3 << none << -1 << QString() << ok << -1 << "" << -1 << "" << true;
    QTest::newRow("list: double click on a row")
        << 1 << 0 << none << 2 << QString() << int(End::DoubleClick) << 0 << "" << 2 << blue << false;
    QTest::newRow("list: double click, nothing selected")
        << 1 << -1 << none << -1 << QString() << int(End::DoubleClick) << -1 << "" << -1 << "" << false;
    QTest::newRow("list: Отмена") << 1 << 1 << none << 2 << QString() << int(End::Cancel) << 1 << "" << -1 << ""
                                  << false;
    QTest::newRow("list: close box") << 1 << 1 << none << -1 << QString() << int(End::CloseBox) << 1 << "" << -1 << ""
                                     << false;
    // No list control: "OK" never passes.
    QTest::newRow("no control: OK refused") << 2 << 1 << green << -1 << QString() << ok << -1 << "" << -1 << "" << true;
    QTest::newRow("no control: close box")
        << 7 << 1 << green << -1 << QString() << int(End::CloseBox) << -1 << "" << -1 << "" << false;
}

void tst_Form03Selection::results()
{
    QFETCH(int, types);
    QFETCH(int, startIndex);
    QFETCH(QString, startText);
    QFETCH(int, pick);
    QFETCH(QString, type);
    QFETCH(int, end);
    QFETCH(int, shownRow);
    QFETCH(QString, shownText);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(bool, refused);

    Shown shown;
    Act act;
    act.pick = pick;
    act.type = type;
    act.typed = !type.isNull();
    act.end = End(end);
    auto driver = drive(shown, act);
    int resultIndex = startIndex;
    QString resultText = startText;
    // resultIndex and resultText are in-out: they carry the starting values in and the answers
    // back.
    Lumvar->Form03Selection(quint8(types), QString(), QString(), colours, resultIndex, resultText, false);
    QCOMPARE(driver->fired, 1);
    QCOMPARE(driver->leftOpen, 0);
    QCOMPARE(resultIndex, index);
    QCOMPARE(resultText, text);

    QCOMPARE(shown.hasCombo, types == 0);
    QCOMPARE(shown.hasList, types == 1);
    // A types value above 1 shows no control and therefore no items.
    QCOMPARE(shown.items, types <= 1 ? colours : QStringList());
    QCOMPARE(shown.startRow, shownRow);
    QCOMPARE(shown.startText, shownText);
    QVERIFY2(shown.escapeKeptOpen, "Esc does not close the dialog");
    QCOMPARE(shown.refusals, refused ? QStringList{QStringLiteral("Пожалуйста, выберите значение!")} : QStringList());
    QCOMPARE(shown.openAfterRefusal, refused);
}

void tst_Form03Selection::families_data()
{
    QTest::addColumn<int>("types");
    QTest::addColumn<int>("pick");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("string");
    QTest::addColumn<QString>("text");
    const QString red = colours.at(0), blue = colours.at(2);
    QTest::newRow("combo: picked") << 0 << 2 << QString() << int(End::Ok) << 2 << blue << blue;
    QTest::newRow("combo: typed, not in the list") << 0 << -1 << "фиолетовый" << int(End::Ok) << -1 << ""
                                                   << "фиолетовый";
    QTest::newRow("combo: refused") << 0 << 2 << QString() << int(End::Cancel) << -1 << ""
                                    << "";
    QTest::newRow("list: picked") << 1 << 0 << QString() << int(End::Ok) << 0 << red << red;
    QTest::newRow("list: double click") << 1 << 2 << QString() << int(End::DoubleClick) << 2 << blue << blue;
    QTest::newRow("list: close box") << 1 << 1 << QString() << int(End::CloseBox) << -1 << ""
                                     << "";
}

// Every family, for a string list and for a separated string, answers the
// same way to the same user.
void tst_Form03Selection::families()
{
    QFETCH(int, types);
    QFETCH(int, pick);
    QFETCH(QString, type);
    QFETCH(int, end);
    QFETCH(int, index);
    QFETCH(QString, string);
    QFETCH(QString, text);
    Act act;
    act.pick = pick;
    act.type = type;
    act.typed = !type.isNull();
    act.end = End(end);
    const quint8 t = quint8(types);
    const QString list = colours.join(u';');
    const QString none;

    // Each call gets a fresh Shown and driver, so every overload meets the same user action. The
    // comparisons sit in an inner lambda because QCOMPARE returns from the function it appears in
    // on failure, while run itself must return a value.
    auto run = [&](auto call) {
        Shown shown;
        auto driver = drive(shown, act);
        const auto result = call();
        [&] {
            QCOMPARE(driver->fired, 1);
            QCOMPARE(shown.items, colours);
        }();
        return result;
    };
    QCOMPARE(run([&] { return Lumvar->Form03SelectionIndex(t, none, none, colours, -1, none, false); }), index);
    QCOMPARE(run([&] { return Lumvar->Form03SelectionIndex(t, none, none, list, -1, none, u';', false); }), index);
    QCOMPARE(run([&] { return Lumvar->Form03SelectionString(t, none, none, colours, -1, none, false); }), string);
    QCOMPARE(run([&] { return Lumvar->Form03SelectionString(t, none, none, list, -1, none, u';', false); }), string);
    QCOMPARE(run([&] { return Lumvar->Form03SelectionText(t, none, none, colours, -1, none, false); }), text);
    QCOMPARE(run([&] { return Lumvar->Form03SelectionText(t, none, none, list, -1, none, u';', false); }), text);
    // The in-out overload starts from 0 and a non-empty text, so the comparison proves both are
    // overwritten.
    const auto both = run([&] {
        int i = 0;
        QString s = QStringLiteral("старое");
        Lumvar->Form03Selection(t, none, none, list, i, s, u';', false);
        return std::make_pair(i, s);
    });
    QCOMPARE(both.first, index);
    QCOMPARE(both.second, text);
}

// With count1 set, a list of at most one element is answered without showing the dialog: one
// element gives index 0 and its text, and an empty list gives -1 and an empty text. Two elements,
// or count1 off, show the dialog, and Cancel then gives -1 and an empty text.
void tst_Form03Selection::count1_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("count1");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("one element answered") << QStringList{"один"} << true << false << 0 << "один";
    QTest::newRow("empty list answered") << QStringList() << true << false << -1 << "";
    QTest::newRow("two elements shown") << QStringList{"a", "b"} << true << true << -1 << "";
    QTest::newRow("one element shown without Count1") << QStringList{"один"} << false << true << -1 << "";
    QTest::newRow("empty list shown without Count1") << QStringList() << false << true << -1 << "";
}

void tst_Form03Selection::count1()
{
    QFETCH(QStringList, items);
    QFETCH(bool, count1);
    QFETCH(bool, shown);
    QFETCH(int, index);
    QFETCH(QString, text);
    for (quint8 types : {0, 1}) {
        Shown seen;
        Act act;
        act.end = End::Cancel;
        auto driver = drive(seen, act);
        // i and s start at values no outcome produces, so each comparison shows they were written.
        int i = 5;
        QString s = QStringLiteral("x");
        Lumvar->Form03Selection(types, QString(), QString(), items, i, s, count1);
        QCOMPARE(driver->fired, shown ? 1 : 0);
        QCOMPARE(i, index);
        QCOMPARE(s, text);
        // The separated form has the same shortcut.
        Shown again;
        auto d2 = drive(again, act);
        QCOMPARE(
            Lumvar->Form03SelectionText(types, QString(), QString(), items.join(u'|'), -1, QString(), u'|', count1),
            text);
        QCOMPARE(d2->fired, shown ? 1 : 0);
    }
}

// Rules for the separated form, as the rows show them: a trailing separator adds nothing, a
// leading separator gives an empty list, an empty field ends the list, and at most 255 fields are
// kept (300 given, 255 shown).
void tst_Form03Selection::listString_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("three") << "a|b|c" << QStringList{"a", "b", "c"};
    QTest::newRow("trailing separator") << "a|b|" << QStringList{"a", "b"};
    QTest::newRow("leading separator: empty list") << "|a|b" << QStringList();
    QTest::newRow("two separators in a row end the list") << "a||b|c" << QStringList{"a"};
    QStringList many;
    for (int i = 1; i <= 300; ++i)
        many << QString::number(i);
    QTest::newRow("at most 255 fields") << many.join(u'|') << many.mid(0, 255);
}

void tst_Form03Selection::listString()
{
    QFETCH(QString, list);
    QFETCH(QStringList, items);
    for (quint8 types : {0, 1}) {
        Shown shown;
        Act act;
        // Picks the last item. For an empty list pick is -1, so nothing is picked, and the
        // expected result items.value(-1) is an empty string.
        act.pick = items.size() - 1;
        auto driver = drive(shown, act);
        const QString result =
            Lumvar->Form03SelectionString(types, QString(), QString(), list, -1, QString(), u'|', false);
        QCOMPARE(driver->fired, 1);
        QCOMPARE(shown.items, items);
        QCOMPARE(result, items.value(items.size() - 1));
    }
}

void tst_Form03Selection::geometry_data()
{
    QTest::addColumn<int>("types");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("message");
    QTest::newRow("combo") << 0 << 3 << "";
    QTest::newRow("combo, long message wraps at 600") << 0 << 3 << QStringLiteral("слово ").repeated(40);
    QTest::newRow("list: empty, three rows high") << 1 << 0 << "";
    QTest::newRow("list: five rows") << 1 << 5 << "";
    QTest::newRow("list: half the work area at most") << 1 << 400 << "";
    QTest::newRow("list, long message wraps at 600") << 1 << 2 << QStringLiteral("слово ").repeated(40);
    QTest::newRow("no control") << 2 << 3 << "";
}

void tst_Form03Selection::geometry()
{
    QFETCH(int, types);
    QFETCH(int, count);
    QFETCH(QString, message);
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QStringLiteral("Элемент %1").arg(i);
    Shown shown;
    Act act;
    act.end = End::Cancel;
    auto driver = drive(shown, act);
    int index = -1;
    QString text;
    Lumvar->Form03Selection(quint8(types), QString(), message, items, index, text, false);
    QCOMPARE(driver->fired, 1);

    // The label sits at 8,8 and is no wider than 600. The control width is the larger of 400 and
    // the label width, and the client adds 8 on each side. Example: a short message gives width
    // 400, client 416, OK at x 129 and Cancel at 212.
    QCOMPARE(shown.label.topLeft(), QPoint(8, 8));
    QVERIFY(shown.label.width() <= 600);
    if (!message.isEmpty())
        QVERIFY2(shown.label.width() > 400, "a long message widens the dialog");
    const int listWidth = std::max(400, shown.label.width());
    QCOMPARE(shown.client.width(), listWidth + 16);
    int y = shown.label.bottom() + 1 + 8;
    if (types == 0) {
        // The toolkit's own drop-down height.
        QCOMPARE(shown.control, QRect(8, y, listWidth, shown.comboHint));
        // The number of visible drop-down rows is the work area's height divided by 26.
        QCOMPARE(shown.maxVisible, platform::workArea().height() / 26);
        y = shown.control.bottom() + 1 + 8;
    } else if (types == 1) {
        // An empty list has no row to measure, so a second one-item dialog supplies the row
        // height.
        int ih = shown.itemHeight;
        if (ih == 0) {
            Shown one;
            auto d = drive(one, act);
            Lumvar->Form03Selection(1, QString(), QString(), QStringList{"x"}, index, text, false);
            ih = one.itemHeight;
        }
        QVERIFY(ih > 0);
        const int half = platform::workArea().height() / 2;
        // The list height is count times the row height plus 5, at least three rows' worth and at
        // most half the work area. Example: rows 20 high give 105 for five items and 65 for none,
        // and 400 items are capped at half.
        QCOMPARE(shown.control, QRect(8, y, listWidth, std::min(std::max(count * ih + 5, 3 * ih + 5), half)));
        if (count == 400)
            QCOMPARE(shown.control.height(), half);
        y = shown.control.bottom() + 1 + 8;
    }
    const int cw = shown.client.width();
    QCOMPARE(shown.ok, QRect(cw / 2 - 75 - 4, y, 75, 25));
    QCOMPARE(shown.cancel, QRect(cw / 2 + 4, y, 75, 25));
    QCOMPARE(shown.client.height(), y + 25 + 8);
    QVERIFY(shown.okIsDefault);
}

// A null title and message fall back to the defaults. A title prefixed with '+' is appended to the
// default title after ': ', and a plain title replaces it.
void tst_Form03Selection::defaultTexts()
{
    Shown shown;
    Act act;
    act.end = End::Cancel;
    auto d1 = drive(shown, act);
    Lumvar->Form03SelectionIndex(1, QString(), QString(), colours, -1, QString(), false);
    QCOMPARE(shown.title, QStringLiteral("Quillomb: выбор элемента из списка"));
    QCOMPARE(shown.message, QStringLiteral("Выберите элемент из списка:"));

    Shown given;
    auto d2 = drive(given, act);
    Lumvar->Form03SelectionIndex(0, QStringLiteral("+Цвет"), QStringLiteral("Какой цвет?"), colours, -1, QString(),
                                 false);
    QCOMPARE(given.title, QStringLiteral("Quillomb: Цвет"));
    QCOMPARE(given.message, QStringLiteral("Какой цвет?"));

    Shown plain;
    auto d3 = drive(plain, act);
    Lumvar->Form03SelectionIndex(0, QStringLiteral("Цвет"), QString(), colours, -1, QString(), false);
    QCOMPARE(plain.title, QStringLiteral("Цвет"));
}

QTEST_MAIN(tst_Form03Selection)
#include "tst_form03selection.moc"
