/*
 * Gives the search window its desktop side: dragging, opening, copying and tooltips for found
 * files, context menus for the file list and the lines panel, opening a line in an external
 * editor, saving results, and the counts panel. FoundFilesList asks the window through its FileOf
 * and ToolTipOf callbacks, set in connectDesktopActions, so a drag or tooltip reads FoundFiles as
 * it stands at that moment. Menus are built per click for one row, and their callers run and
 * delete them; each action captures the row, and the method it calls checks that row against
 * FoundFiles when it runs. LineAt maps a lines-panel row back to a file and line number through
 * m_memoFile, m_memoFirst and each TFileInfo's First and Count, and both the editor action and its
 * menu item rest on it. StartFrom fills the fields from the command line and queues a click on the
 * search button.
 */
#include "app/commandline.h"
#include "app/foundfileslist.h"
#include "app/unit1.h"
#include "search/foundlines.h"

#include "lumvar/files/tiniprogram.h"
#include "platform/os/fileio.h"
#include "platform/os/launch.h"
#include "platform/os/nativename.h"
#include "platform/widgets/desktopfiles.h"
#include "platform/widgets/linesview.h"

#include <QActionGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <memory>

namespace {

// The setting in the program's settings file that holds the editor command.
const QString EditorSetting = QStringLiteral("Редактор");

// The part after the last slash: "a/b.txt" gives "b.txt"; with no slash lastIndexOf gives -1, so
// mid(0) returns the whole path.
QString nameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

FoundFilesList::FoundFilesList(QWidget *parent)
    : QListWidget(parent)
{
    // Drags only go out, and as copies: the list takes no drops, and a drag never asks for the
    // file to be moved.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
}

bool FoundFilesList::viewportEvent(QEvent *event)
{
    // Asked for when shown: a row's encodings may still change.
    if (event->type() == QEvent::ToolTip && ToolTipOf) {
        // Returning true after handling keeps the base class from showing a tip of its own; an
        // empty tip, as over space below the last row, hides any tip still shown.
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex at = indexAt(help->pos());
        const QString tip = at.isValid() ? ToolTipOf(at.row()) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(at));
        return true;
    }
    return QListWidget::viewportEvent(event);
}

QStringList FoundFilesList::mimeTypes() const
{
    return {QStringLiteral("text/uri-list"), QStringLiteral("text/plain")};
}

// Rows for which FileOf gives an empty name (no callback set, or a row past FoundFiles) are
// skipped; when none are left, null is returned and no drag takes place.
QMimeData *FoundFilesList::mimeData(const QList<QListWidgetItem *> &items) const
{
    QList<QUrl> urls;
    QStringList names;
    for (QListWidgetItem *item : items) {
        const QString file = FileOf ? FileOf(row(item)) : QString();
        if (file.isEmpty())
            continue;
        urls.append(platform::localFileUrl(file));
        names.append(platform::displayName(file));
    }
    if (urls.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setUrls(urls);
    data->setText(names.join(u'\n'));
    return data;
}

void TForm1::ShowCounts()
{
    QStringList parts;
    // UTF-8 and UTF-16 files go unfound while this is off: it is never out of sight.
    if (!RecogniseUnicode)
        parts.append(QStringLiteral("только Windows-1251"));
    // m_searchStart keeps its default value until a search starts, so the default means nothing
    // was searched yet and the panel shows at most the Windows-1251 note.
    const bool searched = m_searchStart != std::chrono::steady_clock::time_point{};
    // While a search is not idle, found files and elapsed time come from the live state; once
    // idle, the figures last set stay as they were.
    if (searched && SearchState != StateIdle) {
        Counts.Found = FoundFiles.size();
        Counts.Milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_searchStart)
                .count();
    }
    // A search with nothing to look for still runs, and ends as done: the
    // panel says why it cannot find anything.
    if (searched) {
        // A missing name is checked before a missing phrase: with no file looked at, the phrase
        // does not matter.
        if (SearchMasks.matchesNoName())
            parts.append(QStringLiteral("Имя файла не задано — ни один файл не просмотрен"));
        else if (SearchPhrase.isEmpty())
            parts.append(QStringLiteral("Слово или фраза не заданы — искать нечего"));
        else
            parts.append(Counts.Text());
    }
    StatusCounts->setText(parts.join(QStringLiteral(" · ")));
}

void TForm1::connectDesktopActions()
{
    StatusCounts->setToolTip(QStringLiteral("Просмотрено папок и файлов, найдено файлов и строк, "
                                            "не удалось прочитать файлов, время поиска"));
    // The counts can be selected and copied, as into a report.
    StatusCounts->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Read once while the controls are wired; with no settings file the command stays empty, and
    // the editor item is never offered.
    if (IniProgram)
        EditorCommand = IniProgram->ReadString(EditorSetting, QString(), true);

    // ListBox1 must have been built as a FoundFilesList: this cast does not check it.
    auto *list = static_cast<FoundFilesList *>(ListBox1);
    // Out-of-range rows give an empty name, which mimeData skips.
    list->FileOf = [this](int row) { return row >= 0 && row < FoundFiles.size() ? FoundFiles.at(row).F : QString(); };
    list->ToolTipOf = [this](int row) { return FoundFileToolTip(row); };
    connect(ListBox1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { OpenFoundFile(ListBox1->row(item)); });
    ListBox1->installEventFilter(this);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex at = ListBox1->indexAt(pos);
        // Over no row, the current row is used only when the list has focus, as for the menu key;
        // otherwise -1, for which ListBox1Menu returns null and nothing is shown.
        const int row = at.isValid() ? at.row() : (ListBox1->hasFocus() ? ListBox1->currentRow() : -1);
        // The unique_ptr deletes the menu once exec returns, as ListBox1Menu leaves that to its
        // caller.
        const std::unique_ptr<QMenu> menu(ListBox1Menu(row));
        if (menu)
            menu->exec(ListBox1->viewport()->mapToGlobal(pos));
    });
    // The lines panel's own menu, with what works on the found files added.
    Memo1->installEventFilter(this);
    // Both are watched: a mouse right-click reaches the viewport, the keyboard's menu key reaches
    // the panel itself.
    Memo1->viewport()->installEventFilter(this);
}

bool TForm1::desktopEventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Enter with no modifier beyond the keypad's opens the file; returning true keeps the
        // list from handling it, and every other key returns false and reaches the list.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && ListBox1->currentRow() >= 0) {
            OpenFoundFile(ListBox1->currentRow());
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::ContextMenu || !Memo1 || (watched != Memo1 && watched != Memo1->viewport()))
        return false;
    const auto *menuEvent = static_cast<QContextMenuEvent *>(event);
    qsizetype row = -1;
    QPoint at = menuEvent->globalPos();
    if (watched == Memo1->viewport()) {
        // The row under the pointer; below the last row this may be out of range, and the menu is
        // still shown with its editor item disabled.
        row = Memo1->rowAt(menuEvent->pos().y());
    } else if (menuEvent->reason() == QContextMenuEvent::Keyboard) {
        // From the keyboard the menu opens at the left edge just below the cursor's row: cursor
        // row 12, first visible row 10, row height 16 give y = (2 + 1) * 16 = 48; a cursor above
        // the view counts as row 0 of it.
        row = Memo1->cursorPosition().row;
        at = Memo1->viewport()->mapToGlobal(
            QPoint(0, int(std::max<qsizetype>(0, row - Memo1->firstVisibleRow()) + 1) * Memo1->rowHeight()));
    } else {
        // A mouse event that reached the panel rather than its viewport is left to default
        // handling.
        return false;
    }
    const std::unique_ptr<QMenu> menu(Memo1Menu(row));
    // Memo1Menu always returns a menu, so it is not checked for null.
    menu->exec(at);
    return true;
}

QMenu *TForm1::ListBox1Menu(int row)
{
    // Null for no row; the caller shows nothing then.
    if (row < 0 || row >= FoundFiles.size())
        return nullptr;
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("Открыть"), this, [this, row] { OpenFoundFile(row); });
    menu->addAction(QStringLiteral("Открыть папку"), this, [this, row] { ShowFoundFileFolder(row); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Копировать путь"), this, [this, row] { CopyFoundFilePath(row); });
    menu->addAction(QStringLiteral("Копировать имя"), this, [this, row] { CopyFoundFileName(row); });
    menu->addSeparator();
    // For a file judged wrong: its lines read again, all in the one chosen.
    QMenu *encodings = menu->addMenu(QStringLiteral("Кодировка"));
    encodings->setAccessibleName(QStringLiteral("Кодировка"));
    // The search's store still grows while it runs.
    encodings->setEnabled(SearchState == StateIdle);
    // The group makes the four encodings exclusive, and as the submenu's child it is deleted with
    // the menu.
    auto *group = new QActionGroup(encodings);
    const PhraseMatcher::Encoding current = FoundFileEncoding(row);
    using Encoding = PhraseMatcher::Encoding;
    for (const Encoding e : {Encoding::Ansi, Encoding::Koi8R, Encoding::Cp866, Encoding::Utf8}) {
        // Each action captures its row and encoding; the file's lines are read again only when it
        // is chosen.
        QAction *a = encodings->addAction(EncodingName(e), this, [this, row, e] { ReadFoundFileAs(row, e); });
        a->setCheckable(true);
        a->setChecked(e == current);
        group->addAction(a);
    }
    return menu;
}

QMenu *TForm1::Memo1Menu(qsizetype row)
{
    auto *menu = new QMenu(this);
    // The toolkit's own words for these, in the language it was given.
    QAction *copy =
        menu->addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), Memo1, &platform::LinesView::copy);
    copy->setShortcut(QKeySequence::Copy);
    // Copy is enabled only with a selection, Select All only when the panel has rows.
    copy->setEnabled(Memo1->hasSelection());
    QAction *all = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"), Memo1,
                                   &platform::LinesView::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(Memo1->rowCount() > 0);
    menu->addSeparator();
    // The editor item appears only for a non-blank command and is enabled only when LineAt maps
    // the row; the file and line found here are thrown away and found again when the item is
    // chosen.
    if (!EditorCommand.trimmed().isEmpty()) {
        QString file;
        qint64 line = 0;
        QAction *editor =
            menu->addAction(QStringLiteral("Открыть в редакторе"), this, [this, row] { OpenInEditor(row); });
        editor->setEnabled(LineAt(row, file, line));
    }
    QAction *save = menu->addAction(QStringLiteral("Сохранить результаты..."), this, [this] { SaveResultsAs(); });
    save->setEnabled(!FoundFiles.isEmpty());
    menu->addAction(QStringLiteral("Команда редактора..."), this, [this] { AskEditorCommand(); });
    return menu;
}

void TForm1::OpenFoundFile(int row)
{
    if (row < 0 || row >= FoundFiles.size())
        return;
    // When no program opens the file, the user is told with an error message.
    if (!platform::openWithDefaultApplication(FoundFiles.at(row).F))
        Lumvar->Form01MessageError(QStringLiteral("+открытие файла"),
                                   QStringLiteral("Для этого файла не нашлось программы!"), QString());
}

void TForm1::ShowFoundFileFolder(int row)
{
    if (row >= 0 && row < FoundFiles.size())
        platform::showInFileManager(FoundFiles.at(row).F);
}

void TForm1::CopyFoundFilePath(int row)
{
    if (row < 0 || row >= FoundFiles.size())
        return;
    // Text is for reading; a name that is not UTF-8 reaches a file manager
    // or a terminal through its URL, which keeps the name's bytes.
    const QString &file = FoundFiles.at(row).F;
    // The clipboard takes ownership of the mime data.
    auto *data = new QMimeData;
    data->setUrls({platform::localFileUrl(file)});
    data->setText(platform::displayName(file));
    QGuiApplication::clipboard()->setMimeData(data);
}

QString TForm1::FoundFileToolTip(int row) const
{
    if (row < 0 || row >= FoundFiles.size())
        return QString();
    const TFileInfo &f = FoundFiles.at(row);
    QString tip = platform::displayName(f.F);
    // The tag belongs to the file's name row, the one just before First; with no tag, only the
    // name is shown.
    const QString tag = f.Lines ? f.Lines->lineTag(f.First - 1) : QString();
    if (!tag.isEmpty())
        tip += QStringLiteral("\nКодировка: ") + tag;
    return tip;
}

void TForm1::CopyFoundFileName(int row)
{
    if (row >= 0 && row < FoundFiles.size())
        QGuiApplication::clipboard()->setText(platform::displayName(nameOf(FoundFiles.at(row).F)));
}

bool TForm1::LineAt(qsizetype row, QString &file, qint64 &line) const
{
    if (row < 0 || row >= Memo1->rowCount())
        return false;
    const qsizetype index = m_memoFirst + row;
    const TFileInfo *f = nullptr;
    if (m_memoFile >= 0) {
        if (m_memoFile >= FoundFiles.size())
            return false;
        f = &FoundFiles.at(m_memoFile);
    } else {
        // All of the search's lines: a file read again is shown on its own,
        // and this view comes back only with a new search, so every file is
        // still in m_lines, in order.
        auto it = std::upper_bound(FoundFiles.cbegin(), FoundFiles.cend(), index,
                                   [](qsizetype i, const TFileInfo &f) { return i < f.First - 1; });
        if (it == FoundFiles.cbegin())
            return false;
        f = &*--it;
        // A file read again points at its own store, whose line numbers are not m_lines's, so a
        // row that lands on it is refused.
        if (f->Lines != m_lines.get())
            return false;
    }
    // The file's name row, just before its first line, or one of its lines;
    // not the blank row after it.
    if (index < f->First - 1 || index >= f->First + f->Count)
        return false;
    file = f->F;
    // On the name row the file opens at its top.
    line = index >= f->First ? std::max<qint64>(1, f->Lines->lineNumber(index)) : 1;
    return true;
}

bool TForm1::OpenInEditor(qsizetype row)
{
    QString file;
    qint64 line = 0;
    if (EditorCommand.trimmed().isEmpty() || !LineAt(row, file, line))
        return false;
    QString command = EditorCommand;
    // A command that names no file gets it as its last argument.
    if (!command.contains(QLatin1String("{file}")))
        command += QLatin1String(" {file}");
    // The placeholders are replaced in the split arguments, so a file name with spaces stays one
    // argument.
    const bool started = platform::startCommandLine(
        command, {{QStringLiteral("{file}"), file}, {QStringLiteral("{line}"), QString::number(line)}});
    if (!started)
        Lumvar->Form01MessageError(QStringLiteral("+редактор"), QStringLiteral("Редактор не удалось запустить!"),
                                   QString());
    return started;
}

QString TForm1::ResultsText() const
{
    QString text;
    for (const TFileInfo &f : FoundFiles) {
        // Each file's name on a line of its own, then each of its lines after a tab; with nothing
        // found the text is empty.
        text += platform::displayName(f.F);
        text += u'\n';
        for (const QString &line : f.A()) {
            text += u'\t';
            text += line;
            text += u'\n';
        }
    }
    return text;
}

bool TForm1::SaveResults(const QString &fileName) const
{
    platform::FileWriter writer;
    if (writer.open(fileName) != platform::OpenStatus::Ok)
        return false;
    const QByteArray bytes = ResultsText().toUtf8();
    // A failed write is discarded rather than committed; success is what commit reports.
    if (!writer.write(bytes.constData(), bytes.size())) {
        writer.discard();
        return false;
    }
    return writer.commit();
}

void TForm1::SaveResultsAs()
{
    const QString fileName = QFileDialog::getSaveFileName(
        this, QStringLiteral("Сохранить результаты"), QDir::home().filePath(QStringLiteral("Результаты поиска.txt")),
        QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*)"));
    // An empty name means the dialog was cancelled.
    if (fileName.isEmpty())
        return;
    if (!SaveResults(fileName))
        Lumvar->Form01MessageError(QStringLiteral("+сохранение"), QStringLiteral("Результаты не удалось сохранить!"),
                                   QString());
}

void TForm1::AskEditorCommand()
{
    TStringList input;
    Lumvar->Form02Input(QStringLiteral("+редактор"),
                        {QStringLiteral("Команда редактора ({file} — файл, {line} — номер строки):")}, {EditorCommand},
                        QStringList(), QList<QChar>(), input);
    // An accepted blank command is stored too, and hides the editor item from then on.
    if (input.isEmpty())
        return; // refused
    EditorCommand = input.at(0);
    // Without a settings file the command holds only for this run.
    if (IniProgram)
        IniProgram->WriteString(EditorSetting, EditorCommand, true);
}

void TForm1::StartFrom(const StartOptions &options)
{
    // For this run only: every file read as Windows-1251 alone.
    if (options.Windows1251) {
        // Shown at once, so the note appears before any search is made.
        RecogniseUnicode = false;
        ShowCounts();
    }
    if (options.HasFolder)
        ShowFolder(options.Folder);
    if (options.HasMask)
        LabeledEdit1.edit->setText(options.Mask);
    // Asked to search without a mask, the search must not come to nothing
    // for want of one.
    else if ((options.HasFolder || options.HasPhrase) && LabeledEdit1.edit->text().isEmpty())
        LabeledEdit1.edit->setText(QStringLiteral("*"));
    if (options.HasPhrase) {
        LabeledEdit2.edit->setText(options.Phrase);
        // Deferred until the message loop runs, and skipped if a search is already going by then.
        QTimer::singleShot(0, this, [this] {
            if (SearchState == StateIdle)
                Button2->click();
        });
    }
}
