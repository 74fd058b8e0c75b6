/*
 * Opens folders through descriptors and checks each one before handing it out: checked runs fstat
 * on a fresh descriptor, closes it when it is not a folder or its device and inode differ from the
 * identity the caller expected, and otherwise wraps it with that identity. Handles are move-only,
 * so one descriptor has one owner that closes it. openSub and openParent open relative to an
 * existing handle and never follow a link.
 */
#include "platform/os/folderhandle.h"

#include "platform/os/callguard.h"
#include "platform/os/posixio.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Opened for reading, so that the walk lists a folder through the handle it
// entered it by; with O_PATH when only searching is allowed, as entering
// needs the right to search a folder, not to read it.
constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int SearchOnlyFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

int openFolderAt(int at, const char *name, FolderHandle::Access access = FolderHandle::ReadOrSearch)
{
    // First try a readable descriptor. Only on EACCES, and only when the caller did not ask for
    // Read, retry with O_PATH, which needs just the right to search.
    const int fd = guarded::openAt(at, name, FolderFlags);
    if (fd >= 0 || errno != EACCES || access == FolderHandle::Read)
        return fd;
    return guarded::openAt(at, name, SearchOnlyFlags);
}

FolderId idOf(const struct stat &st)
{
    return FolderId{quint64(st.st_dev), quint64(st.st_ino)};
}

} // namespace

FolderHandle::FolderHandle(int fd, const FolderId &id)
    : m_fd(fd)
    , m_id(id)
{
}

FolderHandle::~FolderHandle()
{
    close();
}

FolderHandle::FolderHandle(FolderHandle &&other) noexcept
    : m_fd(other.m_fd)
    , m_id(other.m_id)
{
    other.m_fd = -1;
}

FolderHandle &FolderHandle::operator=(FolderHandle &&other) noexcept
{
    // Without this guard a self-move would close the very descriptor it then keeps.
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        m_id = other.m_id;
        other.m_fd = -1;
    }
    return *this;
}

FolderHandle FolderHandle::checked(int fd, const FolderId *expected)
{
    if (fd < 0)
        return {};
    struct stat st;
    // Comparing with expected refuses a folder that was replaced between the listing and this
    // open.
    if (guarded::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || (expected && idOf(st) != *expected)) {
        closeOnce(fd);
        return {};
    }
    return FolderHandle(fd, idOf(st));
}

FolderHandle FolderHandle::current()
{
    return checked(openFolderAt(AT_FDCWD, "."), nullptr);
}

FolderHandle FolderHandle::open(const QByteArray &path)
{
    if (path.isEmpty() || path.contains('\0'))
        return {};
    return checked(openFolderAt(AT_FDCWD, path.constData()), nullptr);
}

FolderHandle FolderHandle::duplicate(int fd)
{
    // A negative fd stays -1, which checked turns into an invalid handle.
    return checked(fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1, nullptr);
}

FolderHandle FolderHandle::openSub(const QByteArray &name, const FolderId &expected, Access access) const
{
    // One name only: a slash would walk further than the listing looked.
    if (m_fd < 0 || name.isEmpty() || name.contains('/') || name.contains('\0') || name == "." || name == "..")
        return {};
    return checked(openFolderAt(m_fd, name.constData(), access), &expected);
}

FolderHandle FolderHandle::openParent(const FolderId &expected) const
{
    if (m_fd < 0)
        return {};
    return checked(openFolderAt(m_fd, ".."), &expected);
}

bool FolderHandle::enter() const
{
    return m_fd >= 0 && ::fchdir(m_fd) == 0;
}

bool FolderHandle::isLinked() const
{
    struct stat st;
    // A removed folder still open here reports zero links.
    return m_fd >= 0 && guarded::fstat(m_fd, &st) == 0 && st.st_nlink > 0;
}

void FolderHandle::close()
{
    closeOnce(m_fd);
}

} // namespace platform
