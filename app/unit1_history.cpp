#include "app/unit1.h"

#include <QComboBox>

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
    QString folder = ComboBox1->currentText();
    if (Lumvar->Form06ShellTreeViewDir(QString(), QString(), folder))
        ComboBox1->setEditText(folder);
}

void TForm1::BitBtn1Click()
{
    WorkList = ComboBox1Items();
    const QString checked = Lumvar->Form04CheckListBox(QString(), QString(), WorkList, u'|');
    if (checked.isEmpty())
        return;

    // Linux folder names may hold the separator itself: the longest run of
    // fields that spells a listed folder counts as that one folder.
    QStringList fields;
    for (int n = 1; n <= MaxRemovedFields; ++n) {
        const QString field = Lumvar->S->CopyN(checked, quint8(n), u'|');
        if (field.isEmpty())
            break;
        fields.append(field);
    }
    for (qsizetype i = 0; i < fields.size();) {
        qsizetype taken = 1;
        for (qsizetype n = fields.size() - i; n > 1; --n) {
            if (findLine(WorkList, fields.mid(i, n).join(u'|')) >= 0) {
                taken = n;
                break;
            }
        }
        const int line = findLine(HistoryList, fields.mid(i, taken).join(u'|'));
        // The first three lines are the mask, the phrase and the last folder.
        if (line >= 3)
            Lumvar->SL->Delete(HistoryList, line);
        i += taken;
    }
    Lumvar->SL->SaveToFile(HistoryList, HistoryFileName);
    ComboBox1Add();
}
