#include "app/unit1.h"

#include "platform/pathdelim.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

void TForm1::Button2Click()
{
    if (SearchState > StateIdle) {
        SearchState = StateStopAsked;
        return;
    }
    ListBox1->clear();
    Memo1->clear();
    SearchDir = ComboBox1->currentText();
    Lumvar->F->DirSlash(SearchDir, platform::PathDelim, true);
    SearchMask = LabeledEdit1.edit->text();
    SearchPhrase = LabeledEdit2.edit->text().toLower();
    FoundFiles.clear();
    RecordSearch();
    Button2->setText(QStringLiteral("Стоп"));
    SearchState = StateRunning;
    SystemFile(SearchDir);
    Button2->setText(QStringLiteral("Поиск"));
    if (SearchState == StateFailed)
        StatusBar1->setText(QStringLiteral("Увы, что-то пошло не так! Не все файлы найдены!"));
    else if (SearchState == StateStopAsked)
        StatusBar1->setText(QStringLiteral("Поиск файлов остановлен пользователем!"));
    else
        StatusBar1->setText(QStringLiteral("Готово!"));
    SearchState = StateIdle;
}

void TForm1::SystemFile(QString Dir)
{
    (void)Dir;
}

bool TForm1::PumpMessages()
{
    return SearchState >= StateRunning;
}

void TForm1::ListBox1Click()
{
    const int index = ListBox1->currentRow();
    if (index < 0 || index >= ListBox1->count() || index >= FoundFiles.size())
        return;
    Memo1->clear();
    for (const QString &line : FoundFiles.at(index).A)
        Memo1->appendPlainText(line);
}
