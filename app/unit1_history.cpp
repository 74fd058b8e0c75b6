#include "app/unit1.h"

#include <QComboBox>

#include <algorithm>

namespace {

// The removal dialog's result is cut into at most this many fields.
constexpr int MaxRemovedFields = 255;

// The position of the line equal to `text` ignoring case, or -1.
int findLine(const TStringList &lines, const QString &text)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (QString::compare(lines.at(i), text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

void TForm1::Button1Click()
{
    QString folder = ComboBox1Folder();
    if (Lumvar->Form06ShellTreeViewDir(QString(), QString(), folder))
        ShowFolder(folder);
}

void TForm1::BitBtn1Click()
{
    WorkList = ComboBox1Items();
    // The dialog joins the ticked folders with the separator, so a folder
    // named with "|" (possible here) would make the result ambiguous. Then
    // the folders are joined with a line break, which no history line holds.
    const bool barInName =
        std::any_of(WorkList.cbegin(), WorkList.cend(), [](const QString &folder) { return folder.contains(u'|'); });
    const QChar sep = barInName ? QChar(u'\n') : QChar(u'|');
    const QString checked = Lumvar->Form04CheckListBox(QString(), QString(), WorkList, sep);
    if (checked.isEmpty())
        return;

    for (int n = 1; n <= MaxRemovedFields; ++n) {
        const QString field = Lumvar->S->CopyN(checked, quint8(n), sep);
        if (field.isEmpty())
            break;
        const int line = findLine(HistoryList, field);
        // The first three lines are the mask, the phrase and the last folder.
        if (line >= 3)
            Lumvar->SL->Delete(HistoryList, line);
    }
    SaveHistory();
    ComboBox1Add();
}
