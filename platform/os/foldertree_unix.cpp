/*
 * Turns the steps of a TreeWalk into FolderWalker callbacks, keeping here in step with the walk's
 * current folder. walk opens the start by name and closes it afterwards. walkOpen duplicates the
 * caller's descriptor for the TreeWalk, so the caller's own stays open.
 */
#include "platform/os/foldertree.h"

#include "platform/os/nativename.h"
#include "platform/os/posixio.h"
#include "platform/os/treewalk.h"

#include <fcntl.h>

#include <algorithm>

namespace platform {

bool FolderWalker::walk(const QString &start)
{
    const QByteArray n = toNativeName(start);
    if (n.isEmpty() || n.contains('\0'))
        return false;
    int fd = openRetrying(n.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool ok = walkOpen(fd, start);
    closeOnce(fd);
    return ok;
}

bool FolderWalker::walkOpen(int startFd, const QString &path)
{
    m_stopped = false;
    TreeWalk walk;
    walk.SameFileSystem = SameFileSystem;
    // For example, a DepthLimit of -5 becomes 0 and walks the start alone, while 5000 becomes
    // 1000.
    walk.DepthLimit = std::clamp(DepthLimit, 0, MaxDepth);
    if (!walk.start(FolderHandle::duplicate(startFd), path))
        return false;
    WalkFolder here;
    auto current = [&] {
        here.Fd = walk.folder().descriptor();
        here.Path = walk.folderPath().toString();
        here.Depth = walk.depth();
    };
    // A folder just opened: told, then its entries; false when left out.
    auto list = [&] {
        if (!admit(here))
            return false;
        enter(here);
        DirEntry e;
        WalkEntry we;
        while (!m_stopped && walk.nextEntry(e)) {
            we.Name = e.Name;
            we.Native = e.Native;
            we.Kind = e.Kind;
            we.SymLink = e.Attr & faSymLink;
            entry(here, we);
        }
        return true;
    };
    current();
    // A start folder that is not admitted still counts as a successful walk, with no leave call.
    if (!list())
        return true;
    // A folder left out has nothing listed, so the walk's next step leaves it.
    bool leftOut = false;
    while (!m_stopped) {
        switch (walk.next()) {
        case TreeWalk::Step::Opened:
            current();
            // A folder that is not admitted has no entries, so the next step is its Back, which
            // then skips leave.
            leftOut = !list();
            break;
        case TreeWalk::Step::Refused:
            break;
        case TreeWalk::Step::Back: {
            WalkFolder left;
            left.Fd = walk.left().descriptor();
            left.Path = walk.path();
            // By now the walk stands in the parent, so the folder just left is one level deeper.
            left.Depth = walk.depth() + 1;
            // Refreshed before leave, so that here passes the parent as the second argument.
            current();
            if (!leftOut)
                leave(left, &here);
            leftOut = false;
            break;
        }
        case TreeWalk::Step::Done:
            leave(here, nullptr);
            return true;
        case TreeWalk::Step::Lost:
            return false;
        }
    }
    // Reached only after stop(): the walk ends as a success, and the folders still open get no
    // leave.
    return true;
}

} // namespace platform
