/*
 * Shows a modal "about" window for the program: a bold maroon title, an optional note, version and
 * date rows, fixed contact and author rows, and a column of buttons at the bottom right. Rows lays
 * the labels out top to bottom and tracks the width they need. Once the height is final, any label
 * that reaches into the button column's height pushes the window wider, and the buttons are then
 * placed from the final width and height. "Фото" opens the author photo window, and "QR-код"
 * appears only when a QR handler is given.
 */
#include "lumvar/dialogs/formlayout.h"
#include "lumvar/dialogs/maker.h"
#include "platform/os/apptitle.h"
#include "platform/widgets/windowbuttons.h"

#include <QPushButton>

// Object names, for handlers and tests: "Form23ProgramInfo", "AppTitle",
// "Coordinates"; each row's value label "Primechanie", "Version",
// "DataSozd", "DataIzm", "EMail", "Site", "Author" with its caption label
// named the same with "Caption" added; "OKButton", "FotoButton", "QRButton".

using namespace formlayout;

namespace {

const QColor Maroon(0x80, 0x00, 0x00);
const QColor Blue(0x00, 0x00, 0xFF);

// The offsets are the left edges of the value column in the version, contact and author groups.
constexpr int TitlePointSize = 14;
constexpr int VersionOffset = 100;
constexpr int ContactOffset = 45;
constexpr int AuthorOffset = 136;

// The label is sized to its text at once, so callers can read its width and height for the layout.
QLabel *plainLabel(TFormN &form, const QString &text, const QString &name, int x, int y)
{
    auto *label = new QLabel(text, &form);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->adjustSize();
    label->move(x, y);
    return label;
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

// The window's rows grow downwards from y and widen it to W.
struct Rows
{
    TFormN &form;
    // W is the client width needed so far: the rightmost value edge plus an 8-pixel margin.
    int W = 0;
    // y is the top of the next row; each row adds its value's height plus 4.
    int y = 0;

    // A caption at the left edge and its value in blue at `left`.
    void add(int left, const QString &caption, const QString &value, const QString &name)
    {
        // Without a caption only the value is placed; the note row uses this with left 8.
        if (!caption.isEmpty())
            plainLabel(form, caption, name + QStringLiteral("Caption"), 8, y);
        QLabel *v = plainLabel(form, value, name, left, y);
        setTextColor(v, Blue);
        // Only the value's right edge widens W.
        W = std::max(W, v->x() + v->width() + 8);
        y += v->height() + 4;
    }
};

} // namespace

void TLumvar::Form23ProgramInfo(const QString &AppTitle, const QString &Primechanie, const QString &Version,
                                const QString &DataSozd, const QString &DataIzm, const TNotifyEvent &QR) const
{
    TFormN form;
    form.setObjectName(QStringLiteral("Form23ProgramInfo"));
    platform::titleBarWithoutButtons(&form);
    form.setWindowTitle(QStringLiteral("О программе \"%1\"").arg(AppTitle));

    QLabel *title = new QLabel(AppTitle, &form);
    title->setObjectName(QStringLiteral("AppTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = form.font();
    titleFont.setPointSize(TitlePointSize);
    titleFont.setBold(true);
    title->setFont(titleFont);
    setTextColor(title, Maroon);
    title->adjustSize();
    title->move(8, 8);

    // W starts at the title's width plus 8 on each side, and y starts 8 below the title, whose top
    // is at 8.
    Rows rows{form, title->width() + 16, title->height() + 16};
    // The note row sits 8 higher, closer to the title, and leaves 4 extra below it.
    if (!Primechanie.isEmpty()) {
        rows.y -= 8;
        rows.add(8, QString(), Primechanie, QStringLiteral("Primechanie"));
        rows.y += 4;
    }
    if (!Version.isEmpty())
        rows.add(VersionOffset, QStringLiteral("Версия:"), Version, QStringLiteral("Version"));
    if (!DataSozd.isEmpty())
        rows.add(VersionOffset, QStringLiteral("Дата создания:"), DataSozd, QStringLiteral("DataSozd"));
    if (!DataIzm.isEmpty())
        rows.add(VersionOffset, QStringLiteral("Дата изменения:"), DataIzm, QStringLiteral("DataIzm"));
    rows.y += 4;

    QLabel *coordinates = plainLabel(form, QStringLiteral("Мои координаты:"), QStringLiteral("Coordinates"), 8, rows.y);
    QFont bold = coordinates->font();
    bold.setBold(true);
    coordinates->setFont(bold);
    coordinates->adjustSize();
    rows.y += coordinates->height() + 4;
    // This is a two-line value: the label's height covers both lines, so the next row starts below
    // the second.
    rows.add(ContactOffset, QStringLiteral("E-mail:"), maker::Email1 + u'\n' + maker::Email2, QStringLiteral("EMail"));
    rows.add(ContactOffset, QStringLiteral("Сайт:"), maker::Site, QStringLiteral("Site"));
    rows.y += 4;
    rows.add(AuthorOffset, QStringLiteral("Автор этой программы:"), maker::Name + u'\n' + maker::Handle,
             QStringLiteral("Author"));
    rows.y += 4;
    // y is the final client height, and the buttons hang from it.
    const int y = rows.y;

    // The buttons stand in a column at the right, bottom up, beside the
    // lower rows. Our fonts and contact texts run wider than the design's,
    // so the window widens until the column covers no text.
    const int buttonCount = QR ? 3 : 2;
    // This is the stack's vertical span. For example, with three buttons the top is y -
    // 3*ButtonHeight - 48, the top of the QR button, and the bottom is y - 40, the bottom of OK;
    // each button sits 4 above the one below it.
    const int stackTop = y - buttonCount * ButtonHeight - 40 - 4 * (buttonCount - 1);
    const int stackBottom = y - 40;
    // A label overlapping that span needs its right edge, 8, a button and 8 more to fit, so the
    // column's left edge lands at least 8 past it.
    for (const QLabel *label : form.findChildren<QLabel *>()) {
        if (label->y() < stackBottom && label->y() + label->height() > stackTop)
            rows.W = std::max(rows.W, label->x() + label->width() + 8 + ButtonWidth + 8);
    }
    const int W = rows.W;
    const int left = W - ButtonWidth - 8;

    QPushButton *ok = button(form, QStringLiteral("OK"), QStringLiteral("OKButton"), left, y - ButtonHeight - 40);
    ok->setDefault(true);
    // Ties OK to ResultOk.
    form.setModalResult(ok, ResultOk);
    QPushButton *foto =
        button(form, QStringLiteral("Фото"), QStringLiteral("FotoButton"), left, y - 2 * ButtonHeight - 44);
    QObject::connect(foto, &QPushButton::clicked, foto, [this] { Form24AuthorFoto(); });
    if (QR) {
        QPushButton *qr =
            button(form, QStringLiteral("QR-код"), QStringLiteral("QRButton"), left, y - 3 * ButtonHeight - 48);
        // QR gets the button itself as its sender.
        QObject::connect(qr, &QPushButton::clicked, qr, [QR, qr] { QR(qr); });
    }

    form.setClientSize(W, y);
    ok->setFocus();
    form.showModal();
}

void TLumvar::Form23ProgramInfo(const QString &Version, const QString &DataSozd, const QString &DataIzm,
                                const TNotifyEvent &QR) const
{
    // This is the same window, titled with the application's title and without a note row.
    Form23ProgramInfo(platform::applicationTitle(), QString(), Version, DataSozd, DataIzm, QR);
}
