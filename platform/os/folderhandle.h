#pragma once

#include <QByteArray>
#include <QtGlobal>

// Folders entered by open handles rather than by path: a walk that moves
// this way costs the same at any depth, and a folder swapped for a link or
// for another folder between listing and entering is refused.
namespace platform {

// A folder's identity: its file system and its number there.
struct FolderId
{
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FolderId &, const FolderId &) = default;
};

class FolderHandle
{
public:
    FolderHandle() = default;
    ~FolderHandle();
    FolderHandle(FolderHandle &&other) noexcept;
    FolderHandle &operator=(FolderHandle &&other) noexcept;
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;

    // What a handle may do: a folder that may be searched but not read can
    // still be entered.
    enum Access { ReadOrSearch, Read };

    // The process's current folder.
    static FolderHandle current();
    // A folder by its name in the file system's bytes, links followed.
    static FolderHandle open(const QByteArray &path);
    // A handle of its own on a folder the caller has open.
    static FolderHandle duplicate(int fd);
    // The entry `name` (one name, in the file system's bytes) of this
    // folder, if it is a folder and still the one a listing saw as
    // `expected`; a link is never followed.
    FolderHandle openSub(const QByteArray &name, const FolderId &expected, Access access = ReadOrSearch) const;
    // This folder's parent, if it is still `expected`.
    FolderHandle openParent(const FolderId &expected) const;

    bool isValid() const { return m_fd >= 0; }
    FolderId id() const { return m_id; }
    int descriptor() const { return m_fd; }
    // Makes the folder current; entering needs the right to search it.
    bool enter() const;
    // False once the folder has been removed, though the handle keeps it open.
    bool isLinked() const;
    void close();

private:
    FolderHandle(int fd, const FolderId &id);
    static FolderHandle checked(int fd, const FolderId *expected);
    int m_fd = -1;
    FolderId m_id;
};

} // namespace platform
