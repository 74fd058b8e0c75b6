#pragma once

// Layout shared by the dialogs built in code on a TFormN.

#include "lumvar/core/lumvar.h"
#include "lumvar/dialogs/tformn.h"
#include "platform/widgets/workarea.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace formlayout {

constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int LabelWrapWidth = 600;
constexpr int MinListWidth = 400;

// A separated list is read field by field, and field numbers are bytes.
constexpr int MaxListFields = 255;

constexpr int ResultOk = 1;
constexpr int ResultCancel = 2;

// A word-wrapped label "Label1" at (left, 8) that wraps at `wrapWidth` and
// shrinks to its text; an empty text keeps one line's height.
inline QLabel *messageLabel(TFormN &form, const QString &text, int wrapWidth, int left = 8)
{
    auto *label = new QLabel(&form);
    label->setObjectName(QStringLiteral("Label1"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(text);
    const QFontMetrics metrics(label->font());
    const QString measured = text.isEmpty() ? QStringLiteral(" ") : text;
    const QRect r =
        metrics.boundingRect(QRect(0, 0, wrapWidth, 1 << 24),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs, measured);
    const int width = std::min(wrapWidth, r.width() + 1);
    const int height = std::max(r.height(), label->heightForWidth(width));
    label->setGeometry(left, 8, width, height);
    return label;
}

// Between three rows and half the work area, the upper bound winning.
inline int listHeight(int count, int itemHeight)
{
    return NNumber().MinMax(count * itemHeight + 5, 3 * itemHeight + 5, platform::workArea().height() / 2);
}

// A push button of the kit's size with its top-left corner at (x, y).
inline QPushButton *button(TFormN &form, const QString &caption, const QString &name, int x, int y)
{
    auto *b = new QPushButton(caption, &form);
    b->setObjectName(name);
    b->setGeometry(x, y, ButtonWidth, ButtonHeight);
    return b;
}

// "OK" (the default button, left at okX) and "Отмена" beside it, which ends
// the dialog with ResultCancel. What "OK" does is the caller's choice.
inline QPushButton *okCancelButtons(TFormN &form, int okX, int y)
{
    QPushButton *ok = button(form, QStringLiteral("OK"), QStringLiteral("OKButton"), okX, y);
    ok->setDefault(true);
    form.setModalResult(
        button(form, QStringLiteral("Отмена"), QStringLiteral("CancelButton"), okX + ButtonWidth + 8, y), ResultCancel);
    return ok;
}

// The elements of a separated list, up to its first empty one.
inline TStringList splitList(const NString &s, const QString &List, QChar Sep)
{
    TStringList sl;
    for (int i = 1; i <= MaxListFields; ++i) {
        const QString piece = s.CopyN(List, quint8(i), Sep);
        if (piece.isEmpty())
            break;
        sl.append(piece);
    }
    return sl;
}

// The row the user selected; a row that is only current (as after the list
// takes the focus) is no choice.
inline int selectedRow(const QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? list->currentRow() : -1;
}

// A double click anywhere on a list, on an item or not, accepts the dialog.
class DoubleClickAccepts : public QObject
{
public:
    DoubleClickAccepts(TFormN *form, QObject *parent)
        : QObject(parent)
        , m_form(form)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_form->b1 = true;
            m_form->close();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TFormN *m_form;
};

} // namespace formlayout
