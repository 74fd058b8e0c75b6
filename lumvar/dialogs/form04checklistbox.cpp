/*
 * Shows a modal check-list where the user ticks any number of elements, and returns the ticked
 * texts joined by Sep in list order. The overloads take a string list or a list string, and the
 * initial ticks are optional. Form04CheckFileListBox fills the list from the folders or files
 * matching a mask in a directory, and joins the result with "|". OK closes without checking
 * anything, so ticking nothing returns an empty string, the same as a cancel.
 */
#include "lumvar/dialogs/formlayout.h"

#include "platform/os/direnum.h"
#include "platform/widgets/fixedrowdelegate.h"

#include <QListWidget>
#include <QStyle>

// Object names, for handlers and tests: "Form04CheckListBox", "Label1",
// "CheckListBox", "OKButton", "CancelButton".

using namespace formlayout;

namespace {

// A list string is split with a byte-sized field number.

// The toolkit's row height for a check-list box in the form's font.
int checkListItemHeight(const QWidget *list)
{
    const int indicator = list->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, list);
    // Each row is as tall as the larger of the text and the check box's indicator, plus 2.
    return std::max(list->fontMetrics().height(), indicator) + 2;
}

} // namespace

QString TLumvar::Form04CheckListBox(const QString &Caption, const QString &SMS, const TStringList &sl,
                                    const QList<bool> &Checkeds, QChar Sep) const
{
    const QString caption =
        Caption.isEmpty() ? Form0Caption(QStringLiteral("+выбор нескольких элементов из списка")) : Caption;
    const QString sms = SMS.isEmpty() ? QStringLiteral("Выберите элементы из списка:") : SMS;

    TFormN form;
    form.setObjectName(QStringLiteral("Form04CheckListBox"));
    form.setWindowTitle(Form0Caption(caption));

    const QLabel *label = messageLabel(form, sms, LabelWrapWidth);
    const int listWidth = std::max(MinListWidth, label->width());
    const int clientWidth = listWidth + 16;
    int y = label->y() + label->height() + 8;

    auto *list = new QListWidget(&form);
    list->setObjectName(QStringLiteral("CheckListBox"));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    const int itemHeight = checkListItemHeight(list);
    list->setItemDelegate(new platform::FixedRowDelegate(itemHeight, list));
    for (int i = 0; i < sl.size(); ++i) {
        auto *item = new QListWidgetItem(sl.at(i), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Ticks missing from Checkeds leave their rows unchecked.
        item->setCheckState(Checkeds.value(i, false) ? Qt::Checked : Qt::Unchecked);
    }
    list->setGeometry(8, y, listWidth, listHeight(list->count(), itemHeight));

    y = list->y() + list->height() + 8;
    // OK only closes with ResultOk; no ticks are needed.
    form.setModalResult(okCancelButtons(form, clientWidth / 2 - ButtonWidth - 4, y), ResultOk);
    form.setClientSize(clientWidth, y + ButtonHeight + 8);

    // The list takes the keys first, as the first control in tab order.
    list->setFocus();
    QString result;
    if (form.showModal() == ResultOk) {
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem *item = list->item(i);
            if (item->checkState() == Qt::Checked)
                result += item->text() + Sep;
        }
        if (!result.isEmpty())
            result.chop(1);
    }
    return result;
}

QString TLumvar::Form04CheckListBox(const QString &Caption, const QString &SMS, const TStringList &sl, QChar Sep) const
{
    return Form04CheckListBox(Caption, SMS, sl, QList<bool>(), Sep);
}

QString TLumvar::Form04CheckListBox(const QString &Caption, const QString &SMS, const QString &List,
                                    const QList<bool> &Checkeds, QChar Sep) const
{
    return Form04CheckListBox(Caption, SMS, formlayout::splitList(*S, List, Sep), Checkeds, Sep);
}

QString TLumvar::Form04CheckListBox(const QString &Caption, const QString &SMS, const QString &List, QChar Sep) const
{
    return Form04CheckListBox(Caption, SMS, List, QList<bool>(), Sep);
}

QString TLumvar::Form04CheckFileListBox(const QString &Caption, const QString &SMS, bool TypeDir,
                                        const QString &Directory, const QString &Mask) const
{
    QString caption = Caption;
    if (caption.isEmpty())
        caption = Form0Caption(TypeDir ? QStringLiteral("+выбор папок") : QStringLiteral("+выбор файлов"));
    QString sms = SMS;
    if (sms.isEmpty())
        sms = TypeDir ? QStringLiteral("Выберите одну или несколько папок:")
                      : QStringLiteral("Выберите один или несколько файлов:");
    // With no directory given, the program's own folder is used.
    const QString directory = Directory.isEmpty() ? F->ProgramDirName(true) : Directory;
    const QString mask = Mask.isEmpty() ? QStringLiteral("*") : Mask;

    // The change must come first, because the scan below reads "." and so lists the current
    // directory.
    F->ChDir(directory, false);
    TStringList names;
    platform::DirEnum entries;
    platform::DirEntry entry;
    for (bool found = entries.findFirst(QStringLiteral("."), mask, entry); found; found = entries.findNext(entry)) {
        // Only folders are kept when TypeDir is set, and only non-folders otherwise. "." and ".."
        // are always dropped.
        if (F->Directory(entry.Attr) == TypeDir && entry.Name != QLatin1String(".")
            && entry.Name != QLatin1String(".."))
            names.append(entry.Name);
    }
    return Form04CheckListBox(caption, sms, names, QChar(u'|'));
}
