/*
 * Shows a ShellTreeModel it owns as a headerless, read-only, single-selection tree. The
 * constructor and setObjectTypes pass the kinds to the model, whose reset forgets what was read,
 * and then select and open the root again. setPath asks the model for the path's item, which reads
 * the folders on the way, then opens the branches down to it.
 */
#include "platform/widgets/shelltreeview.h"

#include <QHeaderView>

namespace platform {

ShellTreeView::ShellTreeView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new ShellTreeModel(this))
{
    setModel(m_model);
    header()->hide();
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Keeps the model's kinds equal to m_types, which setObjectTypes compares against.
    m_model->setObjectTypes(m_types);
    selectRoot();
}

void ShellTreeView::selectRoot()
{
    // The tree opens at its root, selected.
    const QModelIndex root = m_model->index(0, 0);
    setCurrentIndex(root);
    expand(root);
}

void ShellTreeView::setObjectTypes(ShellObjectTypes types)
{
    if (types == m_types)
        return;
    m_types = types;
    m_model->setObjectTypes(types);
    // The model's reset drops the current index, so the root is selected again.
    selectRoot();
}

bool ShellTreeView::setPath(const QString &path)
{
    const QModelIndex index = m_model->index(path);
    if (!index.isValid())
        return false;
    // The model has already read these folders while finding the path, so expanding adds no reads.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        expand(p);
    setCurrentIndex(index);
    // Its branch open too: what the user picks next is usually inside.
    expand(index);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

void ShellTreeView::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    // A selection made before the view was shown, such as by setPath, is centred again now.
    if (currentIndex().isValid())
        scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
}

QString ShellTreeView::path() const
{
    return m_model->filePath(currentIndex());
}

} // namespace platform
