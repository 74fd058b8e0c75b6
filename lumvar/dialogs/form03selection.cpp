/*
 * Shows a modal choice of one element from a list, either as an editable drop-down or as a plain
 * list, with the kind kept in the form's i1. The OK check reads i1 back to find the control and
 * refuses to close until something is chosen. Index and Text carry the starting choice in and the
 * result out, and both are reset before the window is shown. The list-string overloads split the
 * string with splitList, and the Index, String and Text wrappers each return one part of the
 * result.
 */
#include "lumvar/dialogs/formlayout.h"

#include "platform/widgets/fixedrowdelegate.h"
#include "platform/widgets/workarea.h"

#include <QComboBox>
#include <QEvent>
#include <QListWidget>

// Object names, for handlers and tests: "Form03Selection", "Label1",
// "ComboBox" or "ListBox" (by the kind), "OKButton", "CancelButton".

using namespace formlayout;

namespace {

// The kinds kept in the form's i1, read back by the OK check.
constexpr int DropDownKind = 0;
// Any other value of Types builds neither control, so OK always refuses and only Cancel closes.
constexpr int ListKind = 1;

// The index of what the drop-down shows: an edited text that no longer
// matches the picked item, or matches none, is no element of the list.
int dropDownIndex(const QComboBox *box)
{
    const QString text = box->currentText();
    const int current = box->currentIndex();
    // For example, with items "a" and "b" and "b" picked, editing the text to "a" gives 0 and
    // editing it to "c" gives −1.
    if (current >= 0 && box->itemText(current) == text)
        return current;
    return box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// Keeps the dialog open until a choice is made; a dialog without a list
// never has one.
void okClick(TFormN *form)
{
    bool chosen = false;
    if (form->i1 == DropDownKind) {
        const auto *box = form->control<QComboBox>(QStringLiteral("ComboBox"));
        // For the drop-down, any non-empty text counts, even one that matches no item.
        chosen = box && !box->currentText().isEmpty();
    } else if (form->i1 == ListKind) {
        const auto *list = form->control<QListWidget>(QStringLiteral("ListBox"));
        chosen = list && selectedRow(list) >= 0;
    }
    if (!chosen) {
        TLumvar().MessageBoxS(QStringLiteral("Пожалуйста, выберите значение!"));
        return;
    }
    form->done(ResultOk);
}

} // namespace

void TLumvar::Form03Selection(quint8 Types, const QString &Caption, const QString &SMS, const TStringList &sl,
                              int &Index, QString &Text, bool Count1) const
{
    // With Count1, a list of zero or one elements returns at once: −1 and "" for an empty list, or
    // 0 and the single element for one.
    if (Count1 && sl.size() <= 1) {
        Index = sl.isEmpty() ? -1 : 0;
        Text = sl.value(0);
        return;
    }
    const QString caption = Caption.isEmpty() ? Form0Caption(QStringLiteral("+выбор элемента из списка")) : Caption;
    const QString sms = SMS.isEmpty() ? QStringLiteral("Выберите элемент из списка:") : SMS;
    // The inputs are copied here because Index and Text are cleared before the dialog runs.
    const int startIndex = Index;
    const QString startText = Text;

    TFormN form;
    form.setObjectName(QStringLiteral("Form03Selection"));
    form.setWindowTitle(Form0Caption(caption));
    form.i1 = Types;

    const QLabel *label = messageLabel(form, sms, LabelWrapWidth);
    const int listWidth = std::max(MinListWidth, label->width());
    const int clientWidth = listWidth + 16;
    int y = label->y() + label->height() + 8;

    QComboBox *box = nullptr;
    QListWidget *list = nullptr;
    QWidget *first = nullptr;
    if (Types == DropDownKind) {
        box = new QComboBox(&form);
        box->setObjectName(QStringLiteral("ComboBox"));
        box->setEditable(true);
        // Enter accepts the dialog; it must not grow the caller's list.
        box->setInsertPolicy(QComboBox::NoInsert);
        // The number of rows that drop down depends on the work area's height, with at least one.
        box->setMaxVisibleItems(std::max(1, platform::workArea().height() / 26));
        box->addItems(sl);
        // The box starts blank. A valid start index then picks an item, and a non-empty start text
        // replaces the edit text last, so the text wins when both are given.
        box->setCurrentIndex(-1);
        box->setEditText(QString());
        if (startIndex >= 0 && startIndex < box->count())
            box->setCurrentIndex(startIndex);
        if (!startText.isEmpty())
            box->setEditText(startText);
        // The toolkit's own height for a drop-down in the form's font.
        box->setGeometry(8, y, listWidth, box->sizeHint().height());
        y = box->y() + box->height() + 8;
        first = box;
    } else if (Types == ListKind) {
        list = new QListWidget(&form);
        list->setObjectName(QStringLiteral("ListBox"));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true);
        // The row height is the font height plus 2, which the delegate and listHeight both use.
        const int itemHeight = list->fontMetrics().height() + 2;
        list->setItemDelegate(new platform::FixedRowDelegate(itemHeight, list));
        list->addItems(sl);
        if (startIndex >= 0 && startIndex < list->count())
            list->setCurrentRow(startIndex);
        // A list too short or too long for its items is held between three rows and half the work
        // area.
        list->setGeometry(8, y, listWidth, listHeight(list->count(), itemHeight));
        list->viewport()->installEventFilter(new DoubleClickAccepts(&form, list));
        y = list->y() + list->height() + 8;
        first = list;
    }

    QPushButton *ok = okCancelButtons(form, clientWidth / 2 - ButtonWidth - 4, y);
    QObject::connect(ok, &QPushButton::clicked, &form, [&form] { okClick(&form); });
    form.setClientSize(clientWidth, y + ButtonHeight + 8);

    // The list takes the keys first, as the first control in tab order.
    if (first)
        first->setFocus();
    // After a cancel the result stays −1 and "", unless b1 was set during the showing.
    Index = -1;
    Text.clear();
    form.b1 = false;
    if (form.showModal() == ResultOk || form.b1) {
        if (box) {
            // An edited drop-down text can give −1 together with a non-empty Text.
            Index = dropDownIndex(box);
            Text = box->currentText();
        } else if (list) {
            Index = selectedRow(list);
            // A list with no selection leaves Text empty.
            if (Index >= 0)
                Text = list->item(Index)->text();
        }
    }
}

void TLumvar::Form03Selection(quint8 Types, const QString &Caption, const QString &SMS, const QString &List, int &Index,
                              QString &Text, QChar Sep, bool Count1) const
{
    // The string is split on Sep into one element per field.
    Form03Selection(Types, Caption, SMS, splitList(*S, List, Sep), Index, Text, Count1);
}

int TLumvar::Form03SelectionIndex(quint8 Types, const QString &Caption, const QString &SMS, const TStringList &sl,
                                  int Index, const QString &Text, bool Count1) const
{
    QString text = Text;
    Form03Selection(Types, Caption, SMS, sl, Index, text, Count1);
    // Only the index is returned; the text result is thrown away.
    return Index;
}

int TLumvar::Form03SelectionIndex(quint8 Types, const QString &Caption, const QString &SMS, const QString &List,
                                  int Index, const QString &Text, QChar Sep, bool Count1) const
{
    QString text = Text;
    Form03Selection(Types, Caption, SMS, List, Index, text, Sep, Count1);
    return Index;
}

QString TLumvar::Form03SelectionString(quint8 Types, const QString &Caption, const QString &SMS, const TStringList &sl,
                                       int Index, const QString &Text, bool Count1) const
{
    QString text = Text;
    Form03Selection(Types, Caption, SMS, sl, Index, text, Count1);
    // Here the index names a position in sl. A drop-down text that matches no item returns "".
    return Index >= 0 ? sl.value(Index) : QString();
}

QString TLumvar::Form03SelectionString(quint8 Types, const QString &Caption, const QString &SMS, const QString &List,
                                       int Index, const QString &Text, QChar Sep, bool Count1) const
{
    QString text = Text;
    Form03Selection(Types, Caption, SMS, List, Index, text, Sep, Count1);
    // Field numbers are bytes: an index past them names no element.
    return Index >= 0 && Index < MaxListFields ? S->CopyN(List, quint8(Index + 1), Sep) : QString();
}

QString TLumvar::Form03SelectionText(quint8 Types, const QString &Caption, const QString &SMS, const TStringList &sl,
                                     int Index, const QString &Text, bool Count1) const
{
    QString text = Text;
    Form03Selection(Types, Caption, SMS, sl, Index, text, Count1);
    return text;
}

QString TLumvar::Form03SelectionText(quint8 Types, const QString &Caption, const QString &SMS, const QString &List,
                                     int Index, const QString &Text, QChar Sep, bool Count1) const
{
    QString text = Text;
    Form03Selection(Types, Caption, SMS, List, Index, text, Sep, Count1);
    return text;
}
