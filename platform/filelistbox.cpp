/*
 * Lists one folder's entries in a list widget. readFolder gives each name and whether it is a
 * folder; refresh filters these by hidden state, mode and a semicolon-separated wildcard mask,
 * sorts them and adds rows. Every setter stores its value and calls refresh, except setItemHeight,
 * which only relayouts. m_directory always ends with the delimiter, and readFolder relies on that
 * to join names to it. Folder rows are shown in square brackets, which applyFilePath allows for
 * when it looks a name up.
 */
#include "platform/filelistbox.h"

#include "platform/fixedrowdelegate.h"
#include "platform/locale.h"
#include "platform/nativename.h"
#include "platform/pathdelim.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace platform {

namespace {

bool sameLetter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// '*' and '?' with backtracking to the last star: linear in practice.
bool wildcardMatch(QStringView name, QStringView pattern)
{
    // starP is the last star seen and starN where the name stood after it; on a mismatch the star
    // swallows one more character. For "ab.txt" against "*.txt" the '.' fails at n=0 and n=1, then
    // matches at n=2, and the rest follow.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty remainder, so "abc" matches "abc*".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

struct Entry
{
    QString name;
    bool folder;
};

QList<Entry> readFolder(const QString &directory)
{
    QList<Entry> entries;
    const QByteArray native = toNativeName(directory);
    DIR *dir = ::opendir(native.constData());
    if (!dir)
        return entries;
    while (const dirent *d = ::readdir(dir)) {
        // Joined without a delimiter: the directory passed in ends with one.
        const QByteArray full = native + d->d_name;
        struct stat st;
        // A link counts as what it points to; a dangling one as a file.
        const bool folder = ::stat(full.constData(), &st) == 0 && S_ISDIR(st.st_mode);
        entries.append(Entry{fromNativeName(QByteArrayView(d->d_name)), folder});
    }
    ::closedir(dir);
    return entries;
}

} // namespace

FileListBox::FileListBox(QWidget *parent)
    : QListWidget(parent)
{
    setIconSize(QSize(16, 16));
    // Rows exactly as high as itemHeight(): a size hint on the items cannot do
    // it, since the style adds to an icon row.
    m_rows = new FixedRowDelegate(m_itemHeight, this);
    setItemDelegate(m_rows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    m_directory = QDir::currentPath();
    if (!m_directory.endsWith(PathDelim))
        m_directory += PathDelim;
    refresh();
}

void FileListBox::setDirectory(const QString &directory)
{
    QString d = directory.isEmpty() ? QDir::currentPath() : directory;
    // A relative name is taken in the current folder: "../x" from "/home/u/" becomes "/home/x/"
    // after cleanPath.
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
    m_mask = mask.isEmpty() ? QStringLiteral("*") : mask;
    refresh();
}

bool FileListBox::matchesMask(const QString &name, const QString &mask)
{
    const QStringList patterns = (mask.isEmpty() ? QStringLiteral("*") : mask).split(u';');
    for (QString pattern : patterns) {
        pattern = pattern.trimmed();
        if (pattern.isEmpty())
            continue;
        // "*.*" matches every name, even one without a dot such as "README", which wildcardMatch
        // alone would reject. Empty pieces are skipped, so a mask of only ";" matches nothing.
        if (pattern == QLatin1String("*.*") || wildcardMatch(name, pattern))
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
    // Only relayouts: the rows keep their content, and the delegate gives the new height.
    doItemsLayout();
}

QString FileListBox::fileName() const
{
    const QListWidgetItem *it = currentItem();
    return it ? m_directory + it->text() : QString();
}

void FileListBox::applyFilePath(const QString &path)
{
    if (path.isEmpty())
        return;
    // A relative path is taken in the current folder: "docs/a.txt" from "/h/" opens "/h/docs" and
    // selects the row "a.txt" or "[a.txt]", ignoring case.
    const QString full = QDir::isRelativePath(path) ? m_directory + path : path;
    QFileInfo info(full);
    QString name = info.fileName();
    QString folder = info.path();
    if (name.isEmpty()) { // a folder given with its trailing delimiter
        folder = full;
    }
    setDirectory(folder);
    if (name.isEmpty())
        return;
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
    // The list is the item's parent and owns it.
    auto *it = new QListWidgetItem(text, this);
    if (m_showGlyphs)
        it->setIcon(style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
}

void FileListBox::refresh()
{
    clear();
    const QList<Entry> entries = readFolder(m_directory);
    // At the root "." and ".." are left out; elsewhere they still pass through the mode and mask
    // filters.
    const bool root = QDir(m_directory).isRoot();
    QStringList folders;
    QStringList files;
    bool dot = false;
    bool dotDot = false;
    for (const Entry &e : entries) {
        const bool special = e.name == QLatin1String(".") || e.name == QLatin1String("..");
        if (special && root)
            continue;
        if (!special && !m_showHidden && e.name.startsWith(u'.'))
            continue;
        if (!(m_mode & (e.folder ? Folders : Files)) || !matchesMask(e.name, m_mask))
            continue;
        if (e.name == QLatin1String("."))
            dot = true;
        else if (e.name == QLatin1String(".."))
            dotDot = true;
        else
            (e.folder ? folders : files).append(e.name);
    }
    const auto byName = [](const QString &a, const QString &b) {
        const int c = compareTextIgnoreCase(a, b);
        // Names equal but for case are ordered by code points, e.g. "A" before "a", so the order
        // does not depend on the input's order.
        return c != 0 ? c < 0 : a < b;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    // Rows come as [.], [..], then bracketed folders, then files.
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
