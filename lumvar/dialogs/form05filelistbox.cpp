#include "lumvar/dialogs/formlayout.h"

#include "platform/os/pathdelim.h"
#include "platform/widgets/filelistbox.h"

#include <QEvent>
#include <QFileDialog>

// Object names, for handlers and tests: "Form05FileListBox", "Label1",
// "FileListBox", "ReviewButton" (only when offered), "OKButton",
// "CancelButton"; the browse button's file-open dialog is "OpenDialog".

using namespace formlayout;

namespace {

// The form's i1 for the file list dialog, read by the shared OK check.
constexpr int FileListDialogKind = 5000;

// The OK check of the list dialogs: keeps the dialog open until a choice is made.
void okClick(TFormN *form)
{
    if (form->i1 == FileListDialogKind) {
        const auto *list = form->control<platform::FileListBox>(QStringLiteral("FileListBox"));
        if (!list || selectedRow(list) < 0) {
            TLumvar().MessageBoxS(QStringLiteral("Пожалуйста, выберите значение!"));
            return;
        }
    }
    form->done(ResultOk);
}

void reviewClick(TFormN *form)
{
    auto *list = form->control<platform::FileListBox>(QStringLiteral("FileListBox"));
    if (!list)
        return;
    QString patterns = list->mask();
    patterns.replace(u';', u' ');
    QFileDialog dialog(form, QString(), list->directory(), QStringLiteral("Фильтр файлов (%1)").arg(patterns));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's own dialog: the same on every desktop, and it needs no portal.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    list->applyFilePath(dialog.selectedFiles().constFirst());
    TLumvar().FileListBoxObjects(list, form->b2);
}

} // namespace

QString TLumvar::Form05FileListBox(const QString &Caption, const QString &SMS, bool TypeDir, const QString &Directory,
                                   const QString &Mask, bool Review) const
{
    QString caption = Caption;
    if (caption.isEmpty())
        caption = Form0Caption(TypeDir ? QStringLiteral("+выбор папки") : QStringLiteral("+выбор файла"));
    QString sms = SMS;
    if (sms.isEmpty())
        sms = TypeDir ? QStringLiteral("Выберите папку:") : QStringLiteral("Выберите файл:");
    QString directory = Directory.isEmpty() ? F->ProgramDirName(true) : Directory;
    F->DirSlash(directory, platform::PathDelim, true);
    const QString mask = Mask.isEmpty() ? QStringLiteral("*") : Mask;

    TFormN form;
    form.setObjectName(QStringLiteral("Form05FileListBox"));
    form.setWindowTitle(Form0Caption(caption));
    form.i1 = FileListDialogKind;
    form.b2 = TypeDir;

    const QLabel *label = messageLabel(form, sms, LabelWrapWidth);
    const int listWidth = std::max(MinListWidth, label->width());
    const int clientWidth = listWidth + 16;

    auto *list = new platform::FileListBox(&form);
    list->setObjectName(QStringLiteral("FileListBox"));
    list->setMode(TypeDir ? platform::FileListBox::Folders : platform::FileListBox::Files);
    list->setShowGlyphs(true);
    list->setMask(mask);
    list->setDirectory(directory);
    FileListBoxObjects(list, TypeDir);
    list->setGeometry(8, label->y() + label->height() + 8, listWidth, listHeight(list->count(), list->itemHeight()));
    list->viewport()->installEventFilter(new DoubleClickAccepts(&form, list));

    const int y = list->y() + list->height() + 8;
    if (Review && !TypeDir) {
        QPushButton *review = button(form, QStringLiteral("Обзор..."), QStringLiteral("ReviewButton"), 8, y);
        QObject::connect(review, &QPushButton::clicked, &form, [&form] { reviewClick(&form); });
    }
    QPushButton *ok = okCancelButtons(form, clientWidth - 2 * ButtonWidth - 16, y);
    QObject::connect(ok, &QPushButton::clicked, &form, [&form] { okClick(&form); });
    form.setClientSize(clientWidth, y + ButtonHeight + 8);

    // The list takes the keys first, as the first control in tab order.
    list->setFocus();
    QString result;
    if (form.showModal() == ResultOk || form.b1) {
        if (selectedRow(list) >= 0)
            result = list->fileName();
        if (TypeDir)
            F->DirSlash(result, platform::PathDelim, true);
    }
    return result;
}

void TLumvar::Form05ExtractFileName(QString &f) const
{
    F->DirSlash(f, platform::PathDelim, false);
    f = F->ExtractFileName(f, true);
}
