#include "lumvar/dialogs/form04layout.h"

#include "platform/pathdelim.h"
#include "platform/shelltreeview.h"

#include <QPushButton>

// Object names, for handlers and tests: "Form06ShellTreeView", "Label1",
// "ShellTreeView", "OKButton", "CancelButton".

namespace {

constexpr int ResultOk = 1;
constexpr int ResultCancel = 2;
// The window's fixed size; on Linux the frame is the window manager's, so
// this is the client area.
constexpr int FormWidth = 350;
constexpr int FormHeight = 500;

// Everything up to and including the last delimiter.
QString folderPart(const QString &path)
{
    return path.left(path.lastIndexOf(platform::PathDelim) + 1);
}

// The tree dialog of the three entry points. On "OK" `path` is the selected
// object and `folder` its folder part; otherwise both are empty.
bool treeDialog(const QString &Caption, const QString &SMS, bool files, const QString &start, QString &path,
                QString &folder)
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

    const QLabel *label = form04::messageLabel(form, sms, FormWidth - 25);
    const int y = label->y() + label->height() + 8;

    auto *tree = new platform::ShellTreeView(&form);
    tree->setObjectName(QStringLiteral("ShellTreeView"));
    tree->setObjectTypes(files ? platform::otFolders | platform::otNonFolders | platform::otHidden
                               : platform::ShellObjectTypes(platform::otFolders));
    tree->setGeometry(8, y, FormWidth - 16, FormHeight - y - 48);
    if (!start.isEmpty())
        tree->setPath(start); // an unknown folder leaves the tree at its root

    auto *ok = new QPushButton(QStringLiteral("OK"), &form);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    ok->setGeometry(FormWidth - 2 * form04::ButtonWidth - 16, FormHeight - 33, form04::ButtonWidth,
                    form04::ButtonHeight);
    form.setModalResult(ok, ResultOk);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), &form);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setGeometry(FormWidth - form04::ButtonWidth - 8, FormHeight - 33, form04::ButtonWidth,
                        form04::ButtonHeight);
    form.setModalResult(cancel, ResultCancel);

    // The tree takes the keys first, as the first control in tab order.
    tree->setFocus();
    const bool accepted = form.showModal() == ResultOk;
    if (accepted) {
        const auto *selected = form.control<platform::ShellTreeView>(QStringLiteral("ShellTreeView"));
        path = selected ? selected->path() : QString();
        folder = folderPart(path);
    } else {
        path.clear();
        folder.clear();
    }
    return accepted;
}

} // namespace

bool TLumvar::Form06ShellTreeViewDir(const QString &Caption, const QString &SMS, QString &DirName) const
{
    QString path;
    QString folder;
    const bool accepted = treeDialog(Caption, SMS, false, DirName, path, folder);
    DirName = path;
    F->DirSlash(DirName, platform::PathDelim, true);
    return accepted;
}

bool TLumvar::Form06ShellTreeViewDirFile(const QString &Caption, const QString &SMS, QString &DirName,
                                         QString &FileName) const
{
    QString path;
    QString folder;
    const bool accepted = treeDialog(Caption, SMS, true, DirName, path, folder);
    FileName = path;
    DirName = folder;
    F->DirSlash(DirName, platform::PathDelim, true);
    return accepted;
}

bool TLumvar::Form06ShellTreeViewFile(const QString &Caption, const QString &SMS, QString &FileName) const
{
    QString path;
    QString folder;
    const bool accepted = treeDialog(Caption, SMS, true, folderPart(FileName), path, folder);
    FileName = path;
    return accepted;
}
