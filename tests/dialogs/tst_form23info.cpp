/*
 * Tests the program information window, the web browser window and its text operations, the author
 * photo window with its picture cycling, and the author signature HTML. Each modal test first arms
 * a WindowDriver, which polls for the named modal window, runs checks or clicks inside it and then
 * closes it. Meanwhile the test calls the library function that opens the window and blocks on it,
 * and afterwards compares what the driver's action recorded. initTestCase creates the fixture,
 * supplies a TNewForm when the global NewForm is unset, and replaces URL opening with a callback
 * that only returns true. cleanupTestCase undoes these steps in reverse order.
 */
#include "modaldriver.h"
#include "testsupport.h"

#include "lumvar/dialogs/authorphoto.h"
#include "lumvar/dialogs/maker.h"
#include "lumvar/dialogs/tauthorbiography.h"
#include "lumvar/dialogs/tformn.h"
#include "platform/widgets/htmlview.h"
#include "platform/widgets/workarea.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Acts on the modal window of that object name once it shows, even when it
// opens on top of another modal window.
class WindowDriver : public QObject
{
public:
    // The 5 ms timer starts at once, so the driver must exist before the call that opens the
    // window; that call blocks in its own event loop, where the timer keeps ticking.
    WindowDriver(const QString &name, std::function<void(QWidget *)> action)
        : m_name(name)
        , m_action(std::move(action))
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            // Any other active modal window, including one opened on top of the target, makes the
            // tick return with no effect, so polling continues until the named window is active.
            if (!w || !w->isVisible() || w->objectName() != m_name)
                return;
            // Stopping before the action matters because the action may spin nested event loops,
            // for example by opening another modal window; a later tick then cannot run the action
            // a second time.
            m_timer.stop();
            ++fired;
            // The action may close or delete the window, and the QPointer becomes null on
            // deletion. The close afterwards touches only a live, still visible window, which also
            // ends the blocked modal call when a failed check returned early from the action.
            QPointer<QWidget> guard(w);
            m_action(w);
            if (guard && guard->isVisible())
                guard->close();
        });
        m_timer.start();
    }
    // Number of times the action ran; tests compare it with 1 to show that the window appeared
    // once.
    int fired = 0;

private:
    QString m_name;
    std::function<void(QWidget *)> m_action;
    QTimer m_timer;
};

// findChild searches recursively and returns nullptr when no label has that name; callers that
// dereference the result rely on the name existing.
QLabel *labelOf(QWidget *w, const QString &name)
{
    return w->findChild<QLabel *>(name);
}

QPushButton *buttonOf(QWidget *w, const QString &name)
{
    return w->findChild<QPushButton *>(name);
}

// Converting to QImage lets tests compare pixel content with ==, not pixmap identity.
QImage imageOf(const QLabel *label)
{
    return label->pixmap().toImage();
}

// The reference picture for number k from authorphoto, used as the expected value.
QImage photo(int k)
{
    return authorphoto::photo(k).toImage();
}

// The click at (5, 5) lands inside the picture, because in photoCycling the label fills the
// window.
void clickImage(QWidget *w)
{
    QLabel *image = labelOf(w, QStringLiteral("Image"));
    QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

// The rows of the information window from the top, as (value label name,
// offset); the note's caption is empty.
struct Row
{
    QString name;
    QString caption;
    // X position of the value label: 8 for the note, 100 for the version and dates, 45 for e-mail
    // and site, 136 for the author.
    int offset;
};

} // namespace

class tst_Form23Info : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void programInfoLayout_data();
    void programInfoLayout();
    void programInfoButtons();
    void programInfoAppTitle();
    void webBrowserWindow_data();
    void webBrowserWindow();
    void webBrowserOperations();
    void photoCycling_data();
    void photoCycling();
    void photosAreDistinct();
    void photosDrawnOnFirstUse();
    void signature();

private:
    // Lives for the whole test case and is destroyed last in cleanupTestCase.
    std::unique_ptr<LumvarFixture> fx;
    // Set only when this test created NewForm; cleanup uses it to decide whether to clear the
    // global.
    std::unique_ptr<TNewForm> ownNewForm;
};

void tst_Form23Info::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
    // An existing NewForm is kept and not owned, so only a form created here is cleared and
    // destroyed at cleanup.
    if (!NewForm) {
        ownNewForm = std::make_unique<TNewForm>();
        NewForm = ownNewForm.get();
    }
    platform::setUrlOpenerOverride([](const QUrl &) { return true; });
}

void tst_Form23Info::cleanupTestCase()
{
    // The global is cleared before the owned form is destroyed, so NewForm never points at a
    // destroyed form; the fixture goes last.
    platform::setUrlOpenerOverride(nullptr);
    if (ownNewForm) {
        NewForm = nullptr;
        ownNewForm.reset();
    }
    fx.reset();
}

void tst_Form23Info::programInfoLayout_data()
{
    // The rows cover every field filled, none filled, only the change date, and widths set by a
    // long title or a long note. withQr decides whether a non-null QR handler is passed, which
    // decides whether the QR button exists.
    QTest::addColumn<QString>("appTitle");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("created");
    QTest::addColumn<QString>("changed");
    QTest::addColumn<bool>("withQr");

    QTest::newRow("everything, with QR") << "Quillomb"
                                         << "Поиск фразы в файлах"
                                         << "1.0.2"
                                         << "01.02.2024"
                                         << "16.12.2026" << true;
    QTest::newRow("everything, no QR") << "Quillomb"
                                       << "Поиск фразы в файлах"
                                       << "1.0.2"
                                       << "01.02.2024"
                                       << "16.12.2026" << false;
    QTest::newRow("no note, no dates, no version") << "Quillomb"
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "" << false;
    QTest::newRow("all empty, with QR") << "Quillomb"
                                        << ""
                                        << ""
                                        << ""
                                        << "" << true;
    QTest::newRow("only the change date") << "Q"
                                          << ""
                                          << ""
                                          << ""
                                          << "16.12.2026" << true;
    QTest::newRow("a long title sets the width")
        << QStringLiteral("Очень длинное название программы для проверки ширины окна") << ""
        << "2"
        << ""
        << "" << false;
    // Six copies joined by spaces; trimmed() drops the trailing space.
    QTest::newRow("a long note sets the width") << "Q" << QStringLiteral("примечание ").repeated(6).trimmed() << ""
                                                << ""
                                                << "" << true;
}

void tst_Form23Info::programInfoLayout()
{
    QFETCH(QString, appTitle);
    QFETCH(QString, note);
    QFETCH(QString, version);
    QFETCH(QString, created);
    QFETCH(QString, changed);
    QFETCH(bool, withQr);

    // Built in the window's top-down order (note, version, created, changed), with a row only for
    // each non-empty value.
    QList<Row> expectedRows;
    if (!note.isEmpty())
        expectedRows << Row{"Primechanie", QString(), 8};
    if (!version.isEmpty())
        expectedRows << Row{"Version", QStringLiteral("Версия:"), 100};
    if (!created.isEmpty())
        expectedRows << Row{"DataSozd", QStringLiteral("Дата создания:"), 100};
    if (!changed.isEmpty())
        expectedRows << Row{"DataIzm", QStringLiteral("Дата изменения:"), 100};
    // The three contact rows appear whatever the other inputs are.
    const QList<Row> contactRows{{"EMail", QStringLiteral("E-mail:"), 45},
                                 {"Site", QStringLiteral("Сайт:"), 45},
                                 {"Author", QStringLiteral("Автор этой программы:"), 136}};
    const QStringList values{note, version, created, changed};

    bool checked = false;
    // A failed QCOMPARE returns only from this lambda, so `checked` stays false and the QVERIFY
    // after the call reports it.
    WindowDriver driver(QStringLiteral("Form23ProgramInfo"), [&](QWidget *w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("О программе \"%1\"").arg(appTitle));
        // The window has neither a close button nor a system menu.
        QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowSystemMenuHint));

        const QLabel *title = labelOf(w, QStringLiteral("AppTitle"));
        QCOMPARE(title->text(), appTitle);
        QCOMPARE(title->pos(), QPoint(8, 8));
        QCOMPARE(title->font().pointSize(), 14);
        QVERIFY(title->font().bold());
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));

        // The rows, top down: caption at 8, value in blue at the offset.
        int W = title->width() + 16;
        // W and y are running totals. W starts as the title width plus 8 on each side, and y
        // starts below the title after an 8 top margin and an 8 gap; with a title 25 high, the
        // first row lies at y = 41.
        int y = title->height() + 16;
        const auto checkRow = [&](const Row &r, const QString &value) {
            const QLabel *v = labelOf(w, r.name);
            QVERIFY2(v, qPrintable(r.name));
            QCOMPARE(v->text(), value);
            QCOMPARE(v->pos(), QPoint(r.offset, y));
            QCOMPARE(v->palette().color(QPalette::WindowText), QColor(0, 0, 0xFF));
            const QLabel *c = labelOf(w, r.name + QStringLiteral("Caption"));
            if (r.caption.isEmpty()) {
                QVERIFY(!c);
            } else {
                QVERIFY(c);
                QCOMPARE(c->text(), r.caption);
                QCOMPARE(c->pos(), QPoint(8, y));
            }
            // After each row, W grows to the value's right edge plus 8, and y moves down by the
            // value's height plus a 4 gap.
            W = std::max(W, v->x() + v->width() + 8);
            y += v->height() + 4;
        };
        // Each optional label must exist exactly when its row is expected, so an empty field
        // creates no widget at all.
        for (const char *absent : {"Primechanie", "Version", "DataSozd", "DataIzm"}) {
            const bool wanted = std::any_of(expectedRows.begin(), expectedRows.end(),
                                            [absent](const Row &r) { return r.name == QLatin1String(absent); });
            QCOMPARE(labelOf(w, QLatin1String(absent)) != nullptr, wanted);
        }
        for (const Row &r : std::as_const(expectedRows)) {
            // The note sits 8 higher than a normal row and adds 4 extra below it. If the first row
            // would be at 41, the note is at 33, and the next row starts at 33 + height + 4 + 4.
            if (r.name == QLatin1String("Primechanie"))
                y -= 8;
            checkRow(r, r.name == QLatin1String("Primechanie") ? note
                        : r.name == QLatin1String("Version")   ? version
                        : r.name == QLatin1String("DataSozd")  ? created
                                                               : changed);
            // checkRow's checks return only from checkRow, so the failure is tested here to stop
            // later positions from being checked against a wrong y.
            if (QTest::currentTestFailed())
                return;
            if (r.name == QLatin1String("Primechanie"))
                y += 4;
        }
        // An extra 4 of space goes before the coordinates heading.
        y += 4;
        const QLabel *coordinates = labelOf(w, QStringLiteral("Coordinates"));
        QCOMPARE(coordinates->text(), QStringLiteral("Мои координаты:"));
        QCOMPARE(coordinates->pos(), QPoint(8, y));
        QVERIFY(coordinates->font().bold());
        y += coordinates->height() + 4;
        // Both e-mails share one label on two lines. The site follows with no extra gap, and the
        // author label comes after a further 4.
        checkRow(contactRows[0], maker::Email1 + u'\n' + maker::Email2);
        checkRow(contactRows[1], maker::Site);
        y += 4;
        checkRow(contactRows[2], maker::Name + u'\n' + maker::Handle);
        y += 4;
        if (QTest::currentTestFailed())
            return;

        // The client area ends below the last row.
        QCOMPARE(w->height(), y);

        // The button column, bottom up from 40 above the bottom edge.
        const int clientW = w->width();
        // The buttons are 75×25 with an 8 right margin. OK's top is y − 65, Foto sits above it
        // with a 4 gap, and QR sits above Foto. For y = 300 the tops are OK 235, Foto 206 and QR
        // 177.
        const int left = clientW - 75 - 8;
        const QPushButton *ok = buttonOf(w, QStringLiteral("OKButton"));
        const QPushButton *foto = buttonOf(w, QStringLiteral("FotoButton"));
        const QPushButton *qr = buttonOf(w, QStringLiteral("QRButton"));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(ok->isDefault());
        QCOMPARE(ok->geometry(), QRect(left, y - 25 - 40, 75, 25));
        QCOMPARE(foto->text(), QStringLiteral("Фото"));
        QCOMPARE(foto->geometry(), QRect(left, y - 2 * 25 - 44, 75, 25));
        QCOMPARE(qr != nullptr, withQr);
        if (qr) {
            QCOMPARE(qr->text(), QStringLiteral("QR-код"));
            QCOMPARE(qr->geometry(), QRect(left, y - 3 * 25 - 48, 75, 25));
        }

        // W is the widest row, unless a text beside the column would lie
        // under it: then just wide enough to clear it.
        const QList<const QPushButton *> column =
            withQr ? QList<const QPushButton *>{ok, foto, qr} : QList<const QPushButton *>{ok, foto};
        // needed starts as the widest row. A label that overlaps the button band vertically, from
        // the top button down to OK's bottom, forces width = label right + 8 + 75 + 8; a label
        // ending at x = 300 needs 391.
        int needed = W;
        // findChildren covers every label, including captions and the title, so none may overlap a
        // button.
        for (const QLabel *label : w->findChildren<QLabel *>()) {
            for (const QPushButton *b : column)
                QVERIFY2(!label->geometry().intersects(b->geometry()), qPrintable(label->objectName()));
            const int top = withQr ? qr->y() : foto->y();
            if (label->y() < ok->y() + 25 && label->y() + label->height() > top)
                needed = std::max(needed, label->x() + label->width() + 8 + 75 + 8);
        }
        QCOMPARE(clientW, needed);
        checked = true;
        // Escape is ignored, while Return on the focused widget triggers the default OK button,
        // which closes the window.
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY2(w->isVisible(), "Esc leaves the window open");
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        QVERIFY2(!w->isVisible(), "Enter presses OK");
    });
    // The call blocks until the window closes, and the driver acts during it. An empty
    // TNotifyEvent leaves out the QR button.
    Lumvar->Form23ProgramInfo(appTitle, note, version, created, changed,
                              withQr ? TNotifyEvent([](QObject *) {}) : TNotifyEvent());
    QCOMPARE(driver.fired, 1);
    QVERIFY(checked);
}

void tst_Form23Info::programInfoButtons()
{
    // The QR handler runs synchronously with the button as Sender and leaves the window open. Foto
    // opens the photo window over the information window.
    QObject *qrSender = nullptr;
    int qrRuns = 0;
    QString fotoTitle;
    WindowDriver info(QStringLiteral("Form23ProgramInfo"), [&](QWidget *w) {
        buttonOf(w, QStringLiteral("QRButton"))->click();
        QCOMPARE(qrSender, buttonOf(w, QStringLiteral("QRButton")));
        QVERIFY(w->isVisible());

        // Created inside the action and before the click, because the click blocks in the photo
        // window's event loop while this nested driver closes it.
        WindowDriver foto(QStringLiteral("Form24AuthorFoto"), [&](QWidget *f) {
            fotoTitle = f->windowTitle();
            f->close();
        });
        buttonOf(w, QStringLiteral("FotoButton"))->click();
        QCOMPARE(foto.fired, 1);
        QVERIFY2(w->isVisible(), "the info window stays open behind the photo");
        buttonOf(w, QStringLiteral("OKButton"))->click();
        QVERIFY(!w->isVisible());
    });
    // This shorter overload takes no title or note; programInfoAppTitle checks which title it
    // shows.
    Lumvar->Form23ProgramInfo(QStringLiteral("1.0"), QString(), QString(), [&](QObject *Sender) {
        qrSender = Sender;
        ++qrRuns;
    });
    QCOMPARE(info.fired, 1);
    QCOMPARE(qrRuns, 1);
    QCOMPARE(fotoTitle, QStringLiteral("Мое фото!"));
}

// Checks that the window title and the AppTitle label come from the library when no title is
// passed, and that no note label exists.
void tst_Form23Info::programInfoAppTitle()
{
    QString title, text;
    bool hasNote = true;
    WindowDriver info(QStringLiteral("Form23ProgramInfo"), [&](QWidget *w) {
        title = w->windowTitle();
        text = labelOf(w, QStringLiteral("AppTitle"))->text();
        hasNote = labelOf(w, QStringLiteral("Primechanie")) != nullptr;
    });
    Lumvar->Form23ProgramInfo(QStringLiteral("1.0"), QString(), QString(), TNotifyEvent());
    QCOMPARE(title, QStringLiteral("О программе \"Quillomb\""));
    QCOMPARE(text, QStringLiteral("Quillomb"));
    QVERIFY(!hasNote);
}

void tst_Form23Info::webBrowserWindow_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("formWidth"); // -1: the test's own half of the work area
    QTest::addColumn<QString>("title");

    // Width 0 makes the window half the work area wide. A caption starting with '+' gets the
    // application title and ": " in front, and an empty caption shows the application title alone.
    QTest::newRow("width 0: half the work area") << "Справка" << 0 << "Справка";
    QTest::newRow("a given width") << "+справка" << 333 << "Quillomb: справка";
    QTest::newRow("empty caption") << "" << 420 << "Quillomb";
}

void tst_Form23Info::webBrowserWindow()
{
    QFETCH(QString, caption);
    QFETCH(int, formWidth);
    QFETCH(QString, title);

    const QRect area = platform::workArea();
    QVERIFY(!area.isEmpty());
    QSize outer;
    QString shownTitle, shownText;
    QRect web;
    WindowDriver driver(QStringLiteral("Form08WebBrowser"), [&](QWidget *w) {
        // The frame is known only once the window is on the screen.
        QTRY_COMPARE(w->frameGeometry().size(), QSize(formWidth ? formWidth : area.width() / 2, area.height() - 16));
        outer = w->frameGeometry().size();
        shownTitle = w->windowTitle();
        const auto *view = w->findChild<platform::HtmlView *>(QStringLiteral("WebBrowser"));
        QVERIFY(view);
        QVERIFY(view->hasDocument());
        shownText = view->toPlainText().trimmed();
        web = view->geometry();
        // The HTML view fills the whole client rectangle.
        QCOMPARE(web, w->rect());
    });
    Lumvar->Form08WebBrowser(caption, QStringLiteral("<h1>Заголовок</h1><p>Текст <b>справки</b>.</p>"), formWidth);
    QCOMPARE(driver.fired, 1);
    QCOMPARE(shownTitle, title);
    // The heading and the paragraph become two plain lines with the markup removed.
    QCOMPARE(shownText, QStringLiteral("Заголовок\nТекст справки."));
    QCOMPARE(outer, QSize(formWidth ? formWidth : area.width() / 2, area.height() - 16));
}

void tst_Form23Info::webBrowserOperations()
{
    // Through the library's operations: nothing lands before "about:".
    TWebBrowser *view = new platform::HtmlView;
    // The unique_ptr owns the view; the TWebBrowser pointer is what the library calls take.
    std::unique_ptr<platform::HtmlView> owner(view);
    Lumvar->WebBrowserText(view, QStringLiteral("<p>early</p>"));
    Lumvar->WebBrowserText2(view, QStringLiteral("<p>early</p>"));
    QVERIFY(!view->hasDocument());
    QCOMPARE(view->toPlainText(), QString());
    Lumvar->WebBrowserAbout(view);
    QVERIFY(view->hasDocument());
    Lumvar->WebBrowserText(view, QStringLiteral("<p>one</p>"));
    QCOMPARE(view->toPlainText().trimmed(), QStringLiteral("one"));
    // Each write is closed at once, so the next one starts a new page.
    Lumvar->WebBrowserText2(view, QStringLiteral("<p>two</p>"));
    Lumvar->WebBrowserText2(view, QStringLiteral("<p>three</p>"));
    QCOMPARE(view->toPlainText().trimmed(), QStringLiteral("three"));

    // With a null view, each operation must return with no effect; the test passes if none of the
    // three crashes.
    TWebBrowser *none = nullptr;
    Lumvar->WebBrowserAbout(none);
    Lumvar->WebBrowserText(none, QStringLiteral("x"));
    Lumvar->WebBrowserText2(none, QStringLiteral("x"));
}

void tst_Form23Info::photoCycling_data()
{
    // Hidden photo labels are renamed, so the library counts fewer photos. Each list gives the
    // photo number after each click, starting from photo 6.
    QTest::addColumn<QStringList>("hidden"); // photos of NewForm renamed away
    QTest::addColumn<QList<int>>("shown");   // the photo after each click

    QTest::newRow("eight photos") << QStringList() << QList<int>{7, 8, 1, 2, 3, 4, 5, 6};
    QTest::newRow("seven photos") << QStringList{"ImageFIO8"} << QList<int>{7, 1, 2, 3, 4, 5, 6};
    // With photo 7 hidden, the count stops at 6, so the click after 6 wraps to 1 even though photo
    // 8 still exists.
    QTest::newRow("a gap ends the count") << QStringList{"ImageFIO7"} << QList<int>{1, 2, 3, 4, 5, 6};
}

void tst_Form23Info::photoCycling()
{
    QFETCH(QStringList, hidden);
    QFETCH(QList<int>, shown);

    QList<QLabel *> renamed;
    // Renaming keeps the label alive, and the scope guard strips the five-character "-away" suffix
    // even when a QVERIFY returns early.
    for (const QString &name : std::as_const(hidden)) {
        auto *label = NewForm->findChild<QLabel *>(name);
        QVERIFY(label);
        label->setObjectName(name + QStringLiteral("-away"));
        renamed << label;
    }
    const auto restore = qScopeGuard([&] {
        for (QLabel *label : std::as_const(renamed))
            label->setObjectName(label->objectName().chopped(5));
    });

    QList<int> seen;
    QList<bool> matches;
    QSize start;
    bool sizeKept = true;
    QString hint;
    WindowDriver driver(QStringLiteral("Form24AuthorFoto"), [&](QWidget *w) {
        auto *form = qobject_cast<TFormN *>(w);
        QLabel *image = labelOf(w, QStringLiteral("Image"));
        // The window opens on photo 6, with i1 holding the current number; later the window's size
        // is compared with that photo's size.
        QCOMPARE(form->i1, 6);
        QCOMPARE(imageOf(image), photo(6));
        start = w->size();
        QCOMPARE(image->geometry(), w->rect());
        hint = image->toolTip();
        for (int i = 0; i < shown.size(); ++i) {
            clickImage(w);
            seen << form->i1;
            matches << (imageOf(image) == photo(form->i1));
            // Values are only recorded here; they are checked after the modal call returns.
            // sizeKept must stay true across every click.
            sizeKept = sizeKept && w->size() == start && image->geometry() == w->rect();
        }
    });
    Lumvar->Form24AuthorFoto();
    QCOMPARE(driver.fired, 1);
    QCOMPARE(seen, shown);
    QVERIFY(!matches.contains(false));
    QCOMPARE(start, photo(6).size());
    QVERIFY(sizeKept);
    QCOMPARE(hint, QStringLiteral("Щелкните по картинке для смены фото"));
}

// Each of the eight photos is non-null and 200×240, and all 28 pairs differ.
void tst_Form23Info::photosAreDistinct()
{
    for (int a = 1; a <= 8; ++a) {
        QVERIFY(!photo(a).isNull());
        QCOMPARE(photo(a).size(), QSize(200, 240));
        for (int b = a + 1; b <= 8; ++b)
            QVERIFY2(photo(a) != photo(b), qPrintable(QStringLiteral("%1 and %2").arg(a).arg(b)));
    }
}

// A fresh TNewForm has exactly eight 200×240 labels, and none has a pixmap until picture() draws
// it.
void tst_Form23Info::photosDrawnOnFirstUse()
{
    TNewForm form;
    const QList<QLabel *> images = form.findChildren<QLabel *>();
    QCOMPARE(images.size(), 8);
    for (QLabel *image : images) {
        QVERIFY(image->pixmap().isNull());
        QCOMPARE(image->size(), QSize(200, 240));
    }

    // An image renamed away still draws its own picture, the one the
    // library's form shows under that number.
    QLabel *third = form.findChild<QLabel *>(QStringLiteral("ImageFIO3"));
    third->setObjectName(QStringLiteral("renamed"));
    // picture() draws the label's picture by its own number, even after the label is renamed. It
    // stores the pixmap in the label and returns the same pixmap (equal cacheKey), and a second
    // call reuses it.
    const QPixmap drawn = form.picture(third);
    QCOMPARE(drawn.toImage(), photo(3));
    QCOMPARE(third->pixmap().cacheKey(), drawn.cacheKey());
    QCOMPARE(third->size(), QSize(200, 240));
    QCOMPARE(form.picture(third).cacheKey(), drawn.cacheKey()); // drawn once
    for (QLabel *image : images)
        QCOMPARE(image->pixmap().isNull(), image != third);

    // A label of another form is read as it is, never drawn into.
    QLabel stranger;
    // A label that is not a child of the form, or a null pointer, yields a null pixmap, and
    // nothing is drawn into the label.
    QVERIFY(form.picture(&stranger).isNull());
    QVERIFY(stranger.pixmap().isNull());
    QVERIFY(form.picture(nullptr).isNull());
}

void tst_Form23Info::signature()
{
    // The HTML is parsed into a QTextDocument so that text and formats are checked, not the raw
    // markup.
    const QString html = Lumvar->Form0WebAuthorSignature();
    QTextDocument doc;
    doc.setHtml(html);

    // An empty paragraph, then the right-aligned signature.
    QStringList lines = doc.toPlainText().split(QChar::LineSeparator).join(u'\n').split(u'\n');
    QCOMPARE(lines.first().trimmed(), QString());
    lines.removeFirst();
    QCOMPARE(lines, (QStringList{QStringLiteral("С уважением, автор этой программы ") + maker::Name + u'!',
                                 QStringLiteral("E-mail: ") + maker::Email1, QStringLiteral("E-mail: ") + maker::Email2,
                                 QStringLiteral("Сайт: ") + maker::Site, maker::Handle}));
    // Starts at the second block, which skips the empty first paragraph.
    for (QTextBlock b = doc.begin().next(); b.isValid(); b = b.next())
        QVERIFY(b.blockFormat().alignment() & Qt::AlignRight);

    // Fragment by fragment: the greeting in italics, the name in green, the
    // handle in blue, the links where they belong.
    QMap<QString, QTextCharFormat> formats;
    // Keyed by trimmed fragment text, so a later fragment with the same text overwrites an earlier
    // one. A missing key yields a default format, which fails the checks below.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it)
            formats[it.fragment().text().trimmed()] = it.fragment().charFormat();
    }
    QVERIFY(formats.value(QStringLiteral("С уважением, автор этой программы")).fontItalic());
    QCOMPARE(formats.value(maker::Name).foreground().color(), QColor(0, 0x80, 0));
    QCOMPARE(formats.value(maker::Handle).foreground().color(), QColor(0, 0, 0xFF));
    QCOMPARE(formats.value(maker::Email1).anchorHref(), QStringLiteral("mailto:") + maker::Email1);
    QCOMPARE(formats.value(maker::Email2).anchorHref(), QStringLiteral("mailto:") + maker::Email2);
    QCOMPARE(formats.value(maker::Site).anchorHref(), maker::Site);

    // The site opens in a new window.
    const QRegularExpression site(
        QStringLiteral("<a [^>]*href=\"%1\"[^>]*>").arg(QRegularExpression::escape(maker::Site)));
    const QRegularExpressionMatch m = site.match(html);
    QVERIFY(m.hasMatch());
    QVERIFY(m.captured().contains(QStringLiteral("target=\"_blank\"")));
}

// The .moc include after QTEST_MAIN is needed because the Q_OBJECT test class is declared in this
// .cpp file.
QTEST_MAIN(tst_Form23Info)
#include "tst_form23info.moc"
