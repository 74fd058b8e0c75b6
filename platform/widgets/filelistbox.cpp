/*
 * Lists one folder's entries in a list widget. Each setter stores its value and calls refresh,
 * which clears the list, enumerates every entry with DirEnum, and filters by special names, hidden
 * names, mode and mask. It then sorts folders and files apart and adds them as items. fileName and
 * applyFilePath translate between item text and paths by joining to or splitting from m_directory.
 * Row height lives in both m_itemHeight and the FixedRowDelegate, and setItemHeight keeps the two
 * equal.
 */
#include "platform/widgets/filelistbox.h"

#include "platform/os/direnum.h"
#include "platform/os/locale.h"
#include "platform/os/pathdelim.h"
#include "platform/widgets/fixedrowdelegate.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

#include <algorithm>

namespace platform {

FileListBox::FileListBox(QWidget *parent)
    : QListWidget(parent)
{
    setIconSize(QSize(16, 16));
    // Rows exactly as high as itemHeight(): a size hint on the items cannot do
    // it, since the style adds to an icon row.
    m_rows = new FixedRowDelegate(m_itemHeight, this);
    // The delegate is built with the starting height; setItemHeight has to update it as well as
    // m_itemHeight.
    setItemDelegate(m_rows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    // Starts at the process's current folder, with the delimiter that setDirectory also
    // guarantees.
    m_directory = QDir::currentPath();
    if (!m_directory.endsWith(PathDelim))
        m_directory += PathDelim;
    refresh();
}

void FileListBox::setDirectory(const QString &directory)
{
    QString d = directory.isEmpty() ? QDir::currentPath() : directory;
    // A relative name is resolved against the folder shown, not the process folder: "sub" from
    // "/home/a/" gives "/home/a/sub/". cleanPath also folds "..", so ".." from there gives
    // "/home/".
    if (QDir::isRelativePath(d))
        d = m_directory + d;
    d = QDir::cleanPath(d);
    if (!d.endsWith(PathDelim))
        d += PathDelim;
    m_directory = d;
    refresh();
}

void FileListBox::setMask(const QString &mask)
{
    // An empty mask is stored as "*", so mask() never returns empty.
    m_mask = mask.isEmpty() ? QStringLiteral("*") : mask;
    refresh();
}

bool FileListBox::matchesMask(const QString &name, const QString &mask)
{
    // Parts are split on ';', trimmed, and empty ones skipped: " *.txt ; *.ini" tests "*.txt" and
    // "*.ini". "*.*" matches any name, one without a dot included. A mask made only of separators
    // matches nothing.
    const QStringList patterns = (mask.isEmpty() ? QStringLiteral("*") : mask).split(u';');
    for (QString pattern : patterns) {
        pattern = pattern.trimmed();
        if (pattern.isEmpty())
            continue;
        if (pattern == QLatin1String("*.*") || matchesWildcard(name, pattern))
            return true;
    }
    return false;
}

void FileListBox::setMode(Mode mode)
{
    m_mode = mode;
    refresh();
}

void FileListBox::setShowHidden(bool show)
{
    m_showHidden = show;
    refresh();
}

void FileListBox::setShowGlyphs(bool show)
{
    m_showGlyphs = show;
    refresh();
}

void FileListBox::setItemHeight(int height)
{
    m_itemHeight = height;
    m_rows->setHeight(height);
    // Relays out the existing rows at the new height without reading the folder again.
    doItemsLayout();
}

QString FileListBox::fileName() const
{
    const QListWidgetItem *it = currentItem();
    // The item text is joined exactly as listed, so a folder item brings its brackets.
    return it ? m_directory + it->text() : QString();
}

void FileListBox::applyFilePath(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString full = QDir::isRelativePath(path) ? m_directory + path : path;
    QFileInfo info(full);
    QString name = info.fileName();
    QString folder = info.path();
    // QFileInfo of "/a/b/" has an empty file name, so the whole path is taken as the folder.
    if (name.isEmpty()) { // a folder given with its trailing delimiter
        folder = full;
    }
    setDirectory(folder);
    if (name.isEmpty())
        return;
    // setDirectory has just refilled the list with no current row. The first item equal to the
    // name, or to "[name]", ignoring case, becomes current; with no match none is current.
    for (int i = 0; i < count(); ++i) {
        const QString text = item(i)->text();
        if (text.compare(name, Qt::CaseInsensitive) == 0
            || text.compare(u'[' + name + u']', Qt::CaseInsensitive) == 0) {
            setCurrentRow(i);
            return;
        }
    }
}

void FileListBox::addEntry(const QString &text, bool folder)
{
    auto *it = new QListWidgetItem(text, this);
    if (m_showGlyphs)
        it->setIcon(style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
}

void FileListBox::refresh()
{
    clear();
    // At the root, "." and ".." are left out.
    const bool root = QDir(m_directory).isRoot();
    QStringList folders;
    QStringList files;
    bool dot = false;
    bool dotDot = false;
    DirEnum listing;
    DirEntry e;
    // The listing itself always asks for "*"; the mask is applied below so that folders are
    // filtered by it too.
    for (bool more = listing.findFirst(m_directory, QStringLiteral("*"), e); more; more = listing.findNext(e)) {
        const QString &name = e.Name;
        // A link counts as what it points to; a dangling one as a file.
        const bool folder = e.Kind == EntryKind::Directory;
        const bool special = name == QLatin1String(".") || name == QLatin1String("..");
        if (special && root)
            continue;
        if (!special && !m_showHidden && name.startsWith(u'.'))
            continue;
        // Mode is a bit set (Files 1, Folders 2). "." and ".." pass through the mode and the mask
        // as well, so Files mode or a mask such as "*.txt" drops them.
        if (!(m_mode & (folder ? Folders : Files)) || !matchesMask(name, m_mask))
            continue;
        if (name == QLatin1String("."))
            dot = true;
        else if (name == QLatin1String(".."))
            dotDot = true;
        else
            (folder ? folders : files).append(name);
    }
    // Orders ignoring case, and breaks ties by plain code-unit comparison so that, for example,
    // "README" always comes before "readme".
    const auto byName = [](const QString &a, const QString &b) {
        const int c = compareTextIgnoreCase(a, b);
        return c != 0 ? c < 0 : a < b;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    // The final order is "[.]", "[..]", bracketed folders, then files.
    if (dot)
        addEntry(QStringLiteral("[.]"), true);
    if (dotDot)
        addEntry(QStringLiteral("[..]"), true);
    for (const QString &f : std::as_const(folders))
        addEntry(u'[' + f + u']', true);
    for (const QString &f : std::as_const(files))
        addEntry(f, false);
}

} // namespace platform
