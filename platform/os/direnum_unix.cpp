#include "platform/os/direnum.h"

#include "platform/os/nativename.h"
#include "platform/os/posixio.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

struct DirEnum::Impl
{
    DIR *dir = nullptr;
    QString mask;
    bool all = false;
    int options = 0;

    void close()
    {
        if (dir)
            ::closedir(dir);
        dir = nullptr;
    }

    // Fills the entry from a directory record; the kind is taken from the
    // record when it says, else from the inode, links followed.
    void fill(const struct dirent *de, DirEntry &e) const
    {
        const char *raw = de->d_name;
        e.Native = QByteArray(raw);
        e.Name = fromNativeName(e.Native);
        e.Attr = 0;
        e.Id = FolderId();
        const bool dots = e.Native == "." || e.Native == "..";
        if (raw[0] == '.' && !dots)
            e.Attr |= faHidden;

        unsigned char type = de->d_type;
        struct stat st;
        bool haveStat = false;
        const int fd = ::dirfd(dir);
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat lst;
            if (::fstatat(fd, raw, &lst, AT_SYMLINK_NOFOLLOW) != 0) {
                e.Kind = EntryKind::Other; // gone since it was listed
                return;
            }
            if (S_ISLNK(lst.st_mode)) {
                e.Attr |= faSymLink;
                haveStat = ::fstatat(fd, raw, &st, 0) == 0;
                if (!haveStat) {
                    e.Kind = EntryKind::Other; // dangling link
                    return;
                }
            } else {
                st = lst;
                haveStat = true;
            }
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_FIFO;
        }
        if ((options & ReadOnlyFlag) && !haveStat)
            haveStat = ::fstatat(fd, raw, &st, 0) == 0;
        if (haveStat && (options & ReadOnlyFlag) && (st.st_mode & 0222) == 0)
            e.Attr |= faReadOnly;
        switch (type) {
        case DT_REG:
            e.Kind = EntryKind::Regular;
            break;
        case DT_DIR:
            e.Kind = EntryKind::Directory;
            e.Attr |= faDirectory;
            if ((options & FolderIds) && !(e.Attr & faSymLink) && !dots) {
                struct stat own;
                if (::fstatat(fd, raw, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(own.st_mode))
                    e.Id = FolderId{quint64(own.st_dev), quint64(own.st_ino)};
            }
            break;
        default:
            e.Kind = EntryKind::Other;
            e.Attr |= faSysFile;
            break;
        }
    }
};

DirEnum::DirEnum()
    : d(std::make_unique<Impl>())
{
}

DirEnum::~DirEnum()
{
    d->close();
}

bool DirEnum::findFirst(const QString &folder, const QString &mask, DirEntry &entry, int options)
{
    d->close();
    if (mask.isEmpty())
        return false;
    const QByteArray n = toNativeName(folder);
    if (n.isEmpty())
        return false;
    int fd = openRetrying(n.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    d->dir = ::fdopendir(fd);
    if (!d->dir) {
        closeOnce(fd);
        return false;
    }
    d->mask = mask;
    d->all = matchesEveryName(mask);
    d->options = options;
    return findNext(entry);
}

bool DirEnum::findNext(DirEntry &entry)
{
    if (!d->dir)
        return false;
    for (;;) {
        const struct dirent *de = ::readdir(d->dir);
        if (!de) {
            d->close();
            return false;
        }
        if (!d->all && !matchesMask(fromNativeName(de->d_name), d->mask))
            continue;
        d->fill(de, entry);
        return true;
    }
}

void DirEnum::close()
{
    d->close();
}

} // namespace platform
