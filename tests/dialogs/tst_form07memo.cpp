/*
 * Drives the notepad window that Lumvar->Form07Memo shows through its menus, typed keys and modal
 * replies. It then checks the window's text, status-bar file name, title, stored settings and the
 * bytes it writes to disk. Each case gets a fresh LumvarFixture from init, and cleanup requires
 * that no notepad is still visible once that fixture is reset. The helpers in the anonymous
 * namespace find windows and widgets by object name. Answered/answer, Replies and FileAnswers
 * stand in for the user at message boxes, the font-size input dialog and the file dialogs. Each
 * case opens a notepad, acts on it and closes it, dropping edits where a save question would
 * otherwise stay open.
 */
#include "modaldriver.h"
#include "testsupport.h"

#include "lumvar/dialogs/form07memo.h"
#include "lumvar/dialogs/tformn.h"
#include "platform/os/codepage.h"
#include "platform/widgets/maskedit.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

// The key the notepad keeps its settings under: the test program's name
// without extension, then the notepad's sub-key.
const QString Key = QStringLiteral("tst_form07memo\\NotePad");

// The notepad windows shown now.
QList<TFormN *> shownMemos()
{
    // Only visible top-level widgets named Form07Memo count, so a notepad hidden by its close box
    // or by "Выход" drops out of the list even though the object still exists.
    QList<TFormN *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("Form07Memo") && w->isVisible())
            found << qobject_cast<TFormN *>(w);
    }
    return found;
}

QPlainTextEdit *memoOf(QWidget *w)
{
    // Returns null when the window has no child named Memo; the helpers below dereference the
    // result directly.
    return w->findChild<QPlainTextEdit *>(QStringLiteral("Memo"));
}

QString fileNameOf(QWidget *w)
{
    // A missing status bar gives an empty label list, which takes the same path as a wrong label
    // count.
    const auto *status = w->findChild<QStatusBar *>(QStringLiteral("StatusBar"));
    const QList<QLabel *> panels = status ? status->findChildren<QLabel *>() : QList<QLabel *>();
    // Exactly one label is expected; any other count yields a text such as "<0 panels>" or "<2
    // panels>", so a comparison against a file name fails and shows the count.
    return panels.size() == 1 ? panels.first()->text() : QStringLiteral("<%1 panels>").arg(panels.size());
}

// The menu item of that caption, anywhere in the window's menus.
QAction *item(QWidget *w, const QString &caption)
{
    // Actions that carry a submenu are skipped, so a caption shared by a menu title and an item
    // resolves to the item; the first match in findChildren order wins.
    for (QAction *a : w->findChildren<QAction *>()) {
        if (a->text() == caption && !a->menu())
            return a;
    }
    return nullptr;
}

void click(QWidget *w, const QString &caption)
{
    QAction *a = item(w, caption);
    // On a missing caption the failure is recorded with the caption as its message, and only this
    // helper returns, so the calling case carries on after the failed click.
    QVERIFY2(a, qPrintable(caption));
    a->trigger();
}

// Captions of a menu's items, a separator as "-".
QStringList captions(const QMenu *menu)
{
    QStringList out;
    // Both the top-level menus and the Размер submenu are read this way, so separators compare as
    // "-" in the expected lists.
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

int fontSize(QWidget *w)
{
    // pointSize() is -1 for a font sized in pixels, which would fail every comparison with a
    // positive size.
    return memoOf(w)->font().pointSize();
}

// Whether the memo wraps with a vertical scroll bar only (true) or shows both
// scroll bars without wrapping (false); "mixed" states fail the comparison.
QString scrollState(QWidget *w)
{
    const QPlainTextEdit *m = memoOf(w);
    // Vertical needs wrapping at widget width, the vertical bar always on and the horizontal bar
    // always off. Both needs no wrapping and both bars always on. Any other mix, such as wrapping
    // with both bars on, reports mixed.
    const bool wrap = m->lineWrapMode() == QPlainTextEdit::WidgetWidth;
    const bool v = m->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    const bool h = m->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    if (wrap && v && m->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return QStringLiteral("Vertical");
    if (!wrap && v && h)
        return QStringLiteral("Both");
    return QStringLiteral("mixed");
}

// The notepad a call showed: the one window that was not shown before it.
TFormN *newMemo(const std::function<void()> &call)
{
    // The snapshot is taken before the call, so only windows that became visible during it count
    // as new.
    const QList<TFormN *> before = shownMemos();
    call();
    QList<TFormN *> added;
    for (TFormN *w : shownMemos()) {
        if (!before.contains(w))
            added << w;
    }
    // Zero new windows, or more than one, give null, which every caller checks with QVERIFY.
    return added.size() == 1 ? added.first() : nullptr;
}

TFormN *showMemo(const TStringList &lines = {}, const QString &fileName = QString(), const QString &caption = QString())
{
    return newMemo([&] {
        // The library may write the text back into the list it is given, as handsBack shows for a
        // modal notepad, so the caller's lines are copied first.
        TStringList sl = lines;
        // false shows the notepad non-modally, so the call returns with the window still up and
        // newMemo can find it.
        Lumvar->Form07Memo(caption, sl, fileName, false);
    });
}

// Answers the next modal window: the message's text and caption, or the
// input dialog's prompt after typing `typed` (a null string refuses).
struct Answered
{
    // Window title of the last modal window the driver handled.
    QString title;
    // Label1's text for a message box, or FormLabel1's prompt for the input dialog.
    QString text;
    // The input field's text as the dialog opened it, before anything is typed.
    QString start;
    // How many modal windows the driver handled; 0 shows that no dialog appeared.
    int shown = 0;
};

std::unique_ptr<ModalDriver> answer(Answered &seen, const QString &typed = QString())
{
    // The callback captures seen by reference, so the Answered must outlive the returned driver;
    // the cases keep the driver in an inner block that ends before seen is read.
    return std::make_unique<ModalDriver>([&seen, typed](QWidget *d) {
        ++seen.shown;
        seen.title = d->windowTitle();
        const auto button = [d](const char *name) { return d->findChild<QAbstractButton *>(QLatin1String(name)); };
        // A window holding FormMaskEdit1 is taken as the input dialog; any other window is handled
        // as a message box.
        if (auto *edit = d->findChild<platform::MaskEdit *>(QStringLiteral("FormMaskEdit1"))) {
            seen.text = d->findChild<QLabel *>(QStringLiteral("FormLabel1"))->text();
            seen.start = edit->text();
            // A null typed string clicks CancelButton. An empty but non-null string would be typed
            // and confirmed instead.
            if (typed.isNull()) {
                button("CancelButton")->click();
                return;
            }
            // The text replaces whatever the field held, so "16" is confirmed even though the
            // field started at "10".
            edit->setText(typed);
            button("OKButton")->click();
            return;
        }
        if (const auto *label = d->findChild<QLabel *>(QStringLiteral("Label1")))
            seen.text = label->text();
        // When there is no Button1, only the title and text are recorded and nothing is clicked.
        if (QAbstractButton *ok = button("Button1"))
            ok->click();
    });
}

// Types into a widget as a user does; keyClicks takes Latin-1 only.
void type(QWidget *w, const QString &text)
{
    // Each character goes as a key event with Key_unknown and the character as its text, so the
    // edit inserts it as if typed. A character beyond 16 bits is two QChar values and goes as two
    // events.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// What the notepad asked its file dialogs, answered from a queue of names.
struct FileAnswers
{
    // Names handed out one per dialog, front first.
    QStringList names;
    // Every question the notepad asked, in order, with its save flag, filter and start directory.
    QList<memo::FileQuestion> asked;

    FileAnswers()
    {
        // The hook replaces the real file dialog while this object lives; the destructor removes
        // it again, so each FileAnswers stays within one case.
        memo::setFileDialog([this](QWidget *, const memo::FileQuestion &q) {
            asked << q;
            // An empty queue answers with a null string, which the refused rows of saveAs and open
            // expect to leave the window unchanged.
            return names.isEmpty() ? QString() : names.takeFirst();
        });
    }
    ~FileAnswers() { memo::setFileDialog(nullptr); }
};

// Answers the modal windows that open while it lives, one after the other:
// for each it clicks the next button named in `buttons` (an empty name closes
// the window as its close box does) and keeps the message's text. A window
// beyond the list is closed and counted, so a test cannot hang on it.
class Replies : public QObject
{
public:
    explicit Replies(QStringList buttons)
        : m_buttons(std::move(buttons))
    {
        // Polling every 5 ms from the event loop reaches a modal window once its nested loop runs;
        // the timer only fires while some event loop spins.
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            // Ticks with no visible modal window record nothing, so a window is counted only while
            // it is up.
            if (!w || !w->isVisible())
                return;
            const auto *label = w->findChild<QLabel *>(QStringLiteral("Label1"));
            // Falling back to the object name means even an unexpected window without Label1
            // leaves a trace in texts.
            texts << (label ? label->text() : w->objectName());
            // One button name is consumed per window. When the list is empty, the name is empty,
            // or no button has that name, the window is closed instead.
            const QString name = m_buttons.isEmpty() ? QString() : m_buttons.takeFirst();
            auto *button = name.isEmpty() ? nullptr : w->findChild<QAbstractButton *>(name);
            if (button)
                button->click();
            else
                w->close();
        });
        m_timer.start();
    }

    // One entry per modal window handled, in the order they appeared.
    QStringList texts;

private:
    QStringList m_buttons;
    // The timer is a member, so polling stops when the Replies goes out of scope at the end of its
    // block.
    QTimer m_timer;
};

// Closes a notepad whose edits are to be dropped: "Нет" to the question.
void closeDiscarding(QWidget *w)
{
    // Button2 is the save question's second button, which the data rows of editsNotDropped call
    // "Нет".
    Replies replies({QStringLiteral("Button2")});
    w->close();
    // Exactly one question must appear; a window closed without asking would leave texts empty and
    // fail here.
    QCOMPARE(replies.texts, QStringList{"Сохранить изменения?"});
}

const QString AskSave = QStringLiteral("Сохранить изменения?");

// listed is the space-separated list of lacking characters, as the rows of charactersOutsideAnsi
// give it, e.g. "Ā ā Ă ă Ą …".
QString missingMessage(const QString &listed)
{
    return QStringLiteral("В кодировке Windows-1251 нет символов: %1\nСохранить файл в UTF-8?").arg(listed);
}

} // namespace

// Each private slot is a QtTest case, and a slot ending in _data supplies the rows its same-named
// case fetches.
class tst_Form07Memo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void window();
    void settings_data();
    void settings();
    void sizeRemembered();
    void fontSizes_data();
    void fontSizes();
    void wrapToggledTwice();
    void saveAs_data();
    void saveAs();
    void saveAfterNew();
    void saveKeepsFileBytes();
    void unicodeFiles_data();
    void unicodeFiles();
    void russianPages_data();
    void russianPages();
    void failedSave_data();
    void failedSave();
    void open();
    void editsNotDropped_data();
    void editsNotDropped();
    void failedSaveKeepsWindow_data();
    void failedSaveKeepsWindow();
    void charactersOutsideAnsi_data();
    void charactersOutsideAnsi();
    void handsBack_data();
    void handsBack();
    void fileForm_data();
    void fileForm();

private:
    // Created in init and reset in cleanup, so registry store and folder never leak between cases.
    std::unique_ptr<LumvarFixture> fx;
};

void tst_Form07Memo::init()
{
    // A fresh registry store and program folder for every case; the library's
    // shut-down frees the notepads of the case before.
    fx = std::make_unique<LumvarFixture>();
}

void tst_Form07Memo::cleanup()
{
    // Resetting the fixture shuts the library down; the check then catches a case that left a
    // notepad visible.
    fx.reset();
    QVERIFY(shownMemos().isEmpty());
}

void tst_Form07Memo::window()
{
    TFormN *w = showMemo({"один", "два"}, QStringLiteral("/tmp/x.txt"));
    QVERIFY(w);
    // A caption left empty gives the plain title Блокнот.
    QCOMPARE(w->windowTitle(), QStringLiteral("Блокнот"));
    QCOMPARE(memoOf(w)->toPlainText(), QStringLiteral("один\nдва"));
    QCOMPARE(fileNameOf(w), QStringLiteral("/tmp/x.txt"));
    // The window is non-modal, has a maximize but no minimize button, and is resizable because its
    // minimum and maximum sizes differ.
    QVERIFY(!w->isModal());
    QVERIFY(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(w->minimumSize() != w->maximumSize());
    // The memo fills what the menu and the status bar leave.
    const auto *bar = w->findChild<QMenuBar *>();
    const auto *status = w->findChild<QStatusBar *>(QStringLiteral("StatusBar"));
    // For example, a 600x400 window with a 20-pixel menu bar and a 20-pixel status bar must put
    // the memo at (0, 20) with size 600x360.
    QCOMPARE(memoOf(w)->geometry(),
             QRect(0, bar->height(), w->width(), w->height() - bar->height() - status->height()));

    QStringList titles;
    for (const QAction *a : bar->actions())
        titles << a->text();
    QCOMPARE(titles, (QStringList{"Файл", "Формат", "Справка"}));
    // menus.at(1) is Формат: its first action opens the Размер submenu and its second is the
    // checkable wrap toggle.
    const QList<QAction *> menus = bar->actions();
    QCOMPARE(captions(menus.at(0)->menu()),
             (QStringList{"Создать", "Открыть...", "Сохранить", "Сохранить как...", "-", "Выход"}));
    QCOMPARE(captions(menus.at(1)->menu()), (QStringList{"Размер", "Перенос по словам"}));
    QCOMPARE(captions(menus.at(1)->menu()->actions().at(0)->menu()),
             (QStringList{"8 пт", "10 пт", "12 пт", "14 пт", "18 пт", "20 пт", "Другой..."}));
    QVERIFY(menus.at(1)->menu()->actions().at(1)->isCheckable());
    QCOMPARE(captions(menus.at(2)->menu()), QStringList{"О программе..."});

    // The plus rule applies to the caption; "Выход" only hides the window.
    TFormN *second = showMemo({}, QString(), QStringLiteral("+Заметки"));
    QVERIFY(second);
    QCOMPARE(second->windowTitle(), QStringLiteral("Quillomb: Заметки"));
    // A QPointer goes null if the window is deleted, so the check below tells a hidden window from
    // a freed one.
    QPointer<TFormN> guard(second);
    click(second, QStringLiteral("Выход"));
    QVERIFY(guard && !guard->isVisible());
    // Only the first notepad remains visible after Выход hid the second.
    QCOMPARE(shownMemos(), QList<TFormN *>{w});
    w->close();
}

void tst_Form07Memo::settings_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("font");
    QTest::addColumn<QString>("scroll");

    // With nothing stored the window is 600x400, the font 8 points, and the memo wraps with the
    // vertical bar only.
    QTest::newRow("nothing stored") << QVariantMap() << QSize(600, 400) << 8 << "Vertical";
    QTest::newRow("all stored") << QVariantMap{{"Width", 700}, {"Height", 450}, {"Size", 14}, {"ScrollBars", "Both"}}
                                << QSize(700, 450) << 14 << "Both";
    // The row expects any ScrollBars word other than Vertical to unwrap, so Horizontal gives Both.
    QTest::newRow("unknown scroll bar word unwraps")
        << QVariantMap{{"ScrollBars", "Horizontal"}} << QSize(600, 400) << 8 << "Both";
    // A Size stored as a string, or as 0, is expected to be ignored, keeping the default 8 points.
    QTest::newRow("size of another type") << QVariantMap{{"Size", "12"}} << QSize(600, 400) << 8 << "Vertical";
    QTest::newRow("size not above zero") << QVariantMap{{"Size", 0}} << QSize(600, 400) << 8 << "Vertical";
}

void tst_Form07Memo::settings()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QSize, size);
    QFETCH(int, font);
    QFETCH(QString, scroll);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // Int values go through the integer overload and everything else as a string, so the "12"
        // row stores a string where an integer is read.
        if (it.value().typeId() == QMetaType::Int)
            Lumvar->RegistryWrite(Key, it.key(), it.value().toInt());
        else
            Lumvar->RegistryWrite(Key, it.key(), it.value().toString());
    }
    TFormN *w = showMemo();
    QVERIFY(w);
    QCOMPARE(w->size(), size);
    QCOMPARE(fontSize(w), font);
    QCOMPARE(scrollState(w), scroll);
    // The wrap item must be checked exactly when the memo wraps, so menu and memo agree from the
    // start.
    QCOMPARE(item(w, QStringLiteral("Перенос по словам"))->isChecked(), scroll == QLatin1String("Vertical"));
    w->close();
}

void tst_Form07Memo::sizeRemembered()
{
    TFormN *w = showMemo();
    QVERIFY(w);
    w->resize(730, 520);
    // Resizing alone writes nothing; -1 here is the default returned when the key is absent.
    QCOMPARE(Lumvar->RegistryReadI(Key, QStringLiteral("Width"), -1), -1);
    // The close box: the window is hidden, not freed.
    QPointer<TFormN> guard(w);
    w->close();
    QVERIFY(guard && guard->isHidden());
    // The close box writes the current size, so 730 and 520 are read back once the window is
    // hidden.
    QCOMPARE(Lumvar->RegistryReadI(Key, QStringLiteral("Width"), -1), 730);
    QCOMPARE(Lumvar->RegistryReadI(Key, QStringLiteral("Height"), -1), 520);
    // The next call builds a new window of that size.
    TFormN *again = showMemo();
    // again != w shows the hidden window is not reused; the still-alive guard rules out an address
    // being recycled.
    QVERIFY(again && again != w);
    QCOMPARE(again->size(), QSize(730, 520));
    again->close();
}

void tst_Form07Memo::fontSizes_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed"); // for "Другой...": null refuses
    QTest::addColumn<int>("font");
    QTest::addColumn<int>("stored"); // -1: not written

    // A fixed size applies and stores that size. For Другой..., a refused dialog, zero, a negative
    // number or an overlarge number keeps 10 points and writes nothing.
    QTest::newRow("12 пт") << "12 пт" << QString() << 12 << 12;
    QTest::newRow("20 пт") << "20 пт" << QString() << 20 << 20;
    QTest::newRow("other: a size") << "Другой..."
                                   << "16" << 16 << 16;
    QTest::newRow("other: refused") << "Другой..." << QString() << 10 << -1;
    QTest::newRow("other: zero") << "Другой..."
                                 << "0" << 10 << -1;
    QTest::newRow("other: negative") << "Другой..."
                                     << "-4" << 10 << -1;
    QTest::newRow("other: beyond any screen") << "Другой..."
                                              << "4294967306" << 10 << -1;
}

void tst_Form07Memo::fontSizes()
{
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(int, font);
    QFETCH(int, stored);
    // Storing 10 first makes the window start at 10 points, which is also what the input dialog
    // must offer as its start text.
    Lumvar->RegistryWrite(Key, QStringLiteral("Size"), 10);
    TFormN *w = showMemo();
    QVERIFY(w);
    // Writing -1 after the window is built marks the key: a read of -1 later means the click wrote
    // no size.
    Lumvar->RegistryWrite(Key, QStringLiteral("Size"), -1);

    Answered seen;
    {
        // The driver lives only for this block, so it answers the one dialog the click opens and
        // nothing after it.
        const auto driver = answer(seen, typed);
        click(w, caption);
    }
    if (caption == QStringLiteral("Другой...")) {
        QCOMPARE(seen.shown, 1);
        QCOMPARE(seen.title, QStringLiteral("Блокнот"));
        QCOMPARE(seen.text, QStringLiteral("Пожалуйста, введите размер шрифта:"));
        QCOMPARE(seen.start, QStringLiteral("10"));
    } else {
        // Fixed sizes apply without any dialog.
        QCOMPARE(seen.shown, 0);
    }
    QCOMPARE(fontSize(w), font);
    QCOMPARE(Lumvar->RegistryReadI(Key, QStringLiteral("Size"), 0), stored);
    w->close();
}

void tst_Form07Memo::wrapToggledTwice()
{
    TFormN *w = showMemo();
    QVERIFY(w);
    QAction *wrap = item(w, QStringLiteral("Перенос по словам"));
    QVERIFY(wrap->isChecked());
    // Each trigger flips the check, applies the new scroll state at once and stores its word under
    // ScrollBars without waiting for the window to close.
    wrap->trigger();
    QVERIFY(!wrap->isChecked());
    QCOMPARE(scrollState(w), QStringLiteral("Both"));
    QCOMPARE(Lumvar->RegistryReadS(Key, QStringLiteral("ScrollBars"), QString()), QStringLiteral("Both"));
    wrap->trigger();
    QVERIFY(wrap->isChecked());
    QCOMPARE(scrollState(w), QStringLiteral("Vertical"));
    QCOMPARE(Lumvar->RegistryReadS(Key, QStringLiteral("ScrollBars"), QString()), QStringLiteral("Vertical"));
    w->close();
}

void tst_Form07Memo::saveAs_data()
{
    QTest::addColumn<QString>("chosen");  // relative to the temporary folder; empty refuses
    QTest::addColumn<QString>("written"); // the same; empty: nothing written

    // A name without .txt gets ".txt" appended, "NOTES.TXT" already counts as a .txt name, and
    // "notes.md" becomes "notes.md.txt" rather than having its extension replaced.
    QTest::newRow("no extension") << "notes"
                                  << "notes.txt";
    QTest::newRow("already .txt") << "notes.txt"
                                  << "notes.txt";
    QTest::newRow("upper-case extension") << "NOTES.TXT"
                                          << "NOTES.TXT";
    QTest::newRow("other extension") << "notes.md"
                                     << "notes.md.txt";
    // An empty choice leaves the queue empty, so the dialog answers with a null string.
    QTest::newRow("refused") << ""
                             << "";
}

void tst_Form07Memo::saveAs()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    TFormN *w = showMemo({"Привет,", "мир"}, fx->path(QStringLiteral("old.txt")));
    QVERIFY(w);
    FileAnswers files;
    // Only a non-empty choice is queued, with the fixture folder prefixed.
    if (!chosen.isEmpty())
        files.names << fx->path(chosen);
    click(w, QStringLiteral("Сохранить как..."));
    QCOMPARE(files.asked.size(), 1);
    QVERIFY(files.asked.first().save);
    QCOMPARE(files.asked.first().filter, QStringLiteral("Текстовые документы (*.txt)"));
    // The save dialog must start in the fixture folder, the folder of the window's old.txt.
    QCOMPARE(files.asked.first().directory, fx->dir.path());
    if (written.isEmpty()) {
        QCOMPARE(fileNameOf(w), fx->path(QStringLiteral("old.txt")));
        // After a refusal the window keeps old.txt as its name and the folder holds no .txt or
        // notes file.
        QCOMPARE(QDir(fx->dir.path()).entryList({"*.txt", "notes*"}, QDir::Files), QStringList());
    } else {
        QCOMPARE(fileNameOf(w), fx->path(written));
        // Each line is written in the library's 8-bit form with CR LF after it, the last line
        // included.
        QCOMPARE(readBytes(fx->path(written)), QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2,\r\n\xec\xe8\xf0\r\n"));
        // When an extension was added, nothing may appear under the name as chosen.
        if (written != chosen)
            QVERIFY(!QFile::exists(fx->path(chosen)));
    }
    w->close();
}

void tst_Form07Memo::saveAfterNew()
{
    const QString old = fx->path(QStringLiteral("old.txt"));
    QVERIFY(writeBytes(old, "old\r\n"));
    TFormN *w = showMemo({"old"}, old);
    QVERIFY(w);
    FileAnswers files;
    files.names << fx->path(QStringLiteral("new"));
    // Создать with nothing edited clears text and name without a question, because the text came
    // from the call and was never changed.
    click(w, QStringLiteral("Создать"));
    QCOMPARE(memoOf(w)->toPlainText(), QString());
    QCOMPARE(fileNameOf(w), QString());
    memoOf(w)->insertPlainText(QStringLiteral("новый"));
    // With no name, Сохранить falls back to the save dialog, and the answer "new" is written as
    // new.txt.
    click(w, QStringLiteral("Сохранить"));
    QCOMPARE(files.asked.size(), 1);
    QVERIFY(files.asked.first().save);
    QCOMPARE(readBytes(fx->path(QStringLiteral("new.txt"))), QByteArray("\xed\xee\xe2\xfb\xe9\r\n"));
    // old.txt keeps its bytes: Создать dropped that name, so no save can reach it.
    QCOMPARE(readBytes(old), QByteArray("old\r\n"));
    QCOMPARE(fileNameOf(w), fx->path(QStringLiteral("new.txt")));

    // With a name, "Сохранить" writes without asking.
    memoOf(w)->appendPlainText(QStringLiteral("ещё"));
    click(w, QStringLiteral("Сохранить"));
    // The count stays at 1 because the second save used the name the first one set.
    QCOMPARE(files.asked.size(), 1);
    QCOMPARE(readBytes(fx->path(QStringLiteral("new.txt"))), QByteArray("\xed\xee\xe2\xfb\xe9\r\n\xe5\xf9\xb8\r\n"));
    w->close();
}

void tst_Form07Memo::saveKeepsFileBytes()
{
    // Characters a text edit likes to normalise: a no-break space, a tab, a
    // blank line inside, trailing blanks.
    const QByteArray bytes("\xd1\xf2\xf0\xee\xea\xe0\xa0\xee\xe4\xed\xe0\r\n\tx  \r\n\r\n\xba\r\n");
    const QString name = fx->path(QStringLiteral("k.txt"));
    QVERIFY(writeBytes(name, bytes));
    // Given only a file name, the library reads that file into a non-modal notepad.
    Lumvar->Form07Memo(name);
    TFormN *w = shownMemos().value(0);
    QVERIFY(w);
    // Emptying the file first proves the next save writes the bytes out again rather than leaving
    // the old file in place.
    QVERIFY(writeBytes(name, QByteArray()));
    click(w, QStringLiteral("Сохранить"));
    // An unedited save writes back exactly the bytes read, including the characters listed above.
    QCOMPARE(readBytes(name), bytes);
    w->close();
}

namespace {

// Writes each UTF-16 code unit as two bytes in the chosen order, with no byte-order mark. For
// example, code unit 0x0422 gives 04 22 big-endian and 22 04 little-endian.
QByteArray utf16(const QString &s, bool bigEndian)
{
    QByteArray out;
    for (QChar c : s) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

} // namespace

void tst_Form07Memo::unicodeFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("typed"); // the bytes after one line is typed at the end
    // The text holds CJK characters that no 8-bit page used here carries, so the Unicode rows must
    // keep their Unicode form when edited.
    const QString text = QStringLiteral("Таблица ёлка\n日本 straße");
    const QString more = QStringLiteral("\nещё");
    // Each typed expectation is the same encoding and line-break form with "\nещё" added before
    // any final break; a file that ended without a break still ends without one.
    QTest::newRow("UTF-8, LF, final break") << (text + u'\n').toUtf8() << text << (text + more + u'\n').toUtf8();
    QTest::newRow("UTF-8 with mark, CR LF, no final break")
        << "\xEF\xBB\xBF" + QString(text).replace(u'\n', QStringLiteral("\r\n")).toUtf8() << text
        << "\xEF\xBB\xBF" + QString(text + more).replace(u'\n', QStringLiteral("\r\n")).toUtf8();
    QTest::newRow("UTF-16 LE with mark, CR LF")
        << "\xFF\xFE" + utf16(QString(text + u'\n').replace(u'\n', QStringLiteral("\r\n")), false) << text
        << "\xFF\xFE" + utf16(QString(text + more + u'\n').replace(u'\n', QStringLiteral("\r\n")), false);
    QTest::newRow("UTF-16 BE with mark, LF")
        << "\xFE\xFF" + utf16(text + u'\n', true) << text << "\xFE\xFF" + utf16(text + more + u'\n', true);
    // Pure ASCII and Windows-1251 stay the library's format.
    QTest::newRow("Windows-1251") << QByteArray("\xd2\xe0\xe1\r\nab\r\n") << QStringLiteral("Таб\nab")
                                  << QByteArray("\xd2\xe0\xe1\r\nab\r\n\xe5\xf9\xb8\r\n");
    QTest::newRow("ASCII with LF becomes CR LF")
        << QByteArray("ab\ncd\n") << QStringLiteral("ab\ncd") << QByteArray("ab\r\ncd\r\n\xe5\xf9\xb8\r\n");
}

// Opened showing the text, saved unchanged to the same bytes, and with a
// line typed, saved in the encoding and line breaks it was read in.
void tst_Form07Memo::unicodeFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QByteArray, typed);
    const QString name = fx->path(QStringLiteral("u.txt"));
    QVERIFY(writeBytes(name, bytes));
    Lumvar->Form07Memo(name);
    TFormN *w = shownMemos().value(0);
    QVERIFY(w);
    QCOMPARE(memoOf(w)->toPlainText(), shown);
    QVERIFY(writeBytes(name, QByteArray()));
    click(w, QStringLiteral("Сохранить"));
    // Rows whose typed bytes end in the library's 8-bit CR LF form may be rewritten on save; only
    // the other rows must save unedited to their original bytes.
    if (!typed.endsWith("\xe5\xf9\xb8\r\n"))
        QCOMPARE(readBytes(name), bytes);
    memoOf(w)->moveCursor(QTextCursor::End);
    // The line is added as a user would: Return at the end of the text, then the characters.
    QTest::keyClick(memoOf(w), Qt::Key_Return);
    type(memoOf(w), QStringLiteral("ещё"));
    click(w, QStringLiteral("Сохранить"));
    QCOMPARE(readBytes(name), typed);
    w->close();

    // Opened again through the menu, it reads as typed.
    TFormN *again = showMemo({}, QString());
    QVERIFY(again);
    FileAnswers files;
    files.names << name;
    click(again, QStringLiteral("Открыть..."));
    QCOMPARE(memoOf(again)->toPlainText(), shown + QStringLiteral("\nещё"));
    again->close();
}

namespace {

using platform::codepage::CodePage;

// Two long Cyrillic lines give the reader enough text to judge the page, and the ASCII line shows
// plain lines pass through unchanged.
const QStringList RussianText = {
    QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю."),
    QStringLiteral("Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства."),
    QStringLiteral("plain ASCII")};

// For example, joined({"a", "b"}, "\r\n", true) gives "a\r\nb\r\n", and with finalBreak false it
// gives "a\r\nb".
QString joined(const QStringList &lines, const QByteArray &eol, bool finalBreak)
{
    const QString br = QString::fromLatin1(eol);
    return lines.join(br) + (finalBreak ? br : QString());
}

} // namespace

void tst_Form07Memo::russianPages_data()
{
    QTest::addColumn<CodePage>("page"); // the file's
    QTest::addColumn<CodePage>("read"); // the page the notepad reads it in
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("eol");
    QTest::addColumn<bool>("finalBreak");
    QTest::addColumn<QString>("lacking"); // a character the page has no byte for

    QTest::newRow("Windows-1251") << CodePage::Windows1251 << CodePage::Windows1251 << RussianText << QByteArray("\r\n")
                                  << true << QStringLiteral("₽");
    QTest::newRow("KOI8-R, LF") << CodePage::Koi8R << CodePage::Koi8R << RussianText << QByteArray("\n") << true
                                << QStringLiteral("€");
    QTest::newRow("CP866, CR LF, no final break")
        << CodePage::Cp866 << CodePage::Cp866 << RussianText << QByteArray("\r\n") << false << QStringLiteral("€");
    // Too little to judge by: the program's own page, as before.
    QTest::newRow("one KOI8-R word") << CodePage::Koi8R << CodePage::Windows1251 << QStringList{"Да"}
                                     << QByteArray("\r\n") << true << QStringLiteral("₽");
}

// A file in an 8-bit page is shown in the page its Russian reads in, saved
// unedited to the same bytes and edited in that page with its line breaks;
// a character the page lacks is asked about, naming the page.
void tst_Form07Memo::russianPages()
{
    QFETCH(CodePage, page);
    QFETCH(CodePage, read);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, eol);
    QFETCH(bool, finalBreak);
    QFETCH(QString, lacking);
    const QString name = fx->path(QStringLiteral("r.txt"));
    const QByteArray bytes = platform::codepage::encode(page, joined(lines, eol, finalBreak));
    QVERIFY(writeBytes(name, bytes));
    Lumvar->Form07Memo(name);
    TFormN *w = shownMemos().value(0);
    QVERIFY(w);
    // When the reader picks another page, the whole file is decoded in that page, trimmed of its
    // final break, and expected as one line, since the row holds a single word.
    const QStringList shown = read == page ? lines : QStringList{platform::codepage::decode(read, bytes.trimmed())};
    QCOMPARE(memoOf(w)->toPlainText(), shown.join(u'\n'));
    // Only a page other than Windows-1251 is named in the title, after a dash.
    QCOMPARE(w->windowTitle(), read == CodePage::Windows1251
                                   ? QStringLiteral("Блокнот")
                                   : QStringLiteral("Блокнот — ") + platform::codepage::name(read));
    // The first save is unedited, so it must restore the bytes exactly in the file's own page.
    QVERIFY(writeBytes(name, QByteArray()));
    click(w, QStringLiteral("Сохранить"));
    QCOMPARE(readBytes(name), bytes);

    memoOf(w)->moveCursor(QTextCursor::End);
    QTest::keyClick(memoOf(w), Qt::Key_Return);
    type(memoOf(w), QStringLiteral("ещё"));
    click(w, QStringLiteral("Сохранить"));
    const QStringList typed = shown + QStringList{QStringLiteral("ещё")};
    // The edited save is written in the page the file was read in, with the file's line breaks and
    // final-break choice.
    QCOMPARE(readBytes(name), platform::codepage::encode(read, joined(typed, eol, finalBreak)));

    // lacking is typed at the end of the last line, right after ещё.
    type(memoOf(w), lacking);
    {
        // Button2 declines the UTF-8 offer; the file then keeps the bytes of the last save.
        Replies replies({QStringLiteral("Button2")});
        click(w, QStringLiteral("Сохранить"));
        QCOMPARE(replies.texts, QStringList{QStringLiteral("В кодировке %1 нет символов: %2\nСохранить файл в UTF-8?")
                                                .arg(platform::codepage::name(read), lacking)});
    }
    QCOMPARE(readBytes(name), platform::codepage::encode(read, joined(typed, eol, finalBreak)));
    {
        // In UTF-8, with the file's line breaks.
        Replies replies({QStringLiteral("Button1")});
        // Button1 accepts the offer; exactly one window must appear.
        click(w, QStringLiteral("Сохранить"));
        QCOMPARE(replies.texts.size(), 1);
    }
    const QStringList last = shown + QStringList{QStringLiteral("ещё") + lacking};
    // The whole text is now UTF-8 with the file's own line breaks, and the title drops the page
    // name.
    QCOMPARE(readBytes(name), joined(last, eol, finalBreak).toUtf8());
    QCOMPARE(w->windowTitle(), QStringLiteral("Блокнот"));
    w->close();
}

void tst_Form07Memo::failedSave_data()
{
    QTest::addColumn<bool>("saveAs");

    QTest::newRow("Сохранить over a read-only file") << false;
    QTest::newRow("Сохранить как... under a name that cannot be made") << true;
}

void tst_Form07Memo::failedSave()
{
    QFETCH(bool, saveAs);
    const QString name = fx->path(QStringLiteral("locked.txt"));
    QVERIFY(writeBytes(name, "before\r\n"));
    // Read-only permissions make the Сохранить row's write fail.
    QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    TFormN *w = showMemo({"before"}, name);
    QVERIFY(w);
    memoOf(w)->appendPlainText(QStringLiteral("after"));
    FileAnswers files;
    // A name below a file: no folder can be made there.
    const QString target = saveAs ? name + QStringLiteral("/inner.txt") : name;
    // The queued name answers the save dialog of the saveAs row; the Сохранить row asks no dialog
    // because the window has a name.
    files.names << target;

    Answered seen;
    {
        const auto driver = answer(seen);
        click(w, saveAs ? QStringLiteral("Сохранить как...") : QStringLiteral("Сохранить"));
    }
    // One error message appears, titled with the lower-case notepad name and quoting the target
    // that failed.
    QCOMPARE(seen.shown, 1);
    QCOMPARE(seen.title, QStringLiteral("Quillomb: блокнот"));
    QCOMPARE(seen.text, QStringLiteral("Не удалось сохранить файл \"%1\"!").arg(target));
    QCOMPARE(readBytes(name), QByteArray("before\r\n"));
    // File, window name and text stay as before the failed save, whichever path failed.
    QCOMPARE(fileNameOf(w), name);
    QCOMPARE(memoOf(w)->toPlainText(), QStringLiteral("before\nafter"));
    // The text is still edited, so closing asks the save question and Нет drops the edits.
    closeDiscarding(w);
}

void tst_Form07Memo::open()
{
    const QString name = fx->path(QStringLiteral("in.txt"));
    QVERIFY(writeBytes(name, "\xc0\xe1\xe2\r\nline\nlast"));
    TFormN *w = showMemo({"was"}, fx->path(QStringLiteral("was.txt")));
    QVERIFY(w);
    // The queue starts empty, so the first Открыть... is refused.
    FileAnswers files;
    click(w, QStringLiteral("Открыть..."));
    QCOMPARE(files.asked.size(), 1);
    QVERIFY(!files.asked.first().save);
    // The open filter adds an all-files entry that the save filter lacks.
    QCOMPARE(files.asked.first().filter, QStringLiteral("Текстовые документы (*.txt);;Все файлы (*.*)"));
    // Refused: nothing changes.
    QCOMPARE(memoOf(w)->toPlainText(), QStringLiteral("was"));
    QCOMPARE(fileNameOf(w), fx->path(QStringLiteral("was.txt")));

    files.names << name;
    click(w, QStringLiteral("Открыть..."));
    // Mixed CR LF and LF breaks and a last line without a break all read as plain lines.
    QCOMPARE(memoOf(w)->toPlainText(), QStringLiteral("Абв\nline\nlast"));
    QCOMPARE(fileNameOf(w), name);
    w->close();
}

void tst_Form07Memo::editsNotDropped_data()
{
    QTest::addColumn<QString>("action");     // "close" or a menu item
    QTest::addColumn<QString>("edit");       // "none", "typed" or "undone"
    QTest::addColumn<QStringList>("answer"); // buttons for the question, "" closes it
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("shown"); // the memo afterwards; "closed" when the window went
    QTest::addColumn<QByteArray>("file");

    // before is f.txt as written; saved is what a Да save writes after " new" is typed at the end.
    const QByteArray before("old\r\n"), saved("old new\r\n");
    // Button1 is Да, Button2 Нет, and an empty name closes the question as its close box does.
    const QStringList yes{"Button1"}, no{"Button2"}, unanswered{""};
    QTest::newRow("close, nothing typed") << "close"
                                          << "none" << QStringList() << false << "closed" << before;
    QTest::newRow("close, typing undone") << "close"
                                          << "undone" << QStringList() << false << "closed" << before;
    QTest::newRow("close, Нет") << "close"
                                << "typed" << no << true << "closed" << before;
    QTest::newRow("close, Да") << "close"
                               << "typed" << yes << true << "closed" << saved;
    // A question closed unanswered counts as a cancel: the window stays with "old new" and the
    // file keeps its old bytes.
    QTest::newRow("close, question closed") << "close"
                                            << "typed" << unanswered << true << "old new" << before;
    QTest::newRow("Выход, Да") << "Выход"
                               << "typed" << yes << true << "closed" << saved;
    // Создать leaves an empty text with no name, shown as an empty string in this table.
    QTest::newRow("Создать, nothing typed") << "Создать"
                                            << "none" << QStringList() << false << "" << before;
    QTest::newRow("Создать, Нет") << "Создать"
                                  << "typed" << no << true << "" << before;
    QTest::newRow("Создать, Да") << "Создать"
                                 << "typed" << yes << true << "" << saved;
    QTest::newRow("Создать, question closed") << "Создать"
                                              << "typed" << unanswered << true << "old new" << before;
    // Открыть... loads other.txt once the question lets the text go.
    QTest::newRow("Открыть..., Нет") << "Открыть..."
                                     << "typed" << no << true << "other" << before;
    QTest::newRow("Открыть..., Да") << "Открыть..."
                                    << "typed" << yes << true << "other" << saved;
    QTest::newRow("Открыть..., question closed") << "Открыть..."
                                                 << "typed" << unanswered << true << "old new" << before;
}

// Typed text is never replaced or closed away unasked; "Да" saves it as
// "Сохранить" does, "Нет" drops it, and a question closed unanswered keeps
// the window and its text.
void tst_Form07Memo::editsNotDropped()
{
    QFETCH(QString, action);
    QFETCH(QString, edit);
    QFETCH(QStringList, answer);
    QFETCH(bool, asked);
    QFETCH(QString, shown);
    QFETCH(QByteArray, file);
    const QString name = fx->path(QStringLiteral("f.txt"));
    const QString other = fx->path(QStringLiteral("other.txt"));
    QVERIFY(writeBytes(name, "old\r\n"));
    QVERIFY(writeBytes(other, "other\r\n"));
    Lumvar->Form07Memo(name);
    TFormN *w = shownMemos().value(0);
    QVERIFY(w);
    QPlainTextEdit *m = memoOf(w);
    m->moveCursor(QTextCursor::End);
    // The undone row types and then undoes, which returns the document to its loaded state, so no
    // question is asked.
    if (edit != QLatin1String("none"))
        type(m, QStringLiteral(" new"));
    if (edit == QLatin1String("undone"))
        m->undo();

    FileAnswers files;
    // other.txt answers any open dialog; Да saves to f.txt without a dialog because the window has
    // that name.
    files.names << other;
    {
        Replies replies(answer);
        if (action == QLatin1String("close"))
            w->close();
        else
            click(w, action);
        // The question must appear only for rows with a real edit, and at most once.
        QCOMPARE(replies.texts, asked ? QStringList{AskSave} : QStringList());
    }
    QCOMPARE(readBytes(name), file);
    if (shown == QLatin1String("closed")) {
        QVERIFY(!w->isVisible());
        return;
    }
    QVERIFY(w->isVisible());
    QCOMPARE(m->toPlainText(), shown);
    // The status bar names other.txt after an open, nothing after Создать, and f.txt when the
    // edited text was kept.
    QCOMPARE(fileNameOf(w), shown == QLatin1String("other") ? other : shown.isEmpty() ? QString() : name);
    // The open dialog comes only once the text may go.
    QCOMPARE(files.asked.size(), action == QStringLiteral("Открыть...") && shown == QLatin1String("other") ? 1 : 0);
    // A kept edit still needs a Нет to close; the other windows close without asking.
    if (shown == QLatin1String("old new"))
        closeDiscarding(w);
    else
        w->close();
}

void tst_Form07Memo::failedSaveKeepsWindow_data()
{
    QTest::addColumn<bool>("named");

    QTest::newRow("Сохранить fails on a read-only file") << true;
    QTest::newRow("the save dialog is refused") << false;
}

// "Да" whose save does not happen keeps the window: closing it then would
// throw away the text the user asked to keep.
void tst_Form07Memo::failedSaveKeepsWindow()
{
    QFETCH(bool, named);
    const QString name = fx->path(QStringLiteral("locked.txt"));
    QVERIFY(writeBytes(name, "before\r\n"));
    QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The unnamed row has no file name, so Да opens the save dialog, which the empty FileAnswers
    // queue refuses.
    TFormN *w = showMemo({"before"}, named ? name : QString());
    QVERIFY(w);
    memoOf(w)->appendPlainText(QStringLiteral("after"));
    FileAnswers files;
    {
        // "Да", then "OK" to the failure.
        Replies replies({"Button1", "Button1"});
        w->close();
        QCOMPARE(replies.texts.value(0), AskSave);
        // Named: the question and then the failure message. Unnamed: the question only, because a
        // refused dialog shows no error.
        QCOMPARE(replies.texts.size(), named ? 2 : 1);
    }
    QCOMPARE(files.asked.size(), named ? 0 : 1);
    // Either way the window stays visible with the edited text, and the read-only file is
    // untouched.
    QVERIFY(w->isVisible());
    QCOMPARE(memoOf(w)->toPlainText(), QStringLiteral("before\nafter"));
    QCOMPARE(readBytes(name), QByteArray("before\r\n"));
    closeDiscarding(w);
    QVERIFY(!w->isVisible());
}

void tst_Form07Memo::charactersOutsideAnsi_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("answer"); // to the offer; empty: no offer expected
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QByteArray>("file");

    const QStringList utf8{"Button1"}, cancel{"Button2"}, closed{""};
    // listed names each lacking character once, in order of first appearance, separated by spaces,
    // so "日本 ₽ 日 😀" lists "日 本 ₽ 😀" with 😀 as one character.
    QTest::newRow("₽, saved in UTF-8") << "₽" << utf8 << "₽" << QStringLiteral("Привет₽\r\n").toUtf8();
    QTest::newRow("₽, cancelled") << "₽" << cancel << "₽" << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\r\n");
    QTest::newRow("₽, offer closed") << "₽" << closed << "₽" << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\r\n");
    QTest::newRow("each character once, one beyond 16 bits")
        << "日本 ₽ 日 😀" << utf8 << "日 本 ₽ 😀"
        << QStringLiteral("Привет日本 ₽ 日 😀\r\n").toUtf8();
    // Six lacking characters are cut to the first five followed by "…".
    QTest::newRow("the first five of more")
        << "ĀāĂăĄą" << cancel << "Ā ā Ă ă Ą …" << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\r\n");
    // € and № are in the page, so no offer appears and the file stays 8-bit.
    QTest::newRow("€ and № are in the code page")
        << "€№" << QStringList() << "" << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\x88\xb9\r\n");
}

// A Windows-1251 text holding characters the code page lacks is never saved
// with "?" for them: the user is offered UTF-8, or no save.
void tst_Form07Memo::charactersOutsideAnsi()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, answer);
    QFETCH(QString, listed);
    QFETCH(QByteArray, file);
    const QString name = fx->path(QStringLiteral("a.txt"));
    const QByteArray before("\xcf\xf0\xe8\xe2\xe5\xf2\r\n");
    QVERIFY(writeBytes(name, before));
    Lumvar->Form07Memo(name);
    TFormN *w = shownMemos().value(0);
    QVERIFY(w);
    memoOf(w)->moveCursor(QTextCursor::End);
    // insertPlainText places the characters without key events, so a character beyond 16 bits goes
    // in whole.
    memoOf(w)->insertPlainText(typed);
    {
        Replies replies(answer);
        click(w, QStringLiteral("Сохранить"));
        // With no buttons in the row no offer is expected; otherwise exactly one offer listing the
        // characters.
        QCOMPARE(replies.texts, answer.isEmpty() ? QStringList() : QStringList{missingMessage(listed)});
    }
    QCOMPARE(readBytes(name), file);
    QCOMPARE(memoOf(w)->toPlainText(), QStringLiteral("Привет") + typed);
    // Rows that were not saved keep the original bytes and leave an edit behind.
    if (file == before) {
        // Not saved: still an edit to ask about.
        closeDiscarding(w);
        return;
    }
    // Saved: the text is the file's now, and a UTF-8 file stays one.
    memoOf(w)->moveCursor(QTextCursor::End);
    type(memoOf(w), QStringLiteral("ы"));
    {
        // A Replies with no buttons closes any window that appears, and the empty texts prove the
        // second save asks nothing.
        Replies replies({});
        click(w, QStringLiteral("Сохранить"));
        QCOMPARE(replies.texts, QStringList());
    }
    const QString text = QStringLiteral("Привет") + typed + QStringLiteral("ы");
    QCOMPARE(readBytes(name),
             answer.isEmpty() ? QByteArray(file).insert(file.size() - 2, "\xfb") : (text + "\r\n").toUtf8());
    w->close();
    QVERIFY(!w->isVisible());
    // Reopening by name must read the saved file back to the same text, whichever encoding it was
    // saved in.
    Lumvar->Form07Memo(name);
    TFormN *again = shownMemos().value(0);
    QVERIFY(again);
    QCOMPARE(memoOf(again)->toPlainText(), text);
    again->close();
}

void tst_Form07Memo::handsBack_data()
{
    QTest::addColumn<bool>("modal");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("modal: the edited text") << true << QStringList{"один", "два"} << QStringList{"один", "два", "три"};
    // An empty list gives an empty document, where the first Return is skipped, so only три comes
    // back.
    QTest::newRow("modal: empty list") << true << QStringList() << QStringList{"три"};
    QTest::newRow("non-modal: as shown") << false << QStringList{"один", "", "два"} << QStringList{"один", "", "два"};
    QTest::newRow("non-modal: empty list") << false << QStringList() << QStringList();
}

void tst_Form07Memo::handsBack()
{
    QFETCH(bool, modal);
    QFETCH(QStringList, given);
    QFETCH(QStringList, expected);
    TStringList sl = given;
    if (modal) {
        bool wasModal = false;
        ModalDriver driver([&](QWidget *w) {
            // Records whether the window the driver sees is a modal notepad, checked after the
            // call returns.
            wasModal = w->objectName() == QLatin1String("Form07Memo") && w->isModal();
            QPlainTextEdit *m = memoOf(w);
            m->setFocus();
            m->moveCursor(QTextCursor::End);
            // A line break typed after the last line adds no line of its own.
            if (!m->document()->isEmpty())
                QTest::keyClick(m, Qt::Key_Return);
            type(m, QStringLiteral("три"));
            QTest::keyClick(m, Qt::Key_Return);
            w->close();
        });
        // true shows the notepad modally. The call returns only after the driver closes it, and
        // the edited lines are then in sl.
        Lumvar->Form07Memo(QString(), sl, QString(), true);
        // The driver must have run exactly once, for the one modal notepad.
        QCOMPARE(driver.fired, 1);
        QVERIFY(wasModal);
        QCOMPARE(sl, expected);
    } else {
        // Non-modal: the call returns at once with sl as given, the blank line included.
        Lumvar->Form07Memo(QString(), sl, QString(), false);
        QCOMPARE(sl, expected);
        TFormN *w = shownMemos().value(0);
        QVERIFY(w);
        // Later edits reach no caller.
        memoOf(w)->appendPlainText(QStringLiteral("later"));
        QCOMPARE(sl, expected);
        closeDiscarding(w);
    }
}

void tst_Form07Memo::fileForm_data()
{
    QTest::addColumn<QByteArray>("bytes"); // null: no such file
    QTest::addColumn<QString>("text");

    QTest::newRow("Windows-1251 lines") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\r\n\xec\xe8\xf0\r\n")
                                        << QStringLiteral("Привет\nмир");
    // An empty but non-null array writes an empty file, while a null one writes none.
    QTest::newRow("empty file") << QByteArray("") << QString();
    QTest::newRow("missing file: a new text under that name") << QByteArray() << QString();
}

void tst_Form07Memo::fileForm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString name = fx->path(QStringLiteral("f.txt"));
    if (!bytes.isNull())
        QVERIFY(writeBytes(name, bytes));
    Lumvar->Form07Memo(name);
    const QList<TFormN *> memos = shownMemos();
    // Given a file name only, exactly one non-modal notepad must appear.
    QCOMPARE(memos.size(), 1);
    TFormN *w = memos.first();
    QVERIFY(!w->isModal());
    QCOMPARE(w->windowTitle(), QStringLiteral("Блокнот"));
    QCOMPARE(memoOf(w)->toPlainText(), text);
    QCOMPARE(fileNameOf(w), name);
    // Showing a missing name creates no file; the name only becomes the window's file name.
    QCOMPARE(QFile::exists(name), !bytes.isNull());
    w->close();
}

// Builds the main function that creates the widgets application object and runs every case slot in
// declaration order.
QTEST_MAIN(tst_Form07Memo)
#include "tst_form07memo.moc"
