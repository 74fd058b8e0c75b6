#pragma once

#include "platform/os/folderhandle.h"
#include "platform/os/wildcard.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Find-first/find-next over one folder, with a Windows-style name mask.
namespace platform {

// Attribute bits, as the Windows toolkit numbers them.
enum : int {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faDirectory = 0x10,
    faArchive = 0x20,
    faSymLink = 0x400,
};

// What an entry is once symbolic links are followed.
enum class EntryKind {
    Regular,   // a file that may be read
    Directory, // a folder; with faSymLink a link to one, which a walk must not enter
    Other,     // FIFO, socket, device, dangling link: never to be opened
};

struct DirEntry
{
    QString Name;      // lossless: fromNativeName of the bytes
    QByteArray Native; // the name's bytes as the file system holds them
    int Attr = 0;
    EntryKind Kind = EntryKind::Other;
    // With FolderIds, a folder's identity as listed; zero when it went away.
    FolderId Id;
};

class DirEnum
{
public:
    // With ReadOnlyFlag, each entry is examined for faReadOnly (one stat per
    // entry); without it the attribute word costs no system call for most
    // entries. With FolderIds, each folder that is not a link gets its Id
    // (one stat per folder), to be checked again when it is entered.
    enum Option { NoOptions = 0, ReadOnlyFlag = 1, FolderIds = 2 };

    DirEnum();
    ~DirEnum();
    DirEnum(const DirEnum &) = delete;
    DirEnum &operator=(const DirEnum &) = delete;

    // Opens the folder (relative names against the current folder) and gives
    // the first entry matching the mask; false when the folder cannot be
    // read or nothing matches. "." and ".." are entries like any other.
    bool findFirst(const QString &folder, const QString &mask, DirEntry &entry, int options = NoOptions);
    // The same through a handle just opened, which saves opening the folder
    // again; a handle that may only be searched lists nothing. The handle
    // must outlive the listing, and is listed from where its last listing
    // stopped.
    bool findFirst(const FolderHandle &folder, const QString &mask, DirEntry &entry, int options = NoOptions);
    bool findNext(DirEntry &entry);
    // Also done by findFirst, by the destructor and when the entries run out.
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
