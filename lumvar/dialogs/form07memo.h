#pragma once

#include <QString>

#include <functional>

class QWidget;

// The notepad's file dialogs (Lumvar->Form07Memo).
namespace memo {

struct FileQuestion
{
    bool save = false;
    // Qt's filter syntax: "Name (*.ext);;Other (*.*)".
    QString filter;
    // The folder the dialog starts in; empty for the current one.
    QString directory;
};

// The chosen file's full name; empty for a refusal.
using FileDialog = std::function<QString(QWidget *parent, const FileQuestion &question)>;

// Test seam: answers the notepad's file dialogs instead of showing them. An
// empty function restores the real dialogs. Never used by the product.
void setFileDialog(FileDialog dialog);

} // namespace memo
