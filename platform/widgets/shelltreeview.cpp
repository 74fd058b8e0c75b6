#include "platform/widgets/shelltreeview.h"

#include "platform/os/pathdelim.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace platform {

ShellTreeView::ShellTreeView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new QFileSystemModel(this))
{
    m_model->setReadOnly(true);
    m_model->setRootPath(QString::fromUtf16(RootFolder));
    setModel(m_model);
    // Names only, as a folder tree shows them.
    for (int c = 1; c < m_model->columnCount(); ++c)
        hideColumn(c);
    header()->hide();
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setObjectTypes(otFolders);
    connect(m_model, &QFileSystemModel::directoryLoaded, this, &ShellTreeView::keepSelectionInView);
    connect(m_model, &QFileSystemModel::rowsInserted, this, &ShellTreeView::keepSelectionInView, Qt::QueuedConnection);
    connect(m_model, &QFileSystemModel::layoutChanged, this, &ShellTreeView::keepSelectionInView, Qt::QueuedConnection);
    // The tree opens at its root, selected.
    const QModelIndex root = m_model->index(QString::fromUtf16(RootFolder));
    setCurrentIndex(root);
    expand(root);
}

void ShellTreeView::setObjectTypes(ShellObjectTypes types)
{
    m_types = types;
    QDir::Filters filters = QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot;
    if (types & otNonFolders)
        filters |= QDir::Files | QDir::System;
    if (types & otHidden)
        filters |= QDir::Hidden;
    m_model->setFilter(filters);
}

bool ShellTreeView::setPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QModelIndex index = m_model->index(info.absoluteFilePath());
    if (!index.isValid())
        return false;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        expand(p);
    setCurrentIndex(index);
    // Its branch open too: what the user picks next is usually inside.
    expand(index);
    m_follow = true;
    keepSelectionInView();
    return true;
}

void ShellTreeView::keepSelectionInView()
{
    if (m_follow && currentIndex().isValid())
        scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
}

void ShellTreeView::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    keepSelectionInView();
}

void ShellTreeView::keyPressEvent(QKeyEvent *event)
{
    m_follow = false;
    QTreeView::keyPressEvent(event);
}

void ShellTreeView::mousePressEvent(QMouseEvent *event)
{
    m_follow = false;
    QTreeView::mousePressEvent(event);
}

void ShellTreeView::wheelEvent(QWheelEvent *event)
{
    m_follow = false;
    QTreeView::wheelEvent(event);
}

QString ShellTreeView::path() const
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return QString();
    return QDir::toNativeSeparators(m_model->filePath(index));
}

} // namespace platform
