#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>

namespace platform {

// A list of the entries of one folder, the way the Windows toolkit's file
// list box shows them: files by name, folders as "[name]", the folder itself
// and its parent as "[.]" and "[..]" (not at the file system's root, as on a
// drive root). Folders come first, then files, each group sorted by name
// ignoring case. Names are decoded with fromNativeName, so item text joined
// to directory() always names the entry on disk.
//
// The list fills itself whenever the folder, the mask, the mode or the
// hidden-entry choice changes; refresh() reads the folder again. Each item's
// icon is its attached picture (16 x 16): with showGlyphs() on, filling gives
// files and folders the style's standard icons; callers may replace them
// (FileListBoxObjects puts the shell's icons there).
class FileListBox : public QListWidget
{
    Q_OBJECT

public:
    enum Mode {
        Files = 1,   // regular files and everything else that is not a folder
        Folders = 2, // folders only, as "[name]"
        FilesAndFolders = Files | Folders,
    };

    explicit FileListBox(QWidget *parent = nullptr);

    // The folder listed, always with a trailing '/'. A folder that cannot be
    // read is still taken, and shows an empty list.
    QString directory() const { return m_directory; }
    void setDirectory(const QString &directory);

    // Windows-style name patterns: '*' any run of characters, '?' one
    // character, letter case ignored, "*.*" every name; several patterns are
    // separated by ';'. Folders are filtered too ("*" keeps them all). An
    // empty mask is "*".
    QString mask() const { return m_mask; }
    void setMask(const QString &mask);
    // True when `name` matches `mask` by the rules above.
    static bool matchesMask(const QString &name, const QString &mask);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

    // Names beginning with '.' (other than "." and "..") are hidden by default.
    bool showHidden() const { return m_showHidden; }
    void setShowHidden(bool show);

    bool showGlyphs() const { return m_showGlyphs; }
    void setShowGlyphs(bool show);

    // Height of every row; new items get it too.
    int itemHeight() const { return m_itemHeight; }
    void setItemHeight(int height);

    // directory() joined with the current item's text; empty with no current item.
    QString fileName() const;
    // Moves to the folder of `path` (a file or a folder name; a relative name
    // is taken against directory()) and, where its last element names an
    // item, makes that item current.
    void applyFilePath(const QString &path);

    void refresh();

private:
    void addEntry(const QString &text, bool folder);

    QString m_directory;
    QString m_mask = QStringLiteral("*");
    Mode m_mode = Files;
    bool m_showHidden = false;
    bool m_showGlyphs = false;
    int m_itemHeight = 17;
    class FixedRowDelegate *m_rows = nullptr;
};

} // namespace platform
