/*
 * Tests the modal date-picker dialog behind the Form41Calendar family of calls by driving it while
 * it runs. Each test builds a ModalDriver through driveWith with an action that inspects or
 * operates the dialog. It then makes the blocking call and checks the values that come back once
 * the action, or a final click on "OK", closes the dialog. The helpers find widgets by object name
 * and map the page's 32 x 30 cell grid to pixel points. A shared fixture is created once before
 * all tests and dropped after them.
 */
#include "modaldriver.h"
#include "testsupport.h"

#include "lumvar/dialogs/tformn.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/maskedit.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

// The caption every dialog opened here must carry; geometry compares the window title against it.
const QString Title = QStringLiteral("Выберите дату!");

// qobject_cast yields null when the dialog is not a TFormN, so the state checks below assume the
// driven window is that form.
TFormN *formOf(QWidget *w)
{
    return qobject_cast<TFormN *>(w);
}

// Looked up by object name; Qt's findChild returns null when no child matches, and clickAt and
// cellColour use the result unchecked.
platform::Image *pageOf(QWidget *w)
{
    return w->findChild<platform::Image *>(QStringLiteral("Image"));
}

// The date field; geometry expects it to exist even when it is hidden.
platform::MaskEdit *fieldOf(QWidget *w)
{
    return w->findChild<platform::MaskEdit *>(QStringLiteral("MaskEdit"));
}

// Null when the dialog has no Julian check box, which geometry expects unless both field flags are
// set.
QCheckBox *julianOf(QWidget *w)
{
    return w->findChild<QCheckBox *>(QStringLiteral("CheckBox"));
}

QPushButton *buttonOf(QWidget *w, const QString &name)
{
    return w->findChild<QPushButton *>(name);
}

QPushButton *okOf(QWidget *w)
{
    return buttonOf(w, QStringLiteral("OKButton"));
}

// The centre of a cell of the page's 32 x 30 grid.
QPoint cell(int column, int row)
{
    // Column and row are zero-based; for example cell(2, 3) is (80, 105), the middle of the third
    // column in the fourth grid row.
    return QPoint(column * 32 + 16, row * 30 + 15);
}

// Over the page, then a button let go there.
void clickAt(QWidget *w, QPoint at)
{
    platform::Image *page = pageOf(w);
    // The move comes first so the page sees the pointer over the cell before the release; no press
    // is sent, so the page must act on the release alone.
    QTest::mouseMove(page, at);
    QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, at);
}

// The colour inside a cell, clear of its number.
platform::Color cellColour(QWidget *w, int column, int row)
{
    // The +4 offset samples near the cell's top-left corner; for example cell (1, 3) is read at
    // pixel (36, 94), away from the digits drawn in the middle.
    return platform::fromQColor(pageOf(w)->picture()->image().pixel(column * 32 + 4, row * 30 + 4));
}

// Replaces the field's text the way a user does: select all, delete, type.
void typeInto(platform::MaskEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    // Select-all plus Delete empties the field; under the date mask this leaves the blank
    // placeholders rather than an empty string.
    QTest::keyClick(e, Qt::Key_Delete);
    e->setCursorPosition(0);
    // Key_unknown with text makes the field insert the character itself, and each keystroke
    // reaches the field's change handling. That is why typingMovesPage sees values read from
    // half-typed text.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The message dialogs that "OK" opens, answered with their own "OK".
struct Messages
{
    // Filled in arrival order, so one refused "OK" should leave exactly one entry in each list.
    QStringList captions, texts;
};

void answerMessages(Messages &seen, QWidget *dialog)
{
    // The message box runs its own modal loop inside the "OK" click, so only a timer can answer
    // it; a 5 ms poll keeps that loop short.
    auto *timer = new QTimer(dialog);
    timer->setInterval(5);
    // The lambda holds seen by reference, so seen must outlive the dialog. Using the dialog as the
    // connection's context ends the polling when the dialog is destroyed.
    QObject::connect(timer, &QTimer::timeout, dialog, [&seen] {
        QWidget *w = QApplication::activeModalWidget();
        // Other modal windows, including the calendar itself, are skipped by object name.
        if (!w || w->objectName() != QLatin1String("Form01Message"))
            return;
        seen.captions << w->windowTitle();
        if (auto *label = w->findChild<QLabel *>(QStringLiteral("Label1")))
            seen.texts << label->text();
        if (auto *b = w->findChild<QPushButton *>(QStringLiteral("Button1")))
            b->click();
    });
    timer->start();
}

// The action runs first. If the dialog is still shown afterwards, "OK" is clicked so the blocking
// call returns; an action that closes the dialog itself, as with done(1), skips that click.
std::unique_ptr<ModalDriver> driveWith(std::function<void(QWidget *)> act)
{
    return std::make_unique<ModalDriver>([act](QWidget *w) {
        act(w);
        if (w->isVisible())
            okOf(w)->click();
    });
}

// The current local date and time as a TDateTime.
TDateTime nowValue()
{
    const QDateTime t = QDateTime::currentDateTime();
    // Days since 30 December 1899 plus the fraction of the day; noon on the 1st of a month adds
    // 43200000 / 86400000 = 0.5 to that day's count.
    return double(QDate(1899, 12, 30).daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

TDateTime dateValue(int y, int m, int d, double time = 0)
{
    // The same day count with an optional day fraction; dateValue(2024, 3, 5, 0.75) is 18:00 on 5
    // March 2024, which the field shows as "05.03.2024 18:00:00".
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))) + time;
}

// One hour as a day fraction; 6 * Hour is 0.25, the 06:00:00 the field shows.
constexpr double Hour = 1.0 / 24;

} // namespace

// Each slot with a _data partner runs once per row added there, fetching the row's columns with
// QFETCH.
class tst_Form41Calendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void geometry_data();
    void geometry();
    void page();
    void hitTest_data();
    void hitTest();
    void stepping_data();
    void stepping();
    void clickFillsField_data();
    void clickFillsField();
    void typingMovesPage_data();
    void typingMovesPage();
    void julianSwitch();
    void strictOk_data();
    void strictOk();
    void wrappers();
    void nowMarker();

private:
    // Lives from initTestCase to cleanupTestCase, so every test shares one fixture.
    std::unique_ptr<LumvarFixture> fx;
};

void tst_Form41Calendar::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
}

void tst_Form41Calendar::cleanupTestCase()
{
    fx.reset();
}

void tst_Form41Calendar::geometry_data()
{
    QTest::addColumn<QString>("sms");
    QTest::addColumn<bool>("dateTimeVis");
    QTest::addColumn<bool>("jdVis");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<TColor>>("colours");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QList<int>>("shownSizes");

    const QStringList two{QStringLiteral("Первая строка"), QStringLiteral("Вторая строка подписи, которая длиннее "
                                                                          "ширины страницы и переносится")};
    // No message, no visible field and no captions: the smallest layout.
    QTest::newRow("bare") << QString() << false << false << QStringList() << QList<TColor>() << QList<int>()
                          << QList<int>();
    QTest::newRow("message, date and time") << QStringLiteral("Дата поверки прибора") << true << false << QStringList()
                                            << QList<TColor>() << QList<int>() << QList<int>();
    QTest::newRow("Julian date alone") << QString() << false << true << QStringList() << QList<TColor>() << QList<int>()
                                       << QList<int>();
    QTest::newRow("both, with captions") << QStringLiteral("Сообщение") << true << true << two
                                         << QList<TColor>{0x0000FF, 0x00FF00} << QList<int>{12, 9} << QList<int>{12, 9};
    // One size below 8 and one missing both show as 8, and the missing second colour is read as 0
    // through colours.value(i, 0).
    QTest::newRow("sizes below 8 and missing are 8, colour missing is black")
        << QString() << false << false << two << QList<TColor>{0xFF0000} << QList<int>{5} << QList<int>{8, 8};
}

void tst_Form41Calendar::geometry()
{
    QFETCH(QString, sms);
    QFETCH(bool, dateTimeVis);
    QFETCH(bool, jdVis);
    QFETCH(QStringList, captions);
    QFETCH(QList<TColor>, colours);
    QFETCH(QList<int>, sizes);
    QFETCH(QList<int>, shownSizes);

    auto driver = driveWith([&](QWidget *w) {
        QCOMPARE(w->windowTitle(), Title);
        QVERIFY2(!(w->windowFlags() & Qt::WindowCloseButtonHint), "no close box");
        QVERIFY(!(w->windowFlags() & Qt::WindowSystemMenuHint));
        // Escape is sent while the driver's action runs; the dialog must still be visible
        // afterwards.
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY2(w->isVisible(), "Esc does not close the dialog");

        // y tracks the next free top edge, so each check also proves the vertical order and the 8
        // px gaps.
        int y = 8;
        auto *label = w->findChild<QLabel *>(QStringLiteral("Label1"));
        QCOMPARE(label != nullptr, !sms.isEmpty());
        if (label) {
            QCOMPARE(label->text(), sms);
            QCOMPARE(label->pos(), QPoint(8, 8));
            QVERIFY(label->width() <= 228);
            // bottom() is inclusive, so +1 gives the first row below the label and +8 adds the
            // gap.
            y = label->geometry().bottom() + 1 + 8;
        }

        struct Step
        {
            QString caption, hint;
            int left, width;
        };
        // The six step buttons share one 25 px high row; the lefts leave a gap between 106 and 134
        // where no button sits.
        const QList<Step> steps{{"<< Г", "Назад на 10 лет", 8, 36}, {"< Г", "Назад на год", 46, 30},
                                {"< М", "Назад на месяц", 78, 30},  {"М >", "Вперед на месяц", 134, 30},
                                {"Г >", "Вперед на год", 166, 30},  {"Г >>", "Вперед на 10 лет", 198, 36}};
        for (int k = 0; k < steps.size(); ++k) {
            QPushButton *b = buttonOf(w, QStringLiteral("StepButton%1").arg(k + 1));
            QVERIFY(b);
            QCOMPARE(b->text(), steps[k].caption);
            QCOMPARE(b->toolTip(), steps[k].hint);
            QCOMPARE(b->geometry(), QRect(steps[k].left, y, steps[k].width, 25));
        }

        platform::Image *page = pageOf(w);
        QVERIFY(page);
        // The page starts 40 px below the button row; its 228 px width plus the 8 px margins on
        // both sides gives the 244 px window width checked at the end.
        QCOMPARE(page->geometry(), QRect(8, y + 40, 228, 244));
        QVERIFY(page->hasMouseTracking());
        y = page->geometry().bottom() + 1 + 8;

        QCheckBox *box = julianOf(w);
        // The check box exists only when both the date-and-time and Julian modes are asked for.
        QCOMPARE(box != nullptr, dateTimeVis && jdVis);
        if (box) {
            QCOMPARE(box->text(), QStringLiteral("Юлианская дата"));
            QCOMPARE(box->geometry(), QRect(8, y, 228, 24));
            QCOMPARE(box->font().pointSize(), 16);
            QVERIFY(!box->isChecked());
            y = box->geometry().bottom() + 1 + 8;
        }

        platform::MaskEdit *field = fieldOf(w);
        QVERIFY(field);
        QCOMPARE(field->isVisible(), dateTimeVis || jdVis);
        QCOMPARE(field->font().pointSize(), 16);
        // The mask appears only in date-and-time mode; a Julian-only field takes free text.
        QCOMPARE(field->editMask(), dateTimeVis ? QStringLiteral("!99/99/9999 99:99:99;1;_") : QString());
        if (field->isVisible()) {
            QCOMPARE(field->geometry(), QRect(8, y, 228, 32));
            y = field->geometry().bottom() + 1 + 8;
        }

        for (int i = 0; i < captions.size(); ++i) {
            auto *line = w->findChild<QLabel *>(QStringLiteral("CaptionLabel%1").arg(i + 1));
            QVERIFY(line);
            QCOMPARE(line->text(), captions[i]);
            QCOMPARE(line->font().pointSize(), shownSizes[i]);
            QCOMPARE(platform::fromQColor(line->palette().color(QPalette::WindowText)), colours.value(i, 0));
            QCOMPARE(line->pos(), QPoint(8, y));
            QCOMPARE(line->width(), 228);
            QVERIFY(line->wordWrap());
            QCOMPARE(line->height(), line->heightForWidth(228));
            // Caption lines are stacked 2 px apart, tighter than the 8 px used between other
            // widgets.
            y = line->geometry().bottom() + 1 + 2;
        }
        // The 6 added here make the usual 8 px gap below the last caption line.
        if (!captions.isEmpty())
            y += 6;

        QPushButton *ok = okOf(w);
        QVERIFY(ok);
        QVERIFY(!ok->isDefault());
        QVERIFY(!ok->autoDefault());
        // Offscreen windows have no frame: the window is as wide as its client.
        QCOMPARE(ok->geometry(), QRect(((244 + 244) / 2 - 75) / 2, y, 75, 25));
        // The window ends 8 px below the "OK" button.
        QCOMPARE(w->size(), QSize(244, y + 25 + 8));
    });
    // With nothing chosen, "OK" must hand the starting year, month, day and time back unchanged.
    quint16 year = 2024, month = 3, day = 5;
    TDateTime time = 0.5;
    Lumvar->Form41Calendar(sms, year, month, day, time, dateTimeVis, jdVis, captions, colours, sizes);
    QCOMPARE(driver->fired, 1);
    QCOMPARE(driver->leftOpen, 0);
    QCOMPARE(year, quint16(2024));
    QCOMPARE(month, quint16(3));
    QCOMPARE(day, quint16(5));
    QCOMPARE(time, 0.5);
}

// The page keeps the 32 x 30 grid the hit test reads: the chosen day is lime,
// the day under the pointer yellow, and the highlight stays off the days.
void tst_Form41Calendar::page()
{
    auto driver = driveWith([](QWidget *w) {
        TFormN *form = formOf(w);
        // March 2024 starts on a Friday: the 5th is a Tuesday in the first full week.
        QCOMPARE(cellColour(w, 1, 3), platform::Color(0x00FF00));
        QCOMPARE(cellColour(w, 2, 3), platform::Color(0xFFFFFF));
        QCOMPARE(cellColour(w, 5, 3), platform::Color(0xFF66FF)); // a Saturday
        // i4 must read 6 with the pointer over this cell, and the cell must change colour.
        QTest::mouseMove(pageOf(w), cell(2, 3));
        QCOMPARE(form->i4, 6);
        QCOMPARE(cellColour(w, 2, 3), platform::Color(0x00FFFF));
        QTest::mouseMove(pageOf(w), cell(3, 0));
        QCOMPARE(form->i4, 0);
        // Moving the pointer onto the title row leaves the last hovered cell's colour as it was.
        QCOMPARE(cellColour(w, 2, 3), platform::Color(0x00FFFF));
        QCOMPARE(form->i3, 5);
    });
    // The run only hovers, so the starting date comes back.
    QCOMPARE(Lumvar->Form41CalendarDT(QString(), dateValue(2024, 3, 5), false), dateValue(2024, 3, 5));
    QCOMPARE(driver->fired, 1);
}

void tst_Form41Calendar::hitTest_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("day");

    // January 2024 and April 2024 begin on a Monday, February 2024 on a Thursday.
    QTest::newRow("first Monday cell") << 2024 << 1 << cell(0, 2) << 1;
    QTest::newRow("top-left pixel of the first week") << 2024 << 1 << QPoint(1, 61) << 1;
    // (32, 90) still lands in the first cell and (33, 61) in the second, so columns cover pixels 1
    // to 32, 33 to 64, and so on.
    QTest::newRow("last pixel of the first cell") << 2024 << 1 << QPoint(32, 90) << 1;
    QTest::newRow("next column starts at 33") << 2024 << 1 << QPoint(33, 61) << 2;
    QTest::newRow("Sunday of the first week") << 2024 << 1 << cell(6, 2) << 7;
    QTest::newRow("title row") << 2024 << 1 << cell(3, 0) << 0;
    QTest::newRow("weekday row") << 2024 << 1 << cell(3, 1) << 0;
    QTest::newRow("last week") << 2024 << 4 << cell(1, 6) << 30;
    QTest::newRow("beyond the month's end") << 2024 << 4 << cell(2, 6) << 0;
    QTest::newRow("sixth week row of a short month") << 2024 << 2 << cell(0, 7) << 0;
    QTest::newRow("before the 1st") << 2024 << 2 << cell(0, 2) << -2;
    QTest::newRow("just before the 1st") << 2024 << 2 << cell(2, 2) << 0;
    QTest::newRow("the 1st on a Thursday") << 2024 << 2 << cell(3, 2) << 1;
    QTest::newRow("leap day") << 2024 << 2 << cell(3, 6) << 29;
    // The seven columns end at x = 224, so 226 lies right of the grid.
    QTest::newRow("right of the grid") << 2024 << 1 << QPoint(226, 75) << 0;
    // Eight rows of 30 end at y = 240.
    QTest::newRow("below the grid") << 2024 << 1 << QPoint(20, 241) << 0;
}

// A click chooses what the hit test gives, a day or not.
void tst_Form41Calendar::hitTest()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QPoint, at);
    QFETCH(int, day);

    // 999 lies outside every expected value, so a click that never ran cannot pass by accident.
    int chosen = 999;
    TDateTime chosenDate = 0;
    auto driver = driveWith([&](QWidget *w) {
        clickAt(w, at);
        chosen = formOf(w)->i3;
        chosenDate = formOf(w)->r1;
    });
    quint16 y = quint16(year), m = quint16(month), d = 15;
    TDateTime time = 0;
    Lumvar->Form41Calendar(QString(), y, m, d, time, false, false, {}, {}, {});
    QCOMPARE(driver->fired, 1);
    QCOMPARE(chosen, day);
    // quint16(day) wraps −2 to 65534, the same conversion the day out-parameter gets.
    QCOMPARE(d, quint16(day));
    // A click beside the days leaves the chosen date as it was.
    QCOMPARE(chosenDate, dateValue(year, month, day > 0 ? day : 15));
}

void tst_Form41Calendar::stepping_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("shownYear");
    QTest::addColumn<int>("shownMonth");

    // The button column is the StepButton number: 1 and 6 step ten years, 2 and 5 one year, 3 and
    // 4 one month.
    QTest::newRow("<< Г") << 2024 << 5 << 1 << 2014 << 5;
    QTest::newRow("< Г") << 2024 << 5 << 2 << 2023 << 5;
    QTest::newRow("< М") << 2024 << 5 << 3 << 2024 << 4;
    QTest::newRow("< М from January") << 2024 << 1 << 3 << 2023 << 12;
    QTest::newRow("М >") << 2024 << 5 << 4 << 2024 << 6;
    QTest::newRow("М > from December") << 2023 << 12 << 4 << 2024 << 1;
    QTest::newRow("Г >") << 2024 << 5 << 5 << 2025 << 5;
    QTest::newRow("Г >>") << 2024 << 5 << 6 << 2034 << 5;
    // The year is allowed past 9999; 10005 still fits the quint16 out-parameter.
    QTest::newRow("past year 9999") << 9995 << 5 << 6 << 10005 << 5;
}

// Stepping shows another month; the chosen day and date stay, and are what
// "OK" returns.
void tst_Form41Calendar::stepping()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, button);
    QFETCH(int, shownYear);
    QFETCH(int, shownMonth);

    const TDateTime start = dateValue(year, month, 10, 0.25);
    auto driver = driveWith([&](QWidget *w) {
        TFormN *form = formOf(w);
        buttonOf(w, QStringLiteral("StepButton%1").arg(button))->click();
        QCOMPARE(form->i1, shownYear);
        QCOMPARE(form->i2, shownMonth);
        QCOMPARE(form->i3, 10);
        // The chosen date drops the starting 0.25 day fraction, while the time still comes back
        // through the out-parameter.
        QCOMPARE(form->r1, std::trunc(start));
    });
    quint16 y = quint16(year), m = quint16(month), d = 10;
    TDateTime time = 0.25;
    Lumvar->Form41Calendar(QString(), y, m, d, time, false, false, {}, {}, {});
    QCOMPARE(driver->fired, 1);
    QCOMPARE(y, quint16(shownYear));
    QCOMPARE(m, quint16(shownMonth));
    QCOMPARE(d, quint16(10));
}

void tst_Form41Calendar::clickFillsField_data()
{
    QTest::addColumn<bool>("dateTimeVis");
    QTest::addColumn<QString>("text");
    QTest::newRow("date and time") << true << "20.03.2024 18:00:00";
    // 2460390.25 is 15 days after 2460375.25 (5 March 2024, 18:00), which gives 20 March at 18:00,
    // the starting 0.75 time.
    QTest::newRow("Julian date") << false << "2460390.25";
}

// A click writes the chosen day into the field, and "OK" reads it back.
void tst_Form41Calendar::clickFillsField()
{
    QFETCH(bool, dateTimeVis);
    QFETCH(QString, text);

    auto driver = driveWith([&](QWidget *w) {
        // 20 March 2024 is the Wednesday of the fourth week row.
        clickAt(w, cell(2, 5));
        QCOMPARE(fieldOf(w)->text(), text);
        QCOMPARE(formOf(w)->i3, 20);
    });
    quint16 y = 2024, m = 3, d = 5;
    TDateTime time = 0.75;
    Lumvar->Form41Calendar(QString(), y, m, d, time, dateTimeVis, !dateTimeVis, {}, {}, {});
    QCOMPARE(driver->fired, 1);
    QCOMPARE(d, quint16(20));
    // Clicking a day changes only the date; the 0.75 time survives the field's round trip within
    // 1e-8.
    QVERIFY(std::fabs(time - 0.75) < 1e-8);
}

void tst_Form41Calendar::typingMovesPage_data()
{
    QTest::addColumn<QString>("typed"); // digits; the mask puts in the separators
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<double>("time");

    // 10:20:30 is (10 + 20/60 + 30/3600) / 24 ≈ 0.43090 of a day.
    QTest::newRow("date and time") << "15082025102030" << 2025 << 8 << 15 << (10 + 20 / 60.0 + 30 / 3600.0) * Hour;
    // 31 February never reads as a date, so the page keeps the starting 5 March 2024, but the time
    // part still reads 06:00.
    QTest::newRow("wrong date: the page stays") << "31022024060000" << 2024 << 3 << 5 << 6 * Hour;
    // The hour read "2" before it read "25".
    QTest::newRow("wrong time: the last time read stays") << "01012000250000" << 2000 << 1 << 1 << 2 * Hour;
}

// Typing moves the page while it reads; the result of the run is what stood
// in the field when it last read (the field is then fixed to pass "OK").
void tst_Form41Calendar::typingMovesPage()
{
    QFETCH(QString, typed);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(double, time);

    auto driver = driveWith([&](QWidget *w) {
        TFormN *form = formOf(w);
        typeInto(fieldOf(w), typed);
        QCOMPARE(form->i1, year);
        QCOMPARE(form->i2, month);
        QCOMPARE(form->i3, day);
        QVERIFY2(std::fabs(form->r2 - time) < 1e-8, qPrintable(QString::number(form->r2 * 24)));
        QCOMPARE(form->r1, dateValue(year, month, day));
        // done(1) closes the dialog as accepted without the "OK" check, so an unreadable text
        // cannot block the run; driveWith then sees it hidden.
        form->done(1);
    });
    // The result must equal the last values read, not a fresh parse of the text left in the field.
    const TDateTime result = Lumvar->Form41CalendarDT(QString(), dateValue(2024, 3, 5, 0.5), true);
    QCOMPARE(driver->fired, 1);
    QVERIFY(std::fabs(result - dateValue(year, month, day, time)) < 1e-8);
}

// Ticking shows the Julian date without a mask; a Julian date typed moves the
// page; unticking brings the date and time back.
void tst_Form41Calendar::julianSwitch()
{
    auto driver = driveWith([](QWidget *w) {
        TFormN *form = formOf(w);
        platform::MaskEdit *field = fieldOf(w);
        QCheckBox *box = julianOf(w);
        QVERIFY(box);
        // Julian date 2451545 opens as 01.01.2000 12:00:00.
        QCOMPARE(field->text(), QStringLiteral("01.01.2000 12:00:00"));
        box->click();
        QCOMPARE(field->editMask(), QString());
        // The whole Julian number shows without a fraction, while the 0.5 day fraction is still
        // kept in r2.
        QCOMPARE(field->text(), QStringLiteral("2451545"));
        QCOMPARE(form->i1, 2000);
        QVERIFY(std::fabs(form->r2 - 0.5) < 1e-8);

        // Typing a Julian date moves the page, so 5 March 2024 becomes the chosen lime cell at (1,
        // 3).
        typeInto(field, QStringLiteral("2460375.25"));
        QCOMPARE(form->i1, 2024);
        QCOMPARE(form->i2, 3);
        QCOMPARE(form->i3, 5);
        QVERIFY(std::fabs(form->r2 - 0.75) < 1e-8);
        QCOMPARE(cellColour(w, 1, 3), platform::Color(0x00FF00));

        box->click();
        QCOMPARE(field->editMask(), QStringLiteral("!99/99/9999 99:99:99;1;_"));
        // 0.25 past the Julian day's noon start is 18:00.
        QCOMPARE(field->text(), QStringLiteral("05.03.2024 18:00:00"));
        box->click();
        // Ticking again converts back without loss.
        QCOMPARE(field->text(), QStringLiteral("2460375.25"));
    });
    // The value returned is the Julian date typed, not the starting 2451545.0.
    const double jd = Lumvar->Form41CalendarJD(QString(), 2451545.0);
    QCOMPARE(driver->fired, 1);
    QVERIFY2(std::fabs(jd - 2460375.25) < 1e-6, qPrintable(QString::number(jd, 'f', 8)));
}

void tst_Form41Calendar::strictOk_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("31 February") << "31022024100000"
                                 << "Неправильно записана дата!";
    QTest::newRow("month 13") << "01132024100000"
                              << "Неправильно записана дата!";
    // Only day and month are typed, so the year stays blank under the mask.
    QTest::newRow("blank year") << "0103"
                                << "Неправильно записана дата!";
    QTest::newRow("hour 25") << "05032024250000"
                             << "Неправильно записано время!";
    QTest::newRow("minute 60") << "05032024106000"
                               << "Неправильно записано время!";
}

// A date or time that does not read is refused with its message and the
// dialog stays; once corrected, "OK" takes it.
void tst_Form41Calendar::strictOk()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);

    Messages seen;
    bool stayed = false;
    auto driver = driveWith([&](QWidget *w) {
        answerMessages(seen, w);
        typeInto(fieldOf(w), typed);
        // The message is answered by the timer inside this click; the dialog must still be visible
        // when the click returns.
        okOf(w)->click();
        stayed = w->isVisible();
        // The corrected text lets driveWith's own "OK" click close the dialog.
        typeInto(fieldOf(w), QStringLiteral("07042023080910"));
    });
    const TDateTime result = Lumvar->Form41CalendarDT(QString(), dateValue(2024, 3, 5), true);
    QCOMPARE(driver->fired, 1);
    QCOMPARE(driver->leftOpen, 0);
    QVERIFY(stayed);
    QCOMPARE(seen.texts, QStringList{message});
    // Both checks expect exactly one message box, with a fixed caption.
    QCOMPARE(seen.captions, QStringList{QStringLiteral("Quillomb: календарь")});
    QVERIFY(std::fabs(result - dateValue(2023, 4, 7, (8 + 9 / 60.0 + 10 / 3600.0) * Hour)) < 1e-8);
}

void tst_Form41Calendar::wrappers()
{
    const TDateTime start = dateValue(2024, 3, 5, 0.75);
    // Nothing done: the starting value comes back in every form.
    {
        auto driver = driveWith([](QWidget *) {});
        // The action does nothing, so each call returns its starting value in that call's own
        // format.
        QCOMPARE(Lumvar->Form41CalendarDT(QString(), start, false), start);
    }
    {
        auto driver = driveWith([](QWidget *) {});
        QCOMPARE(Lumvar->Form41CalendarS(QString(), start, true, {}, {}, {}, true),
                 QStringLiteral("05.03.2024 18:00:00"));
    }
    {
        auto driver = driveWith([](QWidget *) {});
        QCOMPARE(Lumvar->Form41CalendarS(QString(), start, false), QStringLiteral("05.03.2024"));
    }
    {
        auto driver = driveWith([](QWidget *) {});
        // Given a date-and-time text, this call returns only the date part.
        QCOMPARE(Lumvar->Form41CalendarS(QString(), QStringLiteral("05.03.2024 18:00:00"), true),
                 QStringLiteral("05.03.2024"));
    }
    {
        auto driver = driveWith([](QWidget *) {});
        const double jd = Lumvar->Form41CalendarJD(QString(), 2460375.25);
        QVERIFY(std::fabs(jd - 2460375.25) < 1e-6);
    }
    // An unreadable text opens at 30.12.1899.
    {
        QList<int> shown;
        auto driver = driveWith([&](QWidget *w) { shown = {formOf(w)->i1, formOf(w)->i2, formOf(w)->i3}; });
        // A text that does not parse starts at day 0 of TDateTime, 30.12.1899.
        QCOMPARE(Lumvar->Form41CalendarS(QString(), QStringLiteral("вчера"), false), QStringLiteral("30.12.1899"));
        QCOMPARE(shown, QList<int>({1899, 12, 30}));
    }
    // With the field hidden a click beside the days leaves a day that names
    // none, and the starting value comes back.
    {
        quint16 day = 0;
        auto driver = driveWith([&](QWidget *w) {
            clickAt(w, cell(0, 2)); // before the 1st of March 2024
            day = quint16(formOf(w)->i3);
        });
        QCOMPARE(Lumvar->Form41CalendarDT(QString(), start, false), start);
        // i3 may be negative here, and the quint16 conversion wraps it above 31, so this covers
        // both 0 and the before-the-1st case.
        QVERIFY(day == 0 || day > 31);
    }
    // A chosen day keeps the time.
    {
        auto driver = driveWith([](QWidget *w) { clickAt(w, cell(2, 5)); });
        QCOMPARE(Lumvar->Form41CalendarDT(QString(), start, false), dateValue(2024, 3, 20, 0.75));
    }
    // An invalid starting date opens at its month with no day chosen.
    {
        auto driver = driveWith([](QWidget *w) {
            TFormN *form = formOf(w);
            // 30 February 2024 is invalid, so the form starts from NowMarker and shows February
            // with no day chosen.
            QCOMPARE(form->r1, NDateTime::NowMarker);
            QCOMPARE(form->i2, 2);
            // The date part shows zeros while the 0.25 starting time shows as 06:00:00.
            QCOMPARE(fieldOf(w)->text(), QStringLiteral("00.00.0000 06:00:00"));
            for (int column = 0; column < 7; ++column)
                for (int row = 2; row < 8; ++row)
                    QVERIFY(cellColour(w, column, row) != platform::Color(0x00FF00));
            // Cell (3, 2) is Thursday 1 February, so the day out-parameter becomes 1.
            clickAt(w, cell(3, 2));
        });
        quint16 y = 2024, m = 2, d = 30;
        TDateTime time = 0.25;
        Lumvar->Form41Calendar(QString(), y, m, d, time, true, false, {}, {}, {});
        QCOMPARE(d, quint16(1));
    }
}

// The now marker and the empty text stand for the moment of the call.
void tst_Form41Calendar::nowMarker()
{
    // Taken before the calls, so a run that crosses midnight can fail.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    {
        auto driver = driveWith([](QWidget *) {});
        QCOMPARE(Lumvar->Form41CalendarS(QString(), QString(), true), today);
    }
    {
        auto driver = driveWith([](QWidget *) {});
        QCOMPARE(Lumvar->Form41CalendarS(QString(), NDateTime::NowMarker, false), today);
    }
    // Hidden field: the time of the call to the millisecond.
    {
        int shownDay = 0;
        auto driver = driveWith([&](QWidget *w) { shownDay = formOf(w)->i3; });
        const TDateTime before = nowValue();
        // With the field hidden, the result keeps the milliseconds of the call, so it must fall
        // between the two readings.
        const TDateTime result = Lumvar->Form41CalendarDT(QString(), NDateTime::NowMarker, false);
        const TDateTime after = nowValue();
        QCOMPARE(shownDay, QDate::currentDate().day());
        // The 1e-9 slack absorbs rounding between this helper and the form's own conversion.
        QVERIFY2(result >= before - 1e-9 && result <= after + 1e-9, qPrintable(QString::number(result, 'f', 9)));
    }
    // The field shows whole seconds, and "OK" reads them back.
    {
        auto driver = driveWith([](QWidget *) {});
        const TDateTime before = nowValue();
        const TDateTime result = Lumvar->Form41CalendarDT(QString(), NDateTime::NowMarker, true);
        const TDateTime after = nowValue();
        // The field shows whole seconds, so the result may fall up to one second, 1/86400 of a
        // day, before the first reading.
        QVERIFY(result >= before - 1.0 / 86400 - 1e-9 && result <= after + 1e-9);
    }
}

QTEST_MAIN(tst_Form41Calendar)
#include "tst_form41calendar.moc"
