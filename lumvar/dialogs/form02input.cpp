/*
 * Builds a modal form of labelled input rows, each with a masked field and an optional side button
 * that runs a caller-supplied handler. Form02Input lays the rows out in one pass, then widens all
 * fields to the widest prompt and moves the side buttons to the right of them. OK closes only when
 * at least one field is non-blank, and the trimmed field texts are then written to slInput. The
 * other overloads fill in the defaults. The folder and file variants add browse buttons whose
 * handlers find the form from the sender and write into its fields. The form's i1 is passed in so
 * the file browser knows which field to fill.
 */
#include "lumvar/dialogs/formlayout.h"

#include "platform/widgets/maskedit.h"

#include <QPushButton>

// Object names, for handlers and tests: "Form02Input", "FormLabel"k,
// "FormMaskEdit"k, "FormButton"k (only rows with a handler), "OKButton",
// "CancelButton"; k counts rows from 1.

using namespace formlayout;

namespace {

constexpr int PromptWrapWidth = 700;
constexpr int MinFieldWidth = 200;
// Room a row's side button takes right of the fields.
constexpr int SideButtonRoom = 83;
// This is the vertical step from one row's field down to the next row's prompt.
constexpr int RowStep = 33;

const QString DefaultPrompt = QStringLiteral("Введите текст:");
const QString DirPrompt = QStringLiteral("Введите полное имя папки:");
const QString FilePrompt = QStringLiteral("Введите полное имя файла:");
const QString BrowseCaption = QStringLiteral("Обзор...");
const QString NameMask = QStringLiteral(">c<cccccccccccccccccccccc");

QString fieldName(int k)
{
    return QStringLiteral("FormMaskEdit%1").arg(k);
}

// The form a control of it was built on.
TFormN *formOf(QObject *Sender)
{
    auto *w = qobject_cast<QWidget *>(Sender);
    // Handlers get the side button as the sender, so its top-level window is the TFormN the row
    // was built on.
    return w ? qobject_cast<TFormN *>(w->window()) : nullptr;
}

// The first field, then each following one while it exists: one non-blank
// field is enough.
bool anyFieldFilled(const TFormN &form)
{
    // Field names have no gaps, so the first missing number ends the scan. A form whose fields are
    // all blank returns false.
    for (int k = 1;; ++k) {
        const auto *edit = form.control<platform::MaskEdit>(fieldName(k));
        if (!edit)
            return false;
        if (!edit->text().trimmed().isEmpty())
            return true;
    }
}

QString oneValue(const TStringList &sl)
{
    // After a cancel the list is empty, so the single-value callers read entry 0 of an empty list.
    return NStringList().StringsRead(sl, 0);
}

} // namespace

void TLumvar::Form02Input(const QString &Caption, const QStringList &SMS, const QStringList &MEditText,
                          const QStringList &MEditMask, const QList<QChar> &MPasswordChar,
                          const QStringList &ButtonCaption, const QList<TNotifyEvent> &ButtonClick,
                          TStringList &slInput, quint8 i1) const
{
    // The longest of the three lists sets the row count, with at least one row. Shorter lists give
    // empty values through value(). For example, 2 prompts and 3 texts give 3 rows, and the third
    // prompt becomes DefaultPrompt.
    const int rows = std::max({qsizetype(1), SMS.size(), MEditText.size(), MEditMask.size()});

    TFormN form;
    form.setObjectName(QStringLiteral("Form02Input"));
    form.setWindowTitle(Form0Caption(Caption));

    int width = MinFieldWidth;
    int y = 8;
    QList<platform::MaskEdit *> edits;
    QList<QPushButton *> sideButtons;
    for (int k = 1; k <= rows; ++k) {
        const int i = k - 1;
        const QString prompt = SMS.value(i);
        QLabel *label = messageLabel(form, prompt.isEmpty() ? DefaultPrompt : prompt, PromptWrapWidth);
        label->setObjectName(QStringLiteral("FormLabel%1").arg(k));
        label->move(8, y);
        // The field width becomes the widest prompt, but never less than MinFieldWidth.
        width = std::max(width, label->width());
        y += label->height() + 8;

        auto *edit = new platform::MaskEdit(&form);
        edit->setObjectName(fieldName(k));
        // The mask first: setting it keeps only what fits the old one.
        edit->setEditMask(MEditMask.value(i));
        edit->setPasswordChar(MPasswordChar.value(i));
        edit->setText(MEditText.value(i));
        edit->move(8, y);
        edits << edit;

        // A row gets a side button only if its handler is non-empty, and a missing caption leaves
        // the button without text. The button goes at x 0 for now, because the final field width
        // is only known after the last row.
        if (const TNotifyEvent handler = ButtonClick.value(i)) {
            QPushButton *side = button(form, ButtonCaption.value(i), QStringLiteral("FormButton%1").arg(k), 0, y - 4);
            // The lambda passes the button itself as the sender, which formOf relies on.
            QObject::connect(side, &QPushButton::clicked, side, [handler, side] { handler(side); });
            sideButtons << side;
        }
        y += RowStep;
    }
    // The fields are sized only now, when every prompt has been measured, so all rows line up.
    for (platform::MaskEdit *edit : std::as_const(edits))
        edit->resize(width, edit->sizeHint().height());
    for (QPushButton *side : std::as_const(sideButtons))
        side->move(width + 16, side->y());

    // A handler array, even one of empty handlers, keeps room for the buttons.
    const int clientWidth = width + 16 + (ButtonClick.isEmpty() ? 0 : SideButtonRoom);
    // The OK and Cancel pair is centred: OK's right edge sits 4 pixels left of the middle.
    QPushButton *ok = okCancelButtons(form, clientWidth / 2 - ButtonWidth - 4, y);
    // The lambda holds the form by reference, which is valid because the modal loop runs inside
    // this function.
    QObject::connect(ok, &QPushButton::clicked, &form, [this, &form] {
        if (anyFieldFilled(form))
            form.done(ResultOk);
        else
            MessageBoxS(QStringLiteral("Пожалуйста, введите требуемые данные!"));
    });
    form.setClientSize(clientWidth, y + ButtonHeight + 8);

    // Tab goes through the fields first, then the side buttons, then "OK".
    QList<QWidget *> order(edits.begin(), edits.end());
    for (QPushButton *side : std::as_const(sideButtons))
        order << side;
    order << ok << form.control<QPushButton>(QStringLiteral("CancelButton"));
    for (qsizetype j = 1; j < order.size(); ++j)
        QWidget::setTabOrder(order.at(j - 1), order.at(j));

    // i1 is read back by fileBrowse to choose the field it fills.
    form.i1 = i1;
    // The list is cleared before the form is shown, so a cancel leaves it empty rather than
    // holding old values.
    slInput.clear();
    edits.first()->setFocus();
    if (form.showModal() == ResultOk) {
        for (const platform::MaskEdit *edit : std::as_const(edits))
            slInput << edit->text().trimmed();
    }
}

void TLumvar::Form02Input(const QString &Caption, const QStringList &SMS, const QStringList &MEditText,
                          const QStringList &MEditMask, const QList<QChar> &MPasswordChar, TStringList &slInput) const
{
    // A single row and no side buttons, so i1 is unused here.
    Form02Input(Caption, SMS, MEditText, MEditMask, MPasswordChar, QStringList(), QList<TNotifyEvent>(), slInput, 1);
}

void TLumvar::Form02Input(const QString &Caption, const QStringList &SMS, TStringList &slInput) const
{
    Form02Input(Caption, SMS, QStringList(), QStringList(), QList<QChar>(), slInput);
}

QString TLumvar::Form02InputText(const QString &Caption, const QString &SMS, const QString &EditText,
                                 const QString &EditMask, QChar PasswordChar) const
{
    TStringList sl;
    Form02Input(Caption, {SMS}, {EditText}, {EditMask}, {PasswordChar}, sl);
    return oneValue(sl);
}

QString TLumvar::Form02InputPassword(const QString &Caption, const QString &SMS, const QString &EditText) const
{
    return Form02InputText(Caption, SMS, EditText, QString(), u'*');
}

qint64 TLumvar::Form02InputNumber(const QString &Caption, const QString &SMS, qint64 EditText) const
{
    const QString caption = Caption.isEmpty() ? Form0Caption(QStringLiteral("+ввод числа")) : Caption;
    const QString sms = SMS.isEmpty() ? QStringLiteral("Пожалуйста, введите число!") : SMS;
    // A cancel gives an empty text, and StrToInt then gets an empty string.
    return N->StrToInt(Form02InputText(caption, sms, QString::number(EditText), QString(), QChar()));
}

QString TLumvar::Form02InputName(const QString &FIO) const
{
    return Form02InputText(Form0Caption(QStringLiteral("+ввод имени")),
                           QStringLiteral("В поле ввода введите Ваше имя:"), FIO, NameMask, QChar());
}

namespace {

// The browse handlers: the tree starts at the first field's text either way.
TNotifyEvent dirBrowse(const TLumvar *lumvar)
{
    return [lumvar](QObject *Sender) {
        TFormN *form = formOf(Sender);
        auto *edit = form ? form->control<platform::MaskEdit>(fieldName(1)) : nullptr;
        if (!edit)
            return;
        QString dir = edit->text();
        // The field changes only if the tree dialog reports a choice, and then it takes the folder
        // written back into dir.
        if (lumvar->Form06ShellTreeViewDir(QString(), QString(), dir))
            edit->setText(dir);
    };
}

// Fills the field the form's i1 names.
TNotifyEvent fileBrowse(const TLumvar *lumvar)
{
    return [lumvar](QObject *Sender) {
        TFormN *form = formOf(Sender);
        auto *start = form ? form->control<platform::MaskEdit>(fieldName(1)) : nullptr;
        if (!start)
            return;
        // The tree always starts at the first field's text. The chosen file goes to field i1, so
        // the file-name form fills field 1 and the folder-and-file form fills field 2.
        QString dir = start->text();
        QString file;
        if (!lumvar->Form06ShellTreeViewDirFile(QString(), QString(), dir, file))
            return;
        if (auto *target = form->control<platform::MaskEdit>(fieldName(form->i1)))
            target->setText(file);
    };
}

} // namespace

QString TLumvar::Form02InputDirName(const QString &Caption, const QString &SMS, const QString &EditText) const
{
    const QString caption = Caption.isEmpty() ? Form0Caption(QStringLiteral("+выбор папки")) : Caption;
    TStringList sl;
    // One row with one browse button, whose handler fills field 1 with the folder.
    Form02Input(caption, {SMS.isEmpty() ? DirPrompt : SMS}, {EditText}, QStringList(), QList<QChar>(), {BrowseCaption},
                {dirBrowse(this)}, sl, 1);
    return oneValue(sl);
}

QString TLumvar::Form02InputFileName(const QString &Caption, const QString &SMS, const QString &EditText) const
{
    const QString caption = Caption.isEmpty() ? Form0Caption(QStringLiteral("+выбор файла")) : Caption;
    TStringList sl;
    Form02Input(caption, {SMS.isEmpty() ? FilePrompt : SMS}, {EditText}, QStringList(), QList<QChar>(), {BrowseCaption},
                {fileBrowse(this)}, sl, 1);
    return oneValue(sl);
}

void TLumvar::Form02InputDirFileName(const QString &Caption, const QStringList &SMS, const QStringList &EditText,
                                     TStringList &slInput) const
{
    const QString caption = Caption.isEmpty() ? Form0Caption(QStringLiteral("+выбор папки и файла")) : Caption;
    QStringList sms;
    // There are at least two rows, a folder and a file, and every prompt left blank gets a
    // default. For example, SMS {"", "x", "y"} gives DirPrompt, "x", "y".
    for (int i = 0; i < std::max(qsizetype(2), SMS.size()); ++i) {
        const QString given = SMS.value(i);
        sms << (!given.isEmpty() ? given : i == 0 ? DirPrompt : i == 1 ? FilePrompt : DefaultPrompt);
    }
    // The texts are cut to the prompt count, so the prompts alone set the rows. Only the first two
    // rows get browse buttons. i1 = 2 sends the browsed file to the second field.
    Form02Input(caption, sms, EditText.mid(0, sms.size()), QStringList(), QList<QChar>(),
                {BrowseCaption, BrowseCaption}, {dirBrowse(this), fileBrowse(this)}, slInput, 2);
}

void TLumvar::Form02InputDirFileName(const QString &Caption, const QStringList &SMS, TStringList &slInput) const
{
    Form02InputDirFileName(Caption, SMS, QStringList(), slInput);
}

void TLumvar::Form02InputDirFileName(TStringList &slInput) const
{
    Form02InputDirFileName(QString(), QStringList(), slInput);
}
