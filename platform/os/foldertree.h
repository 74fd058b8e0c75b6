#pragma once

#include "platform/os/direnum.h"

#include <QByteArray>
#include <QString>

// The tree walk (platform/os/treewalk.h) with callbacks, for the library's
// tree operations: names of any length work, the process's current folder is
// left alone, links to folders are never entered, FIFOs and devices never
// opened, pseudo file systems and folders reached twice not walked, and a tree
// deeper than MaxDepth is not walked below that depth.
namespace platform {

struct WalkFolder
{
    int Fd = -1;   // the open folder; its entries are reached relative to it
    QString Path;  // the folder as walked, ending with the delimiter
    int Depth = 0; // 0 for the start folder
};

struct WalkEntry
{
    QString Name;
    QByteArray Native;
    // Directory for a folder or a link to one (SymLink set: never entered);
    // Other for FIFOs, sockets, devices, dangling links.
    EntryKind Kind = EntryKind::Other;
    bool SymLink = false;
};

class FolderWalker
{
public:
    static constexpr int MaxDepth = 1000;

    virtual ~FolderWalker() = default;

    // Walks Start (links followed for the start alone). False when it cannot
    // be opened or is on a pseudo file system.
    bool walk(const QString &start);
    // Walks a folder the caller has opened; the descriptor stays the caller's.
    bool walkOpen(int fd, const QString &path);
    // Ends the walk after the current callback.
    void stop() { m_stopped = true; }

    // Folders on another file system than the start are not entered.
    bool SameFileSystem = false;
    // Sub-folders deeper than this (at most MaxDepth) are not entered; 0
    // walks the start folder alone.
    int DepthLimit = MaxDepth;

protected:
    // A folder is open: false leaves it out, its entries and all below it
    // (and enter and leave are not called for it).
    virtual bool admit(const WalkFolder &) { return true; }
    // A folder is open, before its entries.
    virtual void enter(const WalkFolder &) {}
    // Every entry but "." and "..", in the folder's order. Sub-folders are
    // walked once all entries of their parent have been seen.
    virtual void entry(const WalkFolder &folder, const WalkEntry &e) = 0;
    // A folder and all below it are done; parent is null for the start.
    virtual void leave(const WalkFolder &, const WalkFolder *) {}

private:
    bool m_stopped = false;
};

} // namespace platform
