#include "platform/os/treewalk.h"

#include "platform/os/fsinfo.h"
#include "platform/os/pathdelim.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace platform {

namespace {

// Besides the start: a walk back up reopens the others from their child.
constexpr std::size_t HeldFolders = 16;

// Tells bind mounts apart, which share the device number of what they show;
// 0 where the system does not say.
quint64 mountIdOf(const FolderHandle &folder)
{
    struct statx stx;
    if (::statx(folder.descriptor(), "", AT_EMPTY_PATH, STATX_MNT_ID, &stx) != 0 || !(stx.stx_mask & STATX_MNT_ID))
        return 0;
    return stx.stx_mnt_id;
}

} // namespace

TreeWalk::TreeWalk() = default;
TreeWalk::~TreeWalk() = default;

bool TreeWalk::start(FolderHandle folder, const QString &path)
{
    m_levels.clear();
    m_left.close();
    m_entries.close();
    if (!folder.isValid() || isPseudoFileSystem(folder))
        return false;
    Level first;
    first.id = folder.id();
    if (SameFileSystem)
        first.mountId = mountIdOf(folder);
    first.handle = std::move(folder);
    m_path = path;
    if (!m_path.endsWith(PathDelim))
        m_path += PathDelim;
    first.pathLength = m_path.size();
    m_levels.push_back(std::move(first));
    m_lowHeld = 1;
    m_listing = m_listed = false;
    return true;
}

const FolderHandle &TreeWalk::startFolder() const
{
    return m_levels.front().handle;
}

const FolderHandle &TreeWalk::folder() const
{
    return m_levels.back().handle;
}

QStringView TreeWalk::folderPath() const
{
    return QStringView(m_path).left(m_levels.back().pathLength);
}

bool TreeWalk::nextEntry(DirEntry &entry)
{
    if (m_listed || m_levels.empty())
        return false;
    Level &top = m_levels.back();
    for (;;) {
        const bool more = m_listing ? m_entries.findNext(entry)
                                    : m_entries.findFirst(top.handle, QStringLiteral("*"), entry, DirEnum::FolderIds);
        m_listing = true;
        if (!more) {
            m_listed = true;
            return false;
        }
        const QByteArray &n = entry.Native;
        if (n.size() <= 2 && n.startsWith('.') && (n.size() == 1 || n.at(1) == '.'))
            continue;
        // A link to a folder is never entered: a cycle would never end.
        if (entry.Kind == EntryKind::Directory && !(entry.Attr & faSymLink))
            top.subs.append(entry);
        return true;
    }
}

bool TreeWalk::admit(const FolderHandle &child, quint64 &mountId) const
{
    const FolderId id = child.id();
    const Level &parent = m_levels.back();
    if (SameFileSystem) {
        mountId = mountIdOf(child);
        if (id.device != m_levels.front().id.device || mountId != m_levels.front().mountId)
            return false;
    }
    // A folder on the same file system as its parent is on no pseudo one.
    if (id.device != parent.id.device && isPseudoFileSystem(child))
        return false;
    return std::none_of(m_levels.begin(), m_levels.end(), [&](const Level &l) { return l.id == id; });
}

TreeWalk::Step TreeWalk::next()
{
    if (m_levels.empty())
        return Step::Done;
    m_left.close();
    m_entries.close();
    m_path.truncate(m_levels.back().pathLength);
    for (;;) {
        Level &top = m_levels.back();
        if (top.next >= top.subs.size()) {
            m_listed = true;
            if (m_levels.size() == 1)
                return Step::Done;
            // Back to the parent; one whose handle was let go is opened as
            // the child's ".." and must still be the folder walked.
            const std::size_t parentIndex = m_levels.size() - 2;
            Level &parent = m_levels[parentIndex];
            m_left = std::move(top.handle);
            m_levels.pop_back();
            if (!parent.handle.isValid()) {
                parent.handle = m_left.openParent(parent.id);
                m_lowHeld = parentIndex;
            }
            m_lowHeld = std::min(m_lowHeld, m_levels.size());
            if (!parent.handle.isValid()) {
                // Only the start is kept, for the caller to go back to.
                m_levels.erase(m_levels.begin() + 1, m_levels.end());
                m_levels.front().next = m_levels.front().subs.size();
                m_path.truncate(m_levels.front().pathLength);
                m_lowHeld = 1;
                return Step::Lost;
            }
            return Step::Back;
        }
        const DirEntry &sub = top.subs.at(top.next++);
        if (depth() + 1 > DepthLimit)
            continue;
        m_path += sub.Name;
        if (BeforeOpening)
            BeforeOpening(m_path);
        FolderHandle child =
            top.handle.openSub(sub.Native, sub.Id, EnterSearchOnly ? FolderHandle::ReadOrSearch : FolderHandle::Read);
        if (!child.isValid())
            return Step::Refused;
        quint64 mountId = 0;
        if (!admit(child, mountId)) {
            m_path.truncate(top.pathLength);
            continue;
        }
        Level level;
        level.id = child.id();
        level.mountId = mountId;
        level.handle = std::move(child);
        m_path += PathDelim;
        level.pathLength = m_path.size();
        m_levels.push_back(std::move(level));
        if (m_levels.size() - m_lowHeld > HeldFolders)
            m_levels[m_lowHeld++].handle.close();
        m_listing = m_listed = false;
        return Step::Opened;
    }
}

} // namespace platform
