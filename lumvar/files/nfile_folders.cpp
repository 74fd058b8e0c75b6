#include "lumvar/files/nfile.h"

#include "platform/os/foldertree.h"
#include "platform/os/nativename.h"
#include "platform/os/pathdelim.h"
#include "platform/os/posixio.h"

#include <QDir>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

bool makeFolder(QStringView name)
{
    const QByteArray n = platform::toNativeName(name);
    return !n.isEmpty() && !n.contains('\0') && ::mkdir(n.constData(), 0777) == 0;
}

// Whether the folder `name` is the folder of `st` or lies anywhere below it,
// by going up its parents as the file system has them (links in the name
// resolved, a mount point's parent being the folder it is mounted on).
bool holds(const struct stat &st, const QByteArray &name)
{
    if (name.isEmpty() || name.contains('\0'))
        return false;
    int fd = platform::openRetrying(name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    bool found = false;
    // A parent chain longer than any path can have is not followed further.
    for (int up = 0; fd >= 0 && !found && up < 4096; ++up) {
        struct stat here;
        if (::fstat(fd, &here) != 0)
            break;
        found = here.st_dev == st.st_dev && here.st_ino == st.st_ino;
        int parent = platform::openAtRetrying(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat above;
        // The root is its own parent.
        if (parent >= 0
            && (::fstat(parent, &above) != 0 || (above.st_dev == here.st_dev && above.st_ino == here.st_ino)))
            platform::closeOnce(parent);
        platform::closeOnce(fd);
        fd = parent;
    }
    platform::closeOnce(fd);
    return found;
}

// Removing one of these takes the user's whole world with it: "/", and the
// home folder or any folder that holds it, as $HOME and as the password
// database name it.
bool protectedFolder(const struct stat &st)
{
    if (holds(st, "/") || holds(st, platform::toNativeName(QDir::homePath())))
        return true;
    const struct passwd *pw = ::getpwuid(::getuid());
    return pw && pw->pw_dir && holds(st, QByteArray(pw->pw_dir));
}

// Empties the tree bottom-up: files and links as they are listed, each
// sub-folder once its own walk is done. What cannot go (no access, another
// mount, a folder deeper than the walker goes) stays and fails the removal.
class TreeRemover : public platform::FolderWalker
{
public:
    TreeRemover() { SameFileSystem = true; }
    bool Ok = true;

protected:
    void enter(const platform::WalkFolder &folder) override
    {
        if (size_t(folder.Depth) >= m_subs.size())
            m_subs.resize(size_t(folder.Depth) + 1);
        m_subs[size_t(folder.Depth)].clear();
    }
    void entry(const platform::WalkFolder &folder, const platform::WalkEntry &e) override
    {
        if (e.Kind == platform::EntryKind::Directory && !e.SymLink)
            m_subs[size_t(folder.Depth)].append(e.Native);
        else
            removeAt(folder.Fd, e.Native, 0);
    }
    void leave(const platform::WalkFolder &folder, const platform::WalkFolder *) override
    {
        for (const QByteArray &sub : std::as_const(m_subs[size_t(folder.Depth)]))
            removeAt(folder.Fd, sub, AT_REMOVEDIR);
    }

private:
    void removeAt(int fd, const QByteArray &name, int flags)
    {
        if (::unlinkat(fd, name.constData(), flags) != 0 && errno != ENOENT)
            Ok = false;
    }
    std::vector<QList<QByteArray>> m_subs;
};

} // namespace

bool NFile::CreateDir(const QString &Dir) const
{
    if (Dir.isEmpty())
        return false;
    QString dir = Dir;
    DirSlash(dir, platform::PathDelim, true);
    // Each folder of the chain in turn; existing ones fail harmlessly.
    for (qsizetype i = 1; i + 1 < dir.size(); ++i) {
        if (dir[i] == platform::PathDelim)
            makeFolder(QStringView(dir).left(i));
    }
    return makeFolder(dir);
}

bool NFile::CreateDirF(const QString &FileName) const
{
    return CreateDir(ExtractFilePath(FileName, true));
}

bool NFile::RemoveDir(const QString &Dir) const
{
    QByteArray n = platform::toNativeName(Dir);
    while (n.size() > 1 && n.endsWith('/'))
        n.chop(1);
    if (n.isEmpty() || n.contains('\0'))
        return false;
    const qsizetype cut = n.lastIndexOf('/');
    const QByteArray parent = cut < 0 ? QByteArray(".") : cut == 0 ? QByteArray("/") : n.left(cut);
    const QByteArray base = n.mid(cut + 1);
    // The folder is opened by its last name within its parent, so that a
    // link in that place is refused rather than followed.
    if (base.isEmpty() || base == "." || base == "..")
        return false;
    int parentFd = platform::openRetrying(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return false;
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = platform::openAtRetrying(parentFd, base.constData(), flags);
    struct stat st;
    // The folder's own attributes are cleared first: an owner's folder
    // without access or write permission is opened up so it can be emptied.
    if (fd < 0 && errno == EACCES && ::fstatat(parentFd, base.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && ::fchmodat(parentFd, base.constData(), (st.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW) == 0)
        fd = platform::openAtRetrying(parentFd, base.constData(), flags);
    bool ok = fd >= 0 && ::fstat(fd, &st) == 0 && !protectedFolder(st);
    if (ok && st.st_uid == ::geteuid() && (st.st_mode & S_IRWXU) != S_IRWXU)
        ok = ::fchmod(fd, (st.st_mode & 07777) | S_IRWXU) == 0;
    if (ok) {
        TreeRemover remover;
        ok = remover.walkOpen(fd, platform::fromNativeName(n));
        ok = remover.Ok && ok;
        ok = ::unlinkat(parentFd, base.constData(), AT_REMOVEDIR) == 0 && ok;
    }
    platform::closeOnce(fd);
    platform::closeOnce(parentFd);
    return ok;
}
