#pragma once

#include <QStyledItemDelegate>

namespace platform {

// List rows of one fixed height, whatever their content asks for, as the
// toolkit's list boxes with a set item height draw them.
class FixedRowDelegate : public QStyledItemDelegate
{
public:
    FixedRowDelegate(int height, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_height(height)
    {
    }
    void setHeight(int height) { m_height = height; }
    int height() const { return m_height; }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_height);
    }

private:
    int m_height;
};

} // namespace platform
