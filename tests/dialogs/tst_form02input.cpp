/*
 * Drives the multi-row input dialog and its single-purpose wrappers, and checks both what each
 * dialog shows and what the blocking call returns. Each test hands a callback to a ModalDriver,
 * and that callback receives the shown window. The callback reads the window into a Shown record
 * with record, can type into the numbered mask edits with typeInto, and ends the dialog with
 * finish. After the Form02Input* call returns, the test compares the record and the result.
 * Widgets are found only by object name (FormMaskEditN, FormLabelN and FormButtonN numbered from
 * 1, plus OKButton and CancelButton), and initTestCase builds a temporary folder tree for the
 * browse tests.
 */
#include "modaldriver.h"
#include "testsupport.h"

#include "lumvar/dialogs/tformn.h"
#include "platform/widgets/maskedit.h"
#include "platform/widgets/shelltreeview.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

// The three ways a test closes a dialog: its OK button, its Cancel button, or closing the window
// as the title-bar close box would.
enum class End { Ok, Cancel, CloseBox };

using Fields = QList<platform::MaskEdit *>;

// Counts up from FormMaskEdit1 and stops at the first number with no widget, so a gap in the
// numbering hides every later row. A dialog without FormMaskEdit1 yields an empty list.
Fields fieldsOf(QWidget *w)
{
    Fields f;
    for (int k = 1;; ++k) {
        auto *e = w->findChild<platform::MaskEdit *>(QStringLiteral("FormMaskEdit%1").arg(k));
        if (!e)
            return f;
        f << e;
    }
}

QPushButton *buttonOf(QWidget *w, const QString &name)
{
    return w->findChild<QPushButton *>(name);
}

// Ok and Cancel click the dialog's own buttons so their handlers run. CloseBox goes through
// QWidget::close, which sends a close event instead.
void finish(QWidget *w, End end)
{
    switch (end) {
    case End::Ok:
        buttonOf(w, QStringLiteral("OKButton"))->click();
        break;
    case End::Cancel:
        buttonOf(w, QStringLiteral("CancelButton"))->click();
        break;
    case End::CloseBox:
        w->close();
        break;
    }
}

// Replaces a field's text the way a user does: select all, type.
void typeInto(platform::MaskEdit *e, const QString &text)
{
    // Focus comes first so the key events land where a user's would. Select-all followed by Delete
    // empties the field, so the typed text replaces the old text rather than being added to it.
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    // keyClicks takes Latin-1 only; a key event carries any text.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// What the shown input dialog held.
struct Shown
{
    QString title;
    QStringList prompts;
    QStringList texts;
    // One rectangle per row, in row order, matching prompts and texts by index. A row without its
    // FormLabelN gets an empty prompt and a null QRect.
    QList<QRect> labels, fields;
    QList<QRect> sides; // one per row, empty where the row has no side button
    QStringList sideCaptions;
    // The window size, compared with the layout arithmetic in rowsAndGeometry.
    QSize client;
    QRect ok, cancel;
    bool okIsDefault = false;
    bool firstHasFocus = false;
    // True when an Escape press left the window visible.
    bool escapeKeptOpen = false;
    // Stays -1 when the window is not a TFormN.
    int i1 = -1;
};

// Reads every widget before the test changes anything. Escape is pressed last so that checking it
// does not disturb the other readings; if Escape did close the window, later typing and finish
// would act on a hidden window.
void record(QWidget *w, Shown &s)
{
    s.title = w->windowTitle();
    s.client = w->size();
    const Fields fields = fieldsOf(w);
    for (int k = 1; k <= fields.size(); ++k) {
        const auto *label = w->findChild<QLabel *>(QStringLiteral("FormLabel%1").arg(k));
        s.prompts << (label ? label->text() : QString());
        s.labels << (label ? label->geometry() : QRect());
        s.texts << fields.at(k - 1)->text();
        s.fields << fields.at(k - 1)->geometry();
        // A side button that exists but is hidden gives a null rectangle in sides, yet its caption
        // is still recorded. So sides tells whether the button is visible, while sideCaptions
        // tells what text it carries.
        const QPushButton *side = buttonOf(w, QStringLiteral("FormButton%1").arg(k));
        s.sides << (side && side->isVisible() ? side->geometry() : QRect());
        s.sideCaptions << (side ? side->text() : QString());
    }
    s.ok = buttonOf(w, QStringLiteral("OKButton"))->geometry();
    s.cancel = buttonOf(w, QStringLiteral("CancelButton"))->geometry();
    s.okIsDefault = buttonOf(w, QStringLiteral("OKButton"))->isDefault();
    s.firstHasFocus = !fields.isEmpty() && w->focusWidget() == fields.first();
    // The cast is done twice, once to test the class and once to read the member.
    s.i1 = qobject_cast<TFormN *>(w) ? qobject_cast<TFormN *>(w)->i1 : -1;
    QTest::keyClick(w, Qt::Key_Escape);
    s.escapeKeptOpen = w->isVisible();
}

// Records the dialog, types `typed` (a null string leaves a field alone)
// and ends it as `end` says.
std::unique_ptr<ModalDriver> drive(Shown &shown, const QStringList &typed, End end)
{
    // shown is captured by reference, so the caller's Shown must outlive the dialog run. typed and
    // end are copied, so the lambda does not depend on drive's arguments staying alive.
    return std::make_unique<ModalDriver>([&shown, typed, end](QWidget *w) {
        record(w, shown);
        const Fields fields = fieldsOf(w);
        // Typing stops at the shorter of the two lists, so extra typed entries are ignored and any
        // field past the end of typed keeps its starting text.
        for (int i = 0; i < typed.size() && i < fields.size(); ++i) {
            if (!typed.at(i).isNull())
                typeInto(fields.at(i), typed.at(i));
        }
        finish(w, end);
    });
}

// Presses "OK" expecting the blank-fields message; its text, empty when
// none showed.
QString okRefused(QWidget *w)
{
    // The timer is armed before the click because a message box opened by OK may run its own event
    // loop. The timer fires inside that loop after 20 ms, keeps the box's text and dismisses it,
    // which lets the click return. If no modal message box is active when the timer fires, text
    // stays empty.
    QString text;
    QTimer::singleShot(20, w, [&text] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    buttonOf(w, QStringLiteral("OKButton"))->click();
    return text;
}

// Returns n callable no-op handlers. Because they are callable, each of these rows gets a visible
// side button, unlike the default-constructed TNotifyEvent entries used for the empty-handler
// rows.
QList<TNotifyEvent> handlers(int n)
{
    return QList<TNotifyEvent>(n, [](QObject *) {});
}

} // namespace

class tst_Form02Input : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void rowsAndGeometry_data();
    void rowsAndGeometry();
    void results_data();
    void results();
    void okNeedsOneField();
    void sideButtonRunsHandler();
    void shortcuts_data();
    void shortcuts();
    void number_data();
    void number();
    void dirFileRows_data();
    void dirFileRows();
    void browse_data();
    void browse();

private:
    // Created first in initTestCase and released last in cleanupTestCase, after the temporary
    // directory.
    std::unique_ptr<LumvarFixture> fx;
    std::unique_ptr<QTemporaryDir> tmp;
    QString root; // canonical, without a trailing delimiter
};

void tst_Form02Input::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
    tmp = std::make_unique<QTemporaryDir>();
    // canonicalPath resolves links in the temporary location, so paths built from root can match
    // what the tree view reports. browse forms absolute paths as root + '/' + relative.
    root = QDir(tmp->path()).canonicalPath();
    QDir d(root);
    // Builds root/a.txt, root/sub/x.txt and root/sub/inner, and the browse rows open and select
    // inside this tree.
    QVERIFY(d.mkpath(QStringLiteral("sub/inner")));
    for (const char *file : {"a.txt", "sub/x.txt"})
        QVERIFY(writeBytes(d.filePath(QLatin1String(file)), "x"));
}

void tst_Form02Input::cleanupTestCase()
{
    tmp.reset();
    fx.reset();
}

// Each row gives the arguments passed to Form02Input and the prompts and starting texts the dialog
// must show. The row count is the largest of prompts, texts and masks, but captions do not count:
// three masks with four captions give three rows. An empty prompt falls back to the default
// prompt, and a side button appears only where a callable handler exists, whatever the caption
// says.
void tst_Form02Input::rowsAndGeometry_data()
{
    QTest::addColumn<QStringList>("sms");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("masks");
    QTest::addColumn<QStringList>("buttonCaptions");
    QTest::addColumn<int>("handlerCount");   // handlers for the first rows
    QTest::addColumn<bool>("emptyHandlers"); // the handler array holds empty handlers
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QStringList>("startTexts");

    const QString def = QStringLiteral("Введите текст:");
    QTest::newRow("nothing given: one row") << QStringList() << QStringList() << QStringList() << QStringList() << 0
                                            << false << QStringList{def} << QStringList{""};
    QTest::newRow("three prompts, one text")
        << QStringList{"Один:", "", "Три:"} << QStringList{"x"} << QStringList() << QStringList() << 0 << false
        << QStringList{"Один:", def, "Три:"} << QStringList{"x", "", ""};
    QTest::newRow("texts add rows") << QStringList{"Один:"} << QStringList{"a", "b"} << QStringList() << QStringList()
                                    << 0 << false << QStringList{"Один:", def} << QStringList{"a", "b"};
    QTest::newRow("masks add rows") << QStringList() << QStringList() << QStringList{"", "", "000"}
                                    << QStringList{"a", "b", "c", "d"} << 0 << false << QStringList{def, def, def}
                                    << QStringList{"", "", ""};
    QTest::newRow("long prompt widens every field")
        << QStringList{"Коротко:", QStringLiteral("очень длинное слово ").repeated(30).trimmed()} << QStringList()
        << QStringList() << QStringList() << 0 << false
        << QStringList{"Коротко:", QStringLiteral("очень длинное слово ").repeated(30).trimmed()}
        << QStringList{"", ""};
    QTest::newRow("handler without caption; caption without handler")
        << QStringList{"a", "b"} << QStringList() << QStringList() << QStringList{"", "Нажми"} << 1 << false
        << QStringList{"a", "b"} << QStringList{"", ""};
    QTest::newRow("empty handlers keep the room, show no button")
        << QStringList{"a"} << QStringList() << QStringList() << QStringList{"Б"} << 1 << true << QStringList{"a"}
        << QStringList{""};
    QTest::newRow("long prompt moves the side buttons")
        << QStringList{QStringLiteral("слово ").repeated(80).trimmed(), "b"} << QStringList() << QStringList()
        << QStringList{"1", "2"} << 2 << false << QStringList{QStringLiteral("слово ").repeated(80).trimmed(), "b"}
        << QStringList{"", ""};
}

void tst_Form02Input::rowsAndGeometry()
{
    QFETCH(QStringList, sms);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, masks);
    QFETCH(QStringList, buttonCaptions);
    QFETCH(int, handlerCount);
    QFETCH(bool, emptyHandlers);
    QFETCH(QStringList, prompts);
    QFETCH(QStringList, startTexts);

    // With emptyHandlers the list holds default-constructed handlers; otherwise it holds callable
    // no-ops.
    QList<TNotifyEvent> clicks = emptyHandlers ? QList<TNotifyEvent>(handlerCount) : handlers(handlerCount);
    Shown shown;
    auto driver = drive(shown, {}, End::Cancel);
    TStringList sl{"old"};
    // sl starts non-empty, so the Cancel ending proves the call clears it. The final 3 is compared
    // with the window's i1 below.
    Lumvar->Form02Input(QString(), sms, texts, masks, {}, buttonCaptions, clicks, sl, 3);
    QCOMPARE(driver->fired, 1);
    QCOMPARE(sl, TStringList());
    QCOMPARE(shown.title, QStringLiteral("Quillomb"));
    QCOMPARE(shown.prompts, prompts);
    QCOMPARE(shown.texts, startTexts);
    QCOMPARE(shown.i1, 3);
    QVERIFY(shown.firstHasFocus);
    QVERIFY(shown.escapeKeptOpen);
    QVERIFY(shown.okIsDefault);

    // The prompts wrap at 700; the widest, at least 200, sets the fields' width.
    int width = 200;
    for (const QRect &l : std::as_const(shown.labels)) {
        QVERIFY(l.width() <= 700);
        width = std::max(width, l.width());
    }
    // The height of one text line. A prompt over 300 characters must have wrapped onto at least
    // three lines and grown wider than 600.
    const int line = QFontMetrics(QApplication::font()).height();
    for (int i = 0; i < prompts.size(); ++i) {
        if (prompts.at(i).size() > 300)
            QVERIFY2(shown.labels.at(i).width() > 600 && shown.labels.at(i).height() > 2 * line, "wraps");
    }
    // The layout walk: each label sits at y, its field 8 below the label's bottom, and the next
    // label 33 further down. Example: a label 20 high puts the label at 8, the field at 36 and the
    // next label at 69. A side button sits 16 right of the field's left edge plus the width, 4
    // above the field, and is 75 by 25.
    int y = 8;
    for (int i = 0; i < prompts.size(); ++i) {
        QCOMPARE(shown.labels.at(i).topLeft(), QPoint(8, y));
        y += shown.labels.at(i).height() + 8;
        QCOMPARE(shown.fields.at(i).topLeft(), QPoint(8, y));
        QCOMPARE(shown.fields.at(i).width(), width);
        const bool hasButton = i < handlerCount && !emptyHandlers;
        if (hasButton) {
            QCOMPARE(shown.sides.at(i), QRect(width + 16, y - 4, 75, 25));
            QCOMPARE(shown.sideCaptions.at(i), buttonCaptions.value(i));
        } else {
            QCOMPARE(shown.sides.at(i), QRect());
        }
        y += 33;
    }
    // The client width is the field width plus 8 on each side, plus 83 for the side column
    // whenever any handler slot exists, even if every handler is empty. The two buttons are
    // centred on cw/2 with 8 between them. Example: width 200 with no handlers gives cw 216, OK at
    // x 29 and Cancel at 112.
    const int cw = width + 16 + (handlerCount > 0 ? 83 : 0);
    QCOMPARE(shown.client, QSize(cw, y + 25 + 8));
    QCOMPARE(shown.ok, QRect(cw / 2 - 75 - 4, y, 75, 25));
    QCOMPARE(shown.cancel, QRect(cw / 2 + 4, y, 75, 25));
}

// keep is a null QString, which tells drive to leave that field untouched. The end column stores
// End as an int.
void tst_Form02Input::results_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QStringList>("typed"); // a null string leaves the field alone
    QTest::addColumn<int>("end");
    QTest::addColumn<TStringList>("expected");
    const QString keep;
    QTest::newRow("one field") << 1 << QStringList() << QStringList{"abc"} << int(End::Ok) << TStringList{"abc"};
    // Both the starting text and the typed text come back trimmed of surrounding spaces.
    QTest::newRow("trimmed") << 2 << QStringList{"  start  "} << QStringList{keep, "  two words  "} << int(End::Ok)
                             << TStringList{"start", "two words"};
    QTest::newRow("only the second filled")
        << 3 << QStringList() << QStringList{keep, "mid"} << int(End::Ok) << TStringList{"", "mid", ""};
    QTest::newRow("start text kept") << 1 << QStringList{"given"} << QStringList() << int(End::Ok)
                                     << TStringList{"given"};
    // A Cancel or close-box ending gives an empty list, not the starting texts.
    QTest::newRow("refused") << 2 << QStringList{"a"} << QStringList{"x", "y"} << int(End::Cancel) << TStringList();
    QTest::newRow("close box") << 1 << QStringList() << QStringList{"x"} << int(End::CloseBox) << TStringList();
}

void tst_Form02Input::results()
{
    QFETCH(int, rows);
    QFETCH(QStringList, start);
    QFETCH(QStringList, typed);
    QFETCH(int, end);
    QFETCH(TStringList, expected);
    Shown shown;
    auto driver = drive(shown, typed, End(end));
    TStringList sl{"old"};
    // A title starting with '+' is shown after the default title and ': ' instead of replacing it.
    Lumvar->Form02Input(QStringLiteral("+Ввод"), QStringList(rows, QString()), start, {}, {}, sl);
    QCOMPARE(driver->fired, 1);
    QCOMPARE(driver->leftOpen, 0);
    QCOMPARE(shown.title, QStringLiteral("Quillomb: Ввод"));
    QCOMPARE(sl, expected);
}

// OK is refused with a message while every field is empty or holds only spaces, and the dialog
// stays open. One non-blank field is enough; the remaining fields come back as empty strings.
void tst_Form02Input::okNeedsOneField()
{
    QStringList messages;
    bool stayedOpen = false;
    ModalDriver driver([&](QWidget *w) {
        const Fields fields = fieldsOf(w);
        messages << okRefused(w);
        typeInto(fields.at(1), QStringLiteral("   "));
        messages << okRefused(w);
        stayedOpen = w->isVisible();
        typeInto(fields.at(1), QStringLiteral(" b "));
        finish(w, End::Ok);
    });
    TStringList sl;
    Lumvar->Form02Input(QString(), {"a", "b"}, sl);
    QCOMPARE(messages, QStringList(2, QStringLiteral("Пожалуйста, введите требуемые данные!")));
    QVERIFY(stayedOpen);
    QCOMPARE(driver.leftOpen, 0);
    QCOMPARE(sl, (TStringList{"", "b"}));
}

// The handler receives the clicked button as sender and reaches the second field through the
// sender's window, so a handler can fill its own row. The first handler slot is empty, so only row
// 2 carries a button.
void tst_Form02Input::sideButtonRunsHandler()
{
    QObject *sender = nullptr;
    int calls = 0;
    const TNotifyEvent fill = [&](QObject *s) {
        ++calls;
        sender = s;
        qobject_cast<QWidget *>(s)->window()->findChild<platform::MaskEdit *>("FormMaskEdit2")->setText("set");
    };
    QString senderName;
    ModalDriver driver([&](QWidget *w) {
        buttonOf(w, QStringLiteral("FormButton2"))->click();
        senderName = sender ? sender->objectName() : QString();
        finish(w, End::Ok);
    });
    TStringList sl;
    Lumvar->Form02Input(QString(), {"a", "b"}, {}, {}, {}, {}, {TNotifyEvent(), fill}, sl, 1);
    QCOMPARE(calls, 1);
    QCOMPARE(senderName, QStringLiteral("FormButton2"));
    QCOMPARE(sl, (TStringList{"", "set"}));
}

void tst_Form02Input::shortcuts_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QChar>("password");
    // which selects the wrapper called in shortcuts. password is the expected passwordChar, null
    // when the field shows its text. The name rows show the first letter capitalised, the rest
    // lowercased and at most 23 letters kept: 30 typed letters give a capital plus 22.
    QTest::newRow("text, given texts") << 0 << " слово "
                                       << "Своё"
                                       << "Скажите:"
                                       << "нач"
                                       << "слово" << QChar();
    QTest::newRow("password, defaults") << 1 << "secret"
                                        << "Quillomb"
                                        << "Введите текст:"
                                        << ""
                                        << "secret" << QChar(u'*');
    QTest::newRow("name folds case") << 2 << "иВАНОВ"
                                     << "Quillomb: ввод имени"
                                     << "В поле ввода введите Ваше имя:"
                                     << "Петров"
                                     << "Иванов" << QChar();
    QTest::newRow("name keeps 23 letters") << 2 << QStringLiteral("а").repeated(30) << "Quillomb: ввод имени"
                                           << "В поле ввода введите Ваше имя:"
                                           << "" << QStringLiteral("А") + QStringLiteral("а").repeated(22) << QChar();
    QTest::newRow("folder, defaults") << 3 << "/tmp"
                                      << "Quillomb: выбор папки"
                                      << "Введите полное имя папки:"
                                      << ""
                                      << "/tmp" << QChar();
    QTest::newRow("file, defaults") << 4 << "/tmp/f"
                                    << "Quillomb: выбор файла"
                                    << "Введите полное имя файла:"
                                    << ""
                                    << "/tmp/f" << QChar();
}

void tst_Form02Input::shortcuts()
{
    QFETCH(int, which);
    QFETCH(QString, typed);
    QFETCH(QString, title);
    QFETCH(QString, prompt);
    QFETCH(QString, start);
    QFETCH(QString, expected);
    QFETCH(QChar, password);
    Shown shown;
    QChar shownPassword(u'?');
    QString shownDisplay;
    ModalDriver driver([&](QWidget *w) {
        record(w, shown);
        platform::MaskEdit *e = fieldsOf(w).value(0);
        QVERIFY(e);
        typeInto(e, typed);
        shownPassword = e->passwordChar();
        // With a password character set, the check is that the echo mode is Password, not what the
        // masked display text shows.
        shownDisplay = e->echoMode() == QLineEdit::Password ? QStringLiteral("hidden") : e->displayText();
        finish(w, End::Ok);
    });
    QString result;
    switch (which) {
    case 0:
        result = Lumvar->Form02InputText(QStringLiteral("Своё"), QStringLiteral("Скажите:"), start, QString(), QChar());
        break;
    case 1:
        result = Lumvar->Form02InputPassword(QString(), QString(), start);
        break;
    case 2:
        result = Lumvar->Form02InputName(start);
        break;
    case 3:
        result = Lumvar->Form02InputDirName(QString(), QString(), start);
        break;
    case 4:
        result = Lumvar->Form02InputFileName(QString(), QString(), start);
        break;
    }
    QCOMPARE(driver.fired, 1);
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.prompts, QStringList{prompt});
    QCOMPARE(shown.texts, QStringList{start});
    QCOMPARE(result, expected);
    QCOMPARE(shownPassword, password);
    if (!password.isNull())
        QCOMPARE(shownDisplay, QStringLiteral("hidden"));
    // The folder and file wrappers (which 3 and 4) carry one browse side button, which widens the
    // client by 83.
    const bool browse = which >= 3;
    QCOMPARE(shown.sideCaptions, QStringList{browse ? QStringLiteral("Обзор...") : QString()});
    QCOMPARE(shown.client.width(), shown.fields.at(0).width() + 16 + (browse ? 83 : 0));
}

// Non-digits are dropped (' 4 2 ' gives 42), a value beyond 32 bits survives, and Cancel gives 0
// rather than the starting value.
void tst_Form02Input::number_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QString>("typed"); // null: leave the field
    QTest::addColumn<int>("end");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("start value") << qint64(-7) << QString() << int(End::Ok) << qint64(-7);
    QTest::newRow("typed") << qint64(0) << "12345678901" << int(End::Ok) << qint64(12345678901);
    QTest::newRow("stray characters dropped") << qint64(0) << " 4 2 " << int(End::Ok) << qint64(42);
    QTest::newRow("refused reads as empty") << qint64(5) << "9" << int(End::Cancel) << qint64(0);
}

void tst_Form02Input::number()
{
    QFETCH(qint64, start);
    QFETCH(QString, typed);
    QFETCH(int, end);
    QFETCH(qint64, expected);
    Shown shown;
    auto driver = drive(shown, {typed}, End(end));
    QCOMPARE(Lumvar->Form02InputNumber(QString(), QString(), start), expected);
    QCOMPARE(shown.title, QStringLiteral("Quillomb: ввод числа"));
    QCOMPARE(shown.prompts, QStringList{QStringLiteral("Пожалуйста, введите число!")});
    // The starting value is shown as its decimal text.
    QCOMPARE(shown.texts, QStringList{QString::number(start)});
}

// The folder-and-file dialog always has at least two rows. Empty prompts fall back to the folder
// default and then the file default, and a third row gets the general text prompt with no browse
// button.
void tst_Form02Input::dirFileRows_data()
{
    QTest::addColumn<QStringList>("sms");
    QTest::addColumn<QStringList>("prompts");
    const QString dir = QStringLiteral("Введите полное имя папки:");
    const QString file = QStringLiteral("Введите полное имя файла:");
    QTest::newRow("defaults") << QStringList() << QStringList{dir, file};
    QTest::newRow("own second prompt") << QStringList{"", "Файл:"} << QStringList{dir, "Файл:"};
    QTest::newRow("a third row") << QStringList{"", "", ""} << QStringList{dir, file, QStringLiteral("Введите текст:")};
}

void tst_Form02Input::dirFileRows()
{
    QFETCH(QStringList, sms);
    QFETCH(QStringList, prompts);
    Shown shown;
    auto driver = drive(shown, {}, End::Cancel);
    TStringList sl{"old"};
    if (sms.isEmpty())
        Lumvar->Form02InputDirFileName(sl);
    else
        Lumvar->Form02InputDirFileName(QString(), sms, sl);
    QCOMPARE(sl, TStringList());
    QCOMPARE(shown.title, QStringLiteral("Quillomb: выбор папки и файла"));
    QCOMPARE(shown.prompts, prompts);
    QCOMPARE(shown.i1, 2);
    QStringList captions{QStringLiteral("Обзор..."), QStringLiteral("Обзор...")};
    while (captions.size() < prompts.size())
        captions << QString();
    QCOMPARE(shown.sideCaptions, captions);
}

// The tree opens at the field's current text, whether that text is a folder or a file. A chosen
// folder comes back with a trailing '/', and refusing the tree leaves the field as it was. Rows
// without a start entry begin empty.
void tst_Form02Input::browse_data()
{
    QTest::addColumn<int>("which");         // 0 folder, 1 file, 2 folder and file
    QTest::addColumn<int>("row");           // the browse button pressed
    QTest::addColumn<QStringList>("start"); // relative to root
    QTest::addColumn<QString>("select");    // relative to root; empty leaves the tree where it opened
    QTest::addColumn<bool>("treeOk");
    QTest::addColumn<QString>("openedAt");
    QTest::addColumn<QStringList>("expected"); // relative to root, after "OK"
    QTest::newRow("folder chosen") << 0 << 1 << QStringList{"sub"} << "sub/inner" << true << "sub"
                                   << QStringList{"sub/inner/"};
    QTest::newRow("folder refused keeps the field")
        << 0 << 1 << QStringList{"sub"} << "" << false << "sub" << QStringList{"sub"};
    QTest::newRow("file chosen") << 1 << 1 << QStringList{"sub"} << "sub/x.txt" << true << "sub"
                                 << QStringList{"sub/x.txt"};
    QTest::newRow("file refused") << 1 << 1 << QStringList{"a.txt"} << "" << false << "a.txt" << QStringList{"a.txt"};
    QTest::newRow("file row filled, folder row kept")
        << 2 << 2 << QStringList{"sub", "old"} << "a.txt" << true << "sub" << QStringList{"sub", "a.txt"};
    QTest::newRow("folder row browsed") << 2 << 1 << QStringList{"sub"} << "sub/inner" << true << "sub"
                                        << QStringList{"sub/inner/", ""};
}

void tst_Form02Input::browse()
{
    QFETCH(int, which);
    QFETCH(int, row);
    QFETCH(QStringList, start);
    QFETCH(QString, select);
    QFETCH(bool, treeOk);
    QFETCH(QString, openedAt);
    QFETCH(QStringList, expected);
    // An empty string stays empty, so an empty start or expectation means an empty field rather
    // than root.
    auto abs = [this](const QString &rel) { return rel.isEmpty() ? rel : root + u'/' + rel; };
    QStringList starts;
    for (const QString &s : std::as_const(start))
        starts << abs(s);

    QString opened;
    int treeShown = 0;
    // The outer callback handles the input dialog, and inside it a second ModalDriver answers the
    // tree dialog that the side button opens. The test expects the tree to be answered by the time
    // the click returns, and the input dialog to still be open afterwards.
    ModalDriver driver([&](QWidget *w) {
        ModalDriver tree([&](QWidget *t) {
            auto *view = t->findChild<platform::ShellTreeView *>(QStringLiteral("ShellTreeView"));
            QVERIFY(view);
            ++treeShown;
            opened = view->path();
            // An empty select leaves the view where it opened, so OK then accepts that path.
            if (!select.isEmpty())
                QVERIFY(view->setPath(abs(select)));
            finish(t, treeOk ? End::Ok : End::Cancel);
        });
        buttonOf(w, QStringLiteral("FormButton%1").arg(row))->click();
        QCOMPARE(tree.leftOpen, 0);
        QVERIFY(w->isVisible());
        finish(w, End::Ok);
    });
    QStringList result;
    switch (which) {
    case 0:
        result << Lumvar->Form02InputDirName(QString(), QString(), starts.value(0));
        break;
    case 1:
        result << Lumvar->Form02InputFileName(QString(), QString(), starts.value(0));
        break;
    case 2: {
        TStringList sl;
        Lumvar->Form02InputDirFileName(QString(), {}, starts, sl);
        result = sl;
        break;
    }
    }
    QCOMPARE(driver.fired, 1);
    QCOMPARE(treeShown, 1);
    QCOMPARE(opened, abs(openedAt));
    QStringList want;
    for (const QString &e : std::as_const(expected))
        want << abs(e);
    QCOMPARE(result, want);
}

QTEST_MAIN(tst_Form02Input)
#include "tst_form02input.moc"
