#include "lumvar/dialogs/formlayout.h"

#include "platform/os/pathdelim.h"
#include "platform/widgets/shelltreeview.h"

// Object names, for handlers and tests: "Form06ShellTreeView", "Label1",
// "ShellTreeView", "OKButton", "CancelButton".

using namespace formlayout;

namespace {

// The window's fixed size; on Linux the frame is the window manager's, so
// this is the client area.
constexpr int FormWidth = 350;
constexpr int FormHeight = 500;

// Everything up to and including the last delimiter.
QString folderPart(const QString &path)
{
    return path.left(path.lastIndexOf(platform::PathDelim) + 1);
}

// The tree dialog of the three entry points: `path` becomes the selected
// object on "OK", otherwise empty. `start` is a copy, so it may be `path`.
bool treeDialog(const QString &Caption, const QString &SMS, bool files, QString start, QString &path)
{
    // The caption is shown as given: no application title is added here.
    const QString caption = Caption.isEmpty() ? QStringLiteral("Дерево папок или файлов") : Caption;
    const QString sms = !SMS.isEmpty() ? SMS
                        : files        ? QStringLiteral("Выберите файл:")
                                       : QStringLiteral("Выберите папку:");

    TFormN form;
    form.setObjectName(QStringLiteral("Form06ShellTreeView"));
    form.setWindowTitle(caption);
    form.setClientSize(FormWidth, FormHeight);

    const QLabel *label = messageLabel(form, sms, FormWidth - 25);
    const int y = label->y() + label->height() + 8;

    auto *tree = new platform::ShellTreeView(&form);
    tree->setObjectName(QStringLiteral("ShellTreeView"));
    tree->setObjectTypes(files ? platform::otFolders | platform::otNonFolders | platform::otHidden
                               : platform::ShellObjectTypes(platform::otFolders));
    tree->setGeometry(8, y, FormWidth - 16, FormHeight - y - 48);
    if (!start.isEmpty())
        tree->setPath(start); // an unknown folder leaves the tree at its root

    form.setModalResult(okCancelButtons(form, FormWidth - 2 * ButtonWidth - 16, FormHeight - 33), ResultOk);

    // The tree takes the keys first, as the first control in tab order.
    tree->setFocus();
    const bool accepted = form.showModal() == ResultOk;
    path = accepted ? tree->path() : QString();
    return accepted;
}

} // namespace

bool TLumvar::Form06ShellTreeViewDir(const QString &Caption, const QString &SMS, QString &DirName) const
{
    const bool accepted = treeDialog(Caption, SMS, false, DirName, DirName);
    F->DirSlash(DirName, platform::PathDelim, true);
    return accepted;
}

bool TLumvar::Form06ShellTreeViewDirFile(const QString &Caption, const QString &SMS, QString &DirName,
                                         QString &FileName) const
{
    const bool accepted = treeDialog(Caption, SMS, true, DirName, FileName);
    DirName = folderPart(FileName);
    F->DirSlash(DirName, platform::PathDelim, true);
    return accepted;
}

bool TLumvar::Form06ShellTreeViewFile(const QString &Caption, const QString &SMS, QString &FileName) const
{
    return treeDialog(Caption, SMS, true, folderPart(FileName), FileName);
}
