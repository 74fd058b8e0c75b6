#pragma once

// Layout shared by the check-list and file list dialogs.

#include "lumvar/core/lumvar.h"
#include "lumvar/dialogs/tformn.h"
#include "platform/fixedrowdelegate.h"
#include "platform/workarea.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStyledItemDelegate>

#include <algorithm>

namespace form04 {

constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int LabelWrapWidth = 600;
constexpr int MinListWidth = 400;

// A word-wrapped label at (8, 8) that wraps at `wrapWidth` and shrinks to
// its text; an empty text keeps one line's height.
inline QLabel *messageLabel(TFormN &form, const QString &text, int wrapWidth)
{
    auto *label = new QLabel(&form);
    label->setObjectName(QStringLiteral("Label1"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    const QFontMetrics metrics(label->font());
    const QString measured = text.isEmpty() ? QStringLiteral(" ") : text;
    const QRect r = metrics.boundingRect(QRect(0, 0, wrapWidth, 1 << 24),
                                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, measured);
    const int width = std::min(wrapWidth, r.width() + 1);
    const int height = std::max(r.height(), label->heightForWidth(width));
    label->setGeometry(8, 8, width, height);
    return label;
}

// Between three rows and half the work area, the upper bound winning.
inline int listHeight(int count, int itemHeight)
{
    return Lumvar->N->MinMax(count * itemHeight + 5, 3 * itemHeight + 5, platform::workArea().height() / 2);
}

using platform::FixedRowDelegate;

} // namespace form04
