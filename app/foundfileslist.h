#pragma once

#include <QListWidget>

#include <functional>

// The found-files list: a row dragged out carries its file as a file: URL,
// for a file manager or an editor to take; it is only ever copied.
class FoundFilesList : public QListWidget
{
    Q_OBJECT

public:
    explicit FoundFilesList(QWidget *parent = nullptr);
    // The full name of the file a row lists.
    std::function<QString(int row)> FileOf;
    // What hovering over a row tells; empty for nothing.
    std::function<QString(int row)> ToolTipOf;

protected:
    bool viewportEvent(QEvent *event) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
};
