#pragma once

#include "platform/os/direnum.h"
#include "platform/os/folderhandle.h"

#include <QList>
#include <QString>

#include <climits>
#include <cstddef>
#include <functional>
#include <vector>

// The one depth-first walk of a folder tree, stepped by its caller: each
// sub-folder is opened by its name relative to its parent, never through a
// link, and only if it is still the folder its parent's listing saw (device
// and inode). Kernel pseudo file systems are not entered, nor a folder reached
// twice on one path (a bind mount of an ancestor). Entries are only listed:
// what is a FIFO or a device is said, never opened. A folder's sub-folders are
// walked once its whole listing is done, so no folder is listed while another
// is; a few of the deepest folders keep their handles, the others are found
// again from their child on the way back, so any depth costs the same few
// descriptors. The process's current folder is left alone.
namespace platform {

class TreeWalk
{
public:
    // What a step of the walk did.
    enum class Step {
        Opened,  // a sub-folder is the current folder; its entries come next
        Refused, // a listed sub-folder could not be opened as listed (gone,
                 // replaced by a link or by another folder, no access);
                 // path() names it, the current folder stays
        Back,    // the current folder was done: the walk is back in its
                 // parent; path() and left() are the folder left
        Done,    // the start folder is done and still current
        Lost,    // the way back is gone (a parent moved or replaced): the
                 // walk ends, back at the start
    };

    TreeWalk();
    ~TreeWalk();
    TreeWalk(const TreeWalk &) = delete;
    TreeWalk &operator=(const TreeWalk &) = delete;

    // Sub-folders deeper than this are not entered; 0 walks the start alone.
    int DepthLimit = INT_MAX;
    // Folders on another file system (or another mount of it) than the start
    // are not entered.
    bool SameFileSystem = false;
    // Folders that may be searched but not read are entered too, with an
    // empty listing; otherwise they are refused.
    bool EnterSearchOnly = false;
    // Called with a sub-folder's name just before it is opened.
    std::function<void(const QString &)> BeforeOpening;

    // Starts at an open folder, named Path (the delimiter is added). False
    // when it is not valid or is on a pseudo file system.
    bool start(FolderHandle folder, const QString &path);

    // The current folder's next entry, "." and ".." left out; false once the
    // listing is done. Sub-folders are remembered for the walk as listed; a
    // folder left before its listing is done has only those listed so far.
    bool nextEntry(DirEntry &entry);

    Step next();

    const FolderHandle &folder() const;
    const FolderHandle &startFolder() const;
    // The current folder's name, with its delimiter.
    QStringView folderPath() const;
    // The name the last step was about (see Step); the current folder's name
    // after Opened.
    const QString &path() const { return m_path; }
    // 0 for the start.
    int depth() const { return int(m_levels.size()) - 1; }
    // After Back: the folder left, still open until the next step.
    const FolderHandle &left() const { return m_left; }

private:
    struct Level
    {
        FolderHandle handle; // closed while not held
        FolderId id;
        quint64 mountId = 0;
        qsizetype pathLength = 0;
        QList<DirEntry> subs;
        qsizetype next = 0;
    };
    bool admit(const FolderHandle &child, quint64 &mountId) const;

    std::vector<Level> m_levels;
    // Levels from here down hold their handles, and the start always does.
    std::size_t m_lowHeld = 1;
    QString m_path;
    FolderHandle m_left;
    DirEnum m_entries;
    bool m_listing = false; // the current folder's listing has begun
    bool m_listed = false;  // and ended
};

} // namespace platform
