#include "platform/widgets/shelltreemodel.h"

#include "platform/os/callguard.h"
#include "platform/os/direnum.h"
#include "platform/os/nativename.h"
#include "platform/os/pathdelim.h"
#include "platform/os/unsuremounts.h"

#include <QApplication>
#include <QDir>
#include <QStyle>

#include <algorithm>

namespace platform {

struct ShellTreeModel::Node
{
    QString name; // lossless; the root's is the bare delimiter
    bool dir = true;
    bool fetched = false;
    // Before the folder is read: whether it holds anything the tree shows,
    // learnt from its first such entry. Unknown until the row is laid out.
    mutable enum class Probe : quint8 { Unknown, Empty, NotEmpty } probe = Probe::Unknown;
    Node *parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;
};

ShellTreeModel::ShellTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_root(std::make_unique<Node>())
{
    m_root->fetched = true;
    auto top = std::make_unique<Node>();
    top->name = QString(PathDelim);
    top->parent = m_root.get();
    m_root->children.push_back(std::move(top));
    if (const QStyle *style = QApplication::style()) {
        m_folderIcon = style->standardIcon(QStyle::SP_DirIcon);
        m_fileIcon = style->standardIcon(QStyle::SP_FileIcon);
    }
}

ShellTreeModel::~ShellTreeModel() = default;

void ShellTreeModel::setObjectTypes(ShellObjectTypes types)
{
    if (types == m_types)
        return;
    beginResetModel();
    m_types = types;
    Node *top = m_root->children.front().get();
    top->children.clear();
    top->fetched = false;
    endResetModel();
}

ShellTreeModel::Node *ShellTreeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
}

QModelIndex ShellTreeModel::indexOf(Node *node) const
{
    if (!node || node == m_root.get())
        return QModelIndex();
    return createIndex(node->row, 0, node);
}

QModelIndex ShellTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node *p = nodeOf(parent);
    if (column != 0 || row < 0 || row >= int(p->children.size()))
        return QModelIndex();
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex ShellTreeModel::parent(const QModelIndex &child) const
{
    return child.isValid() ? indexOf(nodeOf(child)->parent) : QModelIndex();
}

int ShellTreeModel::rowCount(const QModelIndex &parent) const
{
    return parent.column() > 0 ? 0 : int(nodeOf(parent)->children.size());
}

int ShellTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ShellTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const Node *n = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return displayName(n->name);
    case Qt::DecorationRole:
        return n->dir ? m_folderIcon : m_fileIcon;
    default:
        return QVariant();
    }
}

bool ShellTreeModel::shows(const DirEntry &e) const
{
    if (e.Name == QLatin1String(".") || e.Name == QLatin1String(".."))
        return false;
    if (e.Kind != EntryKind::Directory && !(m_types & otNonFolders))
        return false;
    return !(e.Attr & faHidden) || (m_types & otHidden);
}

bool ShellTreeModel::hasChildren(const QModelIndex &parent) const
{
    const Node *n = nodeOf(parent);
    if (n->fetched)
        return !n->children.empty();
    if (!n->dir)
        return false;
    // The view asks only for rows of open branches: one entry read per row
    // keeps the expander honest without reading whole folders.
    if (n->probe == Node::Probe::Unknown) {
        n->probe = Node::Probe::Empty;
        list(filePath(parent), [&](const DirEntry &e) {
            if (!shows(e))
                return true;
            n->probe = Node::Probe::NotEmpty;
            return false;
        });
    }
    return n->probe == Node::Probe::NotEmpty;
}

template<typename Each> void ShellTreeModel::list(const QString &folder, Each each) const
{
    auto *self = const_cast<ShellTreeModel *>(this);
    if (!m_guard) {
        self->m_guard = std::make_unique<CallGuard>();
        // A browser waits less than a search: nothing is lost by skipping.
        self->m_guard->Limit = std::chrono::seconds(3);
        // Repaints only: a click meanwhile would reach a model in the middle
        // of a change.
        self->m_guard->WhileWaiting = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
        self->m_unsure = std::make_unique<UnsureMounts>(UnsureMounts::read());
    }
    // Any name may lead to a share through a link: with an unsure mount on
    // the system a listing is guarded unless the kernel's cache of names
    // shows it is not on one, and one on such a mount is skipped while an
    // earlier call there still waits.
    bool resolved = false;
    const quint64 key = m_unsure->isEmpty() ? 0 : m_unsure->keyOfName(toNativeName(folder), resolved);
    const CallGuard::Scope scope(m_unsure->isEmpty() || (resolved && !key) ? nullptr : m_guard.get(), key);
    DirEnum dir;
    DirEntry e;
    for (bool ok = dir.findFirst(folder, QStringLiteral("*"), e); ok && each(e); ok = dir.findNext(e)) {
    }
}

bool ShellTreeModel::canFetchMore(const QModelIndex &parent) const
{
    const Node *n = nodeOf(parent);
    return n->dir && !n->fetched;
}

void ShellTreeModel::fetchMore(const QModelIndex &parent)
{
    Node *n = nodeOf(parent);
    if (!n->dir || n->fetched)
        return;
    n->fetched = true;
    std::vector<std::unique_ptr<Node>> found;
    list(filePath(parent), [&](const DirEntry &e) {
        if (!shows(e))
            return true;
        const bool isDir = e.Kind == EntryKind::Directory;
        auto child = std::make_unique<Node>();
        child->name = e.Name;
        child->dir = isDir;
        child->fetched = !isDir;
        child->parent = n;
        found.push_back(std::move(child));
        return true;
    });
    // Folders first, each group by name as people read it.
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        if (a->dir != b->dir)
            return a->dir;
        const int c = QString::compare(a->name, b->name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a->name < b->name;
    });
    if (found.empty()) {
        // The expander goes away.
        Q_EMIT dataChanged(parent, parent);
        return;
    }
    beginInsertRows(parent, 0, int(found.size()) - 1);
    for (size_t i = 0; i < found.size(); ++i)
        found[i]->row = int(i);
    n->children = std::move(found);
    endInsertRows();
}

QModelIndex ShellTreeModel::index(const QString &path)
{
    if (path.isEmpty())
        return QModelIndex();
    QString absolute = QDir::fromNativeSeparators(path);
    if (!absolute.startsWith(u'/'))
        absolute = QDir::currentPath() + u'/' + absolute;
    absolute = QDir::cleanPath(absolute);
    QModelIndex at = index(0, 0);
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (canFetchMore(at))
            fetchMore(at);
        const Node *n = nodeOf(at);
        const auto it =
            std::find_if(n->children.begin(), n->children.end(), [&](const auto &c) { return c->name == part; });
        if (it == n->children.end())
            return QModelIndex();
        at = indexOf(it->get());
    }
    return at;
}

QString ShellTreeModel::filePath(const QModelIndex &index) const
{
    if (!index.isValid())
        return QString();
    QStringList parts;
    for (const Node *n = nodeOf(index); n && n->parent && n->parent != m_root.get(); n = n->parent)
        parts.prepend(n->name);
    return QString(PathDelim) + parts.join(PathDelim);
}

QString ShellTreeModel::fileName(const QModelIndex &index) const
{
    return index.isValid() ? nodeOf(index)->name : QString();
}

bool ShellTreeModel::isDir(const QModelIndex &index) const
{
    return index.isValid() && nodeOf(index)->dir;
}

} // namespace platform
