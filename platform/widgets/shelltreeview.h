#pragma once

#include "platform/widgets/shelltreemodel.h"

#include <QTreeView>

namespace platform {

// The file system as one tree under the root folder, read as branches open.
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
    // The selected object's full name, lossless (see nativename.h); the root
    // is the bare delimiter. Empty when nothing is selected.
    QString path() const;

    ShellTreeModel *shellModel() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void selectRoot();

    ShellTreeModel *m_model;
    ShellObjectTypes m_types = otFolders;
};

} // namespace platform
