#include "platform/os/direnum.h"

#include "platform/os/callguard.h"
#include "platform/os/nativename.h"
#include "platform/os/posixio.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

struct DirEnum::Impl
{
    // The folder listed and the records read from it; the descriptor is
    // ours to close when the folder was opened by name, else a handle's.
    int handleFd = -1;
    bool ownsFd = false;
    std::unique_ptr<char[]> records;
    size_t recordsUsed = 0;
    size_t recordsAt = 0;
    QString mask;
    bool all = false;
    int options = 0;

    void close()
    {
        if (ownsFd)
            closeOnce(handleFd);
        ownsFd = false;
        handleFd = -1;
        recordsUsed = recordsAt = 0;
    }

    bool isOpen() const { return handleFd >= 0; }
    int folderFd() const { return handleFd; }

    // The next record as readdir gives it, or nullptr at the end.
    const struct dirent64 *next()
    {
        if (recordsAt >= recordsUsed) {
            const ssize_t got = guarded::getdents(handleFd, records.get(), RecordsSize);
            if (got <= 0)
                return nullptr;
            recordsUsed = size_t(got);
            recordsAt = 0;
        }
        const auto *de = reinterpret_cast<const struct dirent64 *>(records.get() + recordsAt);
        recordsAt += de->d_reclen;
        return de;
    }
    static constexpr size_t RecordsSize = 32768;

    // Fills the entry from a directory record; the kind is taken from the
    // record when it says, else from the inode, links followed.
    void fill(const struct dirent64 *de, DirEntry &e) const
    {
        const char *raw = de->d_name;
        // In place: most entries of a walk are only looked at, not kept.
        const auto rawLength = qsizetype(std::strlen(raw));
        e.Native.resize(rawLength);
        std::memcpy(e.Native.data(), raw, size_t(rawLength));
        fromNativeName(e.Native, e.Name);
        e.Attr = 0;
        e.Id = FolderId();
        const bool dots = e.Native == "." || e.Native == "..";
        if (raw[0] == '.' && !dots)
            e.Attr |= faHidden;

        unsigned char type = de->d_type;
        struct stat st;
        bool haveStat = false;
        const int fd = folderFd();
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat lst;
            if (guarded::fstatAt(fd, raw, &lst, AT_SYMLINK_NOFOLLOW) != 0) {
                e.Kind = EntryKind::Other; // gone since it was listed
                return;
            }
            if (S_ISLNK(lst.st_mode)) {
                e.Attr |= faSymLink;
                haveStat = guarded::fstatAt(fd, raw, &st, 0) == 0;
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
            haveStat = guarded::fstatAt(fd, raw, &st, 0) == 0;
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
                if (guarded::fstatAt(fd, raw, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(own.st_mode))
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
    // Read by records as through a handle, so that a guard covers the
    // listing as it does the opening.
    const int fd = guarded::openAt(AT_FDCWD, n.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!d->records)
        d->records = std::make_unique_for_overwrite<char[]>(Impl::RecordsSize);
    d->handleFd = fd;
    d->ownsFd = true;
    d->mask = mask;
    d->all = matchesEveryName(mask);
    d->options = options;
    return findNext(entry);
}

bool DirEnum::findFirst(const FolderHandle &folder, const QString &mask, DirEntry &entry, int options)
{
    d->close();
    if (mask.isEmpty() || !folder.isValid())
        return false;
    if (!d->records)
        d->records = std::make_unique_for_overwrite<char[]>(Impl::RecordsSize);
    d->handleFd = folder.descriptor();
    d->mask = mask;
    d->all = matchesEveryName(mask);
    d->options = options;
    return findNext(entry);
}

bool DirEnum::findNext(DirEntry &entry)
{
    if (!d->isOpen())
        return false;
    for (;;) {
        const struct dirent64 *de = d->next();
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
