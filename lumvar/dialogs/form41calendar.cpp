/*
 * Runs a modal calendar for picking a date and a time of day, with wrappers taking and returning a
 * TDateTime, a Julian number or a date string. The form's fields hold all state. The step buttons
 * move the shown month, PageMouse highlights and chooses days on the drawn page, and the edit
 * field shows the choice as masked date-time text or as a Julian number, switched by the check
 * box. Every path changes the fields first and then redraws through drawPage. OK checks the masked
 * text and closes, and Form41Calendar hands the fields back.
 */
#include "lumvar/dialogs/formlayout.h"

#include "lumvar/datetime/datecodec.h"
#include "platform/os/locale.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/maskedit.h"
#include "platform/widgets/windowbuttons.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

// Object names, for handlers and tests: "Form41Calendar", "Label1" (only with
// a message), "StepButton1" … "StepButton6" (left to right), "Image",
// "CheckBox" (only with both fields), "MaskEdit", "CaptionLabel"k (k from 1),
// "OKButton".
//
// The form's fields hold the state: i1 shown year, i2 shown month, i3 chosen
// day, i4 day under the pointer, r1 chosen date (the now marker while none
// is), r2 time of day.

using namespace formlayout;

namespace {

// The client width is the 228-pixel page plus 8 on each side.
constexpr int ClientWidth = 244;
constexpr int PageWidth = 228;
constexpr int PageHeight = 244;
// The page's grid, shared by the drawing and the hit test.
constexpr int CellWidth = 32;
constexpr int CellHeight = 30;
constexpr int FieldFontSize = 16;
constexpr int MinLabelFontSize = 8;

// readField reads masked text back by fixed positions, so changing this layout means changing
// those offsets too.
const QString DateTimeMask = QStringLiteral("!99/99/9999 99:99:99;1;_");
const QString Caption = QStringLiteral("+календарь");

// One navigation button: caption, tooltip, horizontal place and width, and how many years and
// months a click moves the shown page.
struct Step
{
    const char16_t *caption;
    const char16_t *hint;
    int left;
    int width;
    int years;
    int months;
};

// Each entry moves either years or months, never both, and months move by exactly one, which the
// wrap in the click handler relies on.
const Step Steps[] = {
    {u"<< Г", u"Назад на 10 лет", 8, 36, -10, 0}, {u"< Г", u"Назад на год", 46, 30, -1, 0},
    {u"< М", u"Назад на месяц", 78, 30, 0, -1},   {u"М >", u"Вперед на месяц", 134, 30, 0, 1},
    {u"Г >", u"Вперед на год", 166, 30, 1, 0},    {u"Г >>", u"Вперед на 10 лет", 198, 36, 10, 0},
};

// Finds the dialog from any control on it; the result is null if the sender is not a widget or its
// window is not a TFormN.
TFormN *formOf(QObject *Sender)
{
    auto *w = qobject_cast<QWidget *>(Sender);
    return w ? qobject_cast<TFormN *>(w->window()) : nullptr;
}

platform::MaskEdit *fieldOf(const TFormN &form)
{
    return form.control<platform::MaskEdit>(QStringLiteral("MaskEdit"));
}

using lumvar::datetime::combine;
using lumvar::datetime::encodeDate;
using lumvar::datetime::resolveNow;

// Milliseconds are fixed at 0.
bool encodeTime(qint64 hour, qint64 minute, qint64 second, TDateTime &time)
{
    return lumvar::datetime::encodeTime(hour, minute, second, 0, time);
}

// The date, its calendar parts and the time of day of a value.
void split(TDateTime dt, quint16 &year, quint16 &month, quint16 &day, TDateTime &time)
{
    const lumvar::datetime::Parts p = lumvar::datetime::decode(dt);
    year = quint16(p.year);
    month = quint16(p.month);
    day = quint16(p.dayOfMonth);
    // The parts round to the millisecond: a time that rounded up to the next
    // midnight already counts in the day.
    const bool midnight = p.hour == 0 && p.minute == 0 && p.second == 0 && p.msec == 0;
    // For example, 100.99999999999 decodes as day 101 at 00:00:00.000, so its time is 0 rather
    // than the near-1 fraction, which would add almost a day again when combined. fabs keeps the
    // fraction of a negative value positive.
    time = midnight ? 0 : std::fabs(dt - std::trunc(dt));
}

QString julianText(const TFormN &form)
{
    // Uses the shown year and month with the chosen day and time, not r1.
    return platform::formatGeneral(
        NDateTime().DateTimeToJD(quint16(form.i1), quint16(form.i2), quint16(form.i3), form.r2));
}

// "dd.mm.yyyy hh:nn:ss" of the chosen date and the time; zeros while no date is chosen.
QString dateTimeText(const TFormN &form)
{
    const NDateTime d;
    const QString date = form.r1 == NDateTime::NowMarker ? QStringLiteral("00.00.0000") : d.Date(form.r1);
    return date + u' ' + d.Time(form.r2);
}

void drawPage(TFormN &form, int move)
{
    auto *page = form.control<platform::Image>(QStringLiteral("Image"));
    // There is nothing to draw before the page exists.
    if (!page)
        return;
    const NCanvas c;
    c.Clear(page, 0xFFFFFF);
    // move is the day to highlight, clamped to a byte; 0 highlights none.
    c.CalendarReg(page->canvas(), 0, 0, CellWidth, CellHeight, 10, form.i1, form.i2, 14,
                  {0xFFFFFF, 0x00FFFF, 0xFFFFFF, 0x00FF00}, {0x000000, 0x0000FF}, false, true, Horz, form.r1, QString(),
                  quint8(std::clamp(move, 0, 255)), 0);
}

// The day of the shown month at a pixel of the page: 0 off the week rows or
// past the month's end, 0 or less before its 1st.
int dayAt(const TFormN &form, int X, int Y)
{
    // There are seven day columns, and only rows 2 to 7, the six week rows, hold days.
    const int column = (X - 1) / CellWidth;
    const int row = (Y - 1) / CellHeight;
    if (column < 0 || column > 6 || row < 2 || row > 7)
        return 0;
    TDateTime first = 0;
    if (!encodeDate(form.i1, form.i2, 1, first))
        return 0;
    const NDateTime d;
    const int w = d.DayOfTheWeek(first);
    // For example, if the 1st falls on weekday 3, row 2 column 2 gives 0*7 + 2 - 3 + 2 = 1, and
    // row 2 column 0 gives -1.
    const int day = (row - 2) * 7 + column - w + 2;
    TDateTime dummy = 0;
    // Days up to 28 exist in every month, so only larger days are checked; day 31 in a 30-day
    // month returns 0.
    if (day > 28 && !encodeDate(form.i1, form.i2, day, dummy))
        return 0;
    return day;
}

// What the field holds, read as the dialog reads it.
struct Read
{
    // These are the parts as read, kept even when they do not form a date.
    quint16 year = 0, month = 0, day = 0;
    bool dateValid = false;
    bool timeValid = false;
    TDateTime date = NDateTime::NowMarker;
    TDateTime time = 0;
};

Read readField(const platform::MaskEdit &field)
{
    const NNumber n;
    Read r;
    qint64 year = 0, month = 0, day = 0;
    // A mask means the date-time mode; without one the text is read as a Julian number.
    if (!field.editMask().isEmpty()) {
        // By position: the value drops leading blanks, the shown text keeps them.
        const QString s = field.editText();
        day = n.StrToInt(s.mid(0, 2));
        month = n.StrToInt(s.mid(3, 2));
        year = n.StrToInt(s.mid(6, 4));
        r.timeValid = encodeTime(n.StrToInt(s.mid(11, 2)), n.StrToInt(s.mid(14, 2)), n.StrToInt(s.mid(17, 2)), r.time);
    } else {
        quint16 y = 0, m = 0, d = 0;
        // A Julian number always yields a time, so only its date is checked below.
        NDateTime().JDToDateTime(n.StrToFloat(field.text()), y, m, d, r.time);
        year = y;
        month = m;
        day = d;
        r.timeValid = true;
    }
    r.year = quint16(year);
    r.month = quint16(month);
    r.day = quint16(day);
    // Parts that form no date, such as day 30 of month 2, fail here and leave date as NowMarker.
    r.dateValid = encodeDate(year, month, day, r.date);
    if (!r.dateValid)
        r.date = NDateTime::NowMarker;
    return r;
}

// Typing moves the page; what does not read is not taken over.
void fieldChange(QObject *Sender)
{
    TFormN *form = formOf(Sender);
    const auto *field = form ? fieldOf(*form) : nullptr;
    if (!field)
        return;
    const Read r = readField(*field);
    // Time and date are taken separately: a valid date with a half-typed time keeps the old r2,
    // and the reverse also holds.
    if (r.timeValid)
        form->r2 = r.time;
    if (r.dateValid) {
        form->i1 = r.year;
        form->i2 = r.month;
        form->i3 = r.day;
        form->r1 = r.date;
    }
    // Redraws even when nothing was read, which also clears the pointer highlight.
    drawPage(*form, 0);
}

void julianClick(QObject *Sender)
{
    TFormN *form = formOf(Sender);
    auto *box = qobject_cast<QCheckBox *>(Sender);
    auto *field = form ? fieldOf(*form) : nullptr;
    if (!box || !field)
        return;
    {
        // The old text does not fit the new mode; only the new one is read.
        const QSignalBlocker block(field);
        field->setEditMask(box->isChecked() ? QString() : DateTimeMask);
    }
    // With signals on again, setting the text runs fieldChange, which reads it in the new mode.
    field->setText(box->isChecked() ? julianText(*form) : dateTimeText(*form));
}

void okClick(const TLumvar *lumvar, QObject *Sender)
{
    TFormN *form = formOf(Sender);
    if (!form)
        return;
    const auto *field = fieldOf(*form);
    // A hidden field, shown in neither mode, leaves the state as the page clicks set it.
    if (field && !field->isHidden()) {
        const Read r = readField(*field);
        // Only masked text is checked; a Julian number is taken as read, with its date as
        // NowMarker if it forms none.
        if (!field->editMask().isEmpty()) {
            if (!r.dateValid) {
                // The dialog stays open so the text can be corrected.
                lumvar->Form01MessageError(Caption, QStringLiteral("Неправильно записана дата!"), QString());
                return;
            }
            if (!r.timeValid) {
                lumvar->Form01MessageError(Caption, QStringLiteral("Неправильно записано время!"), QString());
                return;
            }
        }
        // A page click is already written into the field, so copying the field keeps text and page
        // in step.
        form->i1 = r.year;
        form->i2 = r.month;
        form->i3 = r.day;
        form->r1 = r.date;
        form->r2 = r.time;
    }
    // Closes the modal loop; Form41Calendar then reads the fields.
    form->done(ResultOk);
}

// The page's pointer: moving highlights the day under it, releasing any
// button chooses it.
class PageMouse : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove) {
            mouseMove(watched, static_cast<QMouseEvent *>(event)->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            mouseUp(watched, static_cast<QMouseEvent *>(event)->position().toPoint());
            // The release is consumed, so the page widget does not handle it as well.
            event->accept();
            return true;
        }
        // Moves also pass on to the page.
        return QObject::eventFilter(watched, event);
    }

private:
    static void mouseMove(QObject *Sender, QPoint at)
    {
        TFormN *form = formOf(Sender);
        if (!form)
            return;
        // i4 holds the day under the pointer, 0 or less off the days.
        form->i4 = dayAt(*form, at.x(), at.y());
        // Off the days the last highlight stays until the next redraw.
        if (form->i4 > 0)
            drawPage(*form, form->i4);
    }

    static void mouseUp(QObject *Sender, QPoint at)
    {
        TFormN *form = formOf(Sender);
        if (!form)
            return;
        // i3 takes the pointed value even off the days; only a day that encodes goes on into r1,
        // the page and the field.
        form->i3 = dayAt(*form, at.x(), at.y());
        TDateTime date = 0;
        if (!encodeDate(form->i1, form->i2, form->i3, date))
            return;
        form->r1 = date;
        drawPage(*form, 0);
        auto *field = fieldOf(*form);
        if (!field || field->isHidden())
            return;
        // Masked mode gets "dd.mm.yyyy " plus the kept time. The text change then runs
        // fieldChange, which reads it back into the same fields.
        if (!field->editMask().isEmpty())
            field->setText(QString::asprintf("%.2d.%.2d.%.4d ", form->i3, form->i2, form->i1)
                           + NDateTime().Time(form->r2));
        else
            field->setText(julianText(*form));
    }
};

} // namespace

void TLumvar::Form41Calendar(const QString &SMS, quint16 &Year, quint16 &Month, quint16 &Day, TDateTime &Time,
                             bool DateTimeVis, bool JDVis, const QStringList &LabelCaption,
                             const QList<TColor> &LabelFontColor, const QList<int> &LabelFontSize) const
{
    TFormN form;
    form.setObjectName(QStringLiteral("Form41Calendar"));
    // A title bar to move it by, without buttons: the dialog ends by "OK" alone.
    platform::titleBarWithoutButtons(&form);
    form.setWindowTitle(QStringLiteral("Выберите дату!"));

    TDateTime start = 0;
    // An input that forms no date starts with nothing chosen, while the page still shows Year and
    // Month.
    form.r1 = encodeDate(Year, Month, Day, start) ? start : NDateTime::NowMarker;
    form.i1 = Year;
    form.i2 = Month;
    form.i3 = Day;
    // There is no day under the pointer yet.
    form.i4 = 0;
    form.r2 = Time;

    int y = 8;
    // The message, if any, pushes every control below it down.
    if (!SMS.isEmpty()) {
        const QLabel *label = messageLabel(form, SMS, PageWidth);
        y = label->y() + label->height() + 8;
    }

    int k = 0;
    for (const Step &step : Steps) {
        auto *b = new QPushButton(QString::fromUtf16(step.caption), &form);
        b->setObjectName(QStringLiteral("StepButton%1").arg(++k));
        b->setToolTip(QString::fromUtf16(step.hint));
        b->setAutoDefault(false);
        b->setGeometry(step.left, y, step.width, ButtonHeight);
        QObject::connect(b, &QPushButton::clicked, b, [b, step] {
            TFormN *f = formOf(b);
            if (!f)
                return;
            f->i1 += step.years;
            f->i2 += step.months;
            // Months move by one, so one wrap is enough: month 1 stepped back gives 0, read as
            // month 12 of the year before. Year steps leave the month as it is.
            if (f->i2 < 1 && step.months < 0) {
                f->i2 = 12;
                --f->i1;
            } else if (f->i2 > 12 && step.months > 0) {
                f->i2 = 1;
                ++f->i1;
            }
            drawPage(*f, 0);
        });
    }

    auto *page = new platform::Image(&form);
    page->setObjectName(QStringLiteral("Image"));
    // The page starts 40 below the step buttons' top.
    page->setGeometry(8, y + 40, PageWidth, PageHeight);
    // Mouse tracking delivers moves without a pressed button, which the highlight needs.
    page->setMouseTracking(true);
    // The filter is parented to the page and is destroyed with it.
    page->installEventFilter(new PageMouse(page));
    drawPage(form, 0);
    y = page->y() + page->height() + 8;

    // The check box appears only when both modes are allowed.
    if (DateTimeVis && JDVis) {
        auto *box = new QCheckBox(QStringLiteral("Юлианская дата"), &form);
        box->setObjectName(QStringLiteral("CheckBox"));
        QFont f = box->font();
        f.setPointSize(FieldFontSize);
        box->setFont(f);
        box->setGeometry(8, y, PageWidth, 24);
        QObject::connect(box, &QCheckBox::clicked, box, [box] { julianClick(box); });
        y = box->y() + box->height() + 8;
    }

    auto *field = new platform::MaskEdit(&form);
    field->setObjectName(QStringLiteral("MaskEdit"));
    QFont f = field->font();
    f.setPointSize(FieldFontSize);
    field->setFont(f);
    field->setGeometry(8, y, PageWidth, 32);
    // The starting mode is masked text when DateTimeVis is set; otherwise it is the Julian number
    // of the inputs.
    if (DateTimeVis) {
        field->setEditMask(DateTimeMask);
        field->setText(dateTimeText(form));
    } else {
        field->setText(platform::formatGeneral(DT->DateTimeToJD(Year, Month, Day, Time)));
    }
    // Connected after the first text, so filling the field does not read it back.
    QObject::connect(field, &QLineEdit::textChanged, field, [field] { fieldChange(field); });
    // With neither mode the field is hidden, and okClick then skips it.
    if (DateTimeVis || JDVis)
        y = field->y() + field->height() + 8;
    else
        field->hide();

    for (qsizetype i = 0; i < LabelCaption.size(); ++i) {
        auto *label = new QLabel(&form);
        label->setObjectName(QStringLiteral("CaptionLabel%1").arg(i + 1));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont lf = label->font();
        const int size = LabelFontSize.value(i, 0);
        // Sizes below 8 become 8, and so do missing ones.
        lf.setPointSize(size > 7 ? size : MinLabelFontSize);
        label->setFont(lf);
        QPalette pal = label->palette();
        // A missing colour is black.
        pal.setColor(QPalette::WindowText, platform::toQColor(LabelFontColor.value(i, 0x000000)));
        label->setPalette(pal);
        label->setText(LabelCaption.at(i));
        // The height fits the wrapped text at the page's width.
        label->setGeometry(8, y, PageWidth, label->heightForWidth(PageWidth));
        y = label->y() + label->height() + 2;
        if (i == LabelCaption.size() - 1)
            y += 6;
    }

    // The arithmetic centres the button between the client and the window
    // width, as the frame is known before the window is shown.
    const QMargins frame = platform::frameMargins(&form);
    const int windowWidth = ClientWidth + frame.left() + frame.right();
    QPushButton *ok = button(form, QStringLiteral("OK"), QStringLiteral("OKButton"),
                             ((ClientWidth + windowWidth) / 2 - ButtonWidth) / 2, y);
    ok->setAutoDefault(false);
    const TLumvar *lumvar = this;
    QObject::connect(ok, &QPushButton::clicked, ok, [lumvar, ok] { okClick(lumvar, ok); });
    // The client height ends 8 below OK.
    form.setClientSize(ClientWidth, ok->y() + ok->height() + 8);

    form.showModal();
    // The form's fields go back to the caller without checking the modal result.
    Year = quint16(form.i1);
    Month = quint16(form.i2);
    Day = quint16(form.i3);
    Time = form.r2;
}

TDateTime TLumvar::Form41CalendarDT(const QString &SMS, TDateTime DateTime, bool DateTimeVis,
                                    const QStringList &LabelCaption, const QList<TColor> &LabelFontColor,
                                    const QList<int> &LabelFontSize) const
{
    const TDateTime start = resolveNow(DateTime);
    quint16 year = 0, month = 0, day = 0;
    TDateTime time = 0;
    split(start, year, month, day, time);
    // Julian mode is off here; DateTimeVis only decides whether the masked field is shown.
    Form41Calendar(SMS, year, month, day, time, DateTimeVis, false, LabelCaption, LabelFontColor, LabelFontSize);
    TDateTime date = 0;
    // If the dialog hands back parts that form no date, the starting value is returned unchanged.
    if (!encodeDate(year, month, day, date))
        return start;
    return combine(date, time);
}

TDateTime TLumvar::Form41CalendarDT(const QString &SMS, TDateTime DateTime, bool DateTimeVis) const
{
    return Form41CalendarDT(SMS, DateTime, DateTimeVis, QStringList(), QList<TColor>(), QList<int>());
}

double TLumvar::Form41CalendarJD(const QString &SMS, double JD, const QStringList &LabelCaption,
                                 const QList<TColor> &LabelFontColor, const QList<int> &LabelFontSize) const
{
    quint16 year = 0, month = 0, day = 0;
    TDateTime time = 0;
    // This is a round trip: the Julian number becomes parts, both modes are offered, and the parts
    // become a Julian number again.
    DT->JDToDateTime(JD, year, month, day, time);
    Form41Calendar(SMS, year, month, day, time, true, true, LabelCaption, LabelFontColor, LabelFontSize);
    return DT->DateTimeToJD(year, month, day, time);
}

double TLumvar::Form41CalendarJD(const QString &SMS, double JD) const
{
    return Form41CalendarJD(SMS, JD, QStringList(), QList<TColor>(), QList<int>());
}

QString TLumvar::Form41CalendarS(const QString &SMS, const QString &DateTime, bool DateTimeVis,
                                 const QStringList &LabelCaption, const QList<TColor> &LabelFontColor,
                                 const QList<int> &LabelFontSize) const
{
    TDateTime dt = 0;
    // An empty string starts from the date text of NDateTime::NowMarker; the parsed value goes
    // into dt.
    DT->TestDateTime(DateTime.isEmpty() ? DT->Date(NDateTime::NowMarker) : DateTime, dt);
    // With TimeWrite false, the answer holds the date only.
    return Form41CalendarS(SMS, dt, DateTimeVis, LabelCaption, LabelFontColor, LabelFontSize, false);
}

QString TLumvar::Form41CalendarS(const QString &SMS, const QString &DateTime, bool DateTimeVis) const
{
    return Form41CalendarS(SMS, DateTime, DateTimeVis, QStringList(), QList<TColor>(), QList<int>());
}

QString TLumvar::Form41CalendarS(const QString &SMS, TDateTime DateTime, bool DateTimeVis) const
{
    return Form41CalendarS(SMS, DateTime, DateTimeVis, QStringList(), QList<TColor>(), QList<int>(), false);
}

QString TLumvar::Form41CalendarS(const QString &SMS, TDateTime DateTime, bool DateTimeVis,
                                 const QStringList &LabelCaption, const QList<TColor> &LabelFontColor,
                                 const QList<int> &LabelFontSize, bool TimeWrite) const
{
    const TDateTime dt =
        Form41CalendarDT(SMS, resolveNow(DateTime), DateTimeVis, LabelCaption, LabelFontColor, LabelFontSize);
    // Returns the date, with the time appended when TimeWrite is set.
    QString s = DT->Date(dt);
    if (TimeWrite)
        s += u' ' + DT->Time(dt);
    return s;
}
