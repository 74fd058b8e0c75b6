#pragma once

#include <QAbstractItemModel>
#include <QFlags>
#include <QIcon>

#include <memory>
#include <vector>

namespace platform {

class CallGuard;
struct DirEntry;
class UnsureMounts;

// The kinds of file-system objects a shell tree shows.
enum ShellObjectType {
    otFolders = 0x1,
    otNonFolders = 0x2,
    otHidden = 0x4,
};
Q_DECLARE_FLAGS(ShellObjectTypes, ShellObjectType)

// The file system under the root folder as read from the folders' raw
// entries, so a name that is not UTF-8 is listed too. Names and paths are
// lossless (fromNativeName of the bytes); the display text shows the bytes
// that are not UTF-8 as replacement characters. A folder is read when its
// branch is first opened; an unopened folder shows an expander only when it
// holds something to list.
class ShellTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit ShellTreeModel(QObject *parent = nullptr);
    ~ShellTreeModel() override;

    // Changing the kinds forgets what was read.
    void setObjectTypes(ShellObjectTypes types);

    // The item of an absolute path, reading the folders on the way; invalid
    // when something on the way is not there.
    QModelIndex index(const QString &path);
    QString filePath(const QModelIndex &index) const;
    QString fileName(const QModelIndex &index) const;
    bool isDir(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    struct Node;
    Node *nodeOf(const QModelIndex &index) const;
    bool shows(const DirEntry &e) const;
    QModelIndex indexOf(Node *node) const;
    // Lists a folder under the guard: a dead share or hung FUSE daemon
    // leaves it empty after a short wait instead of freezing the window.
    template<typename Each> void list(const QString &folder, Each each) const;

    std::unique_ptr<Node> m_root;
    std::unique_ptr<CallGuard> m_guard;
    std::unique_ptr<UnsureMounts> m_unsure;
    ShellObjectTypes m_types = otFolders;
    QIcon m_folderIcon;
    QIcon m_fileIcon;
};

} // namespace platform

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::ShellObjectTypes)
