#include "platform/os/folderhandle.h"

#include "platform/os/posixio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// O_PATH: entering a folder needs the right to search it, not to read it,
// and a folder that may be searched but not listed is entered as chdir would.
constexpr int FolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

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
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || (expected && idOf(st) != *expected)) {
        closeOnce(fd);
        return {};
    }
    return FolderHandle(fd, idOf(st));
}

FolderHandle FolderHandle::current()
{
    return checked(openRetrying(".", FolderFlags), nullptr);
}

FolderHandle FolderHandle::openSub(const QByteArray &name, const FolderId &expected) const
{
    // One name only: a slash would walk further than the listing looked.
    if (m_fd < 0 || name.isEmpty() || name.contains('/') || name.contains('\0') || name == "." || name == "..")
        return {};
    return checked(openAtRetrying(m_fd, name.constData(), FolderFlags), &expected);
}

FolderHandle FolderHandle::openParent(const FolderId &expected) const
{
    if (m_fd < 0)
        return {};
    return checked(openAtRetrying(m_fd, "..", FolderFlags), &expected);
}

bool FolderHandle::enter() const
{
    return m_fd >= 0 && ::fchdir(m_fd) == 0;
}

bool FolderHandle::isLinked() const
{
    struct stat st;
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 && st.st_nlink > 0;
}

void FolderHandle::close()
{
    closeOnce(m_fd);
}

} // namespace platform
