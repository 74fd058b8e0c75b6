#pragma once

#include <QFlags>
#include <QTreeView>

class QFileSystemModel;

namespace platform {

// The kinds of file-system objects a shell tree shows.
enum ShellObjectType {
    otFolders = 0x1,
    otNonFolders = 0x2,
    otHidden = 0x4,
};
Q_DECLARE_FLAGS(ShellObjectTypes, ShellObjectType)

// The file system as one tree under the root folder, loaded as branches open.
class ShellTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit ShellTreeView(QWidget *parent = nullptr);

    ShellObjectTypes objectTypes() const { return m_types; }
    void setObjectTypes(ShellObjectTypes types);

    // Opens the branches down to the folder or file, selects it and opens
    // its own branch. An unknown path leaves the tree as it is and returns false.
    bool setPath(const QString &path);
    // The selected object's full name; the root is the bare delimiter. Empty
    // when nothing is selected.
    QString path() const;

    QFileSystemModel *fileSystemModel() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void keepSelectionInView();

    QFileSystemModel *m_model;
    // Folders load in the background and push the selection down; until the
    // user takes over, the view follows it.
    bool m_follow = false;
    ShellObjectTypes m_types = otFolders;
};

} // namespace platform

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::ShellObjectTypes)
