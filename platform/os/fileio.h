#pragma once

#include <QString>

#include <fcntl.h>

// Single attempts at opening files the way the library's text files need:
// readers share with everyone, a writer is exclusive. Retrying is the
// caller's business. Advisory locks: only our own processes honour them.
namespace platform {

enum class OpenStatus {
    Ok,
    Missing, // no such regular file (folders, FIFOs and devices count as missing)
    Locked,  // held by another writer or reader: worth retrying
    Failed,  // anything else (no access, ...): retrying will not help
};

// True for a regular file, following symbolic links.
bool isRegularFile(const QString &name);

// A folder (a name in the file system's bytes) reached as FileWriter reaches
// the folder of a save, the folder's own name included: no link another user
// planted in a shared sticky folder is followed on the way. Open as O_PATH,
// for the *at calls; -1 where the walk stops or there is no such folder.
int openFolderForSaves(const QByteArray &nativeFolder);

class FileReader
{
public:
    FileReader() = default;
    ~FileReader();
    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;

    OpenStatus open(const QString &name);
    // As open(), for a name in the file system's own bytes that the caller
    // has just seen listed as a regular file, and without the shared lock.
    // What was opened is checked when a read first fills the buffer; a read
    // that falls short before then is the file's end. A relative name is
    // taken in folder (a descriptor), by default the current folder.
    OpenStatus openListed(const QByteArray &nativeName, int folder = AT_FDCWD);
    // Takes over a descriptor opened as openListed() does, as if
    // a first read had been made that filled the buffer (firstFull) or not.
    // False, with the file closed, when a full first read shows it is no
    // regular file.
    bool adopt(int fd, bool firstFull);
    // Gives up the descriptor without closing it.
    int release();
    // Bytes read, 0 at the end, -1 on an error (or when a file only listed
    // turns out not to be a regular file).
    qint64 read(char *buffer, qint64 max);
    // As read(), at a position, leaving the reading position alone.
    qint64 readAt(char *buffer, qint64 max, qint64 offset);
    // The file's size when it was checked; -1 while a file only listed has
    // not been.
    qint64 size() const { return m_size; }
    void close();

private:
    OpenStatus openChecked(const char *nativeName, bool listed, int folder);
    bool checkRegular();

    int m_fd = -1;
    qint64 m_size = -1;
    bool m_checked = false;
};

// Replaces a file whole: the new content goes to a temporary file in the same
// folder and is renamed over the target only once it is safely on disk, so
// the old content survives any failure (a full disk included). A symbolic
// link is written through, never replaced, even when it points nowhere yet,
// but only where the system itself would follow it: no link on the way, to a
// folder or to the file, that another user planted in a shared sticky folder. A file we could not open for writing, or
// one read-only for everyone, is never replaced: open() fails. Temporaries of interrupted saves of the same file
// (".name.save-XXXXXX", this user's, a minute old and not locked by a live save) go with the next save.
class FileWriter
{
public:
    FileWriter() = default;
    ~FileWriter();
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    // A file that does not exist yet gets newFileMode less the umask; an
    // existing one keeps its own.
    OpenStatus open(const QString &name, unsigned newFileMode = 0666);
    // As open(), for the entry `name` (one name, in the file system's bytes)
    // of the folder open as folderFd, where no link is ever followed: a link
    // in its place, or anything but a regular file, is not replaced and the
    // open fails. The temporary goes to that folder, whatever path leads
    // there now.
    OpenStatus openIn(int folderFd, const QByteArray &name, unsigned newFileMode = 0666);
    bool write(const char *data, qint64 size);
    // Flushes, syncs and renames; false leaves the target as it was.
    bool commit();
    void discard();

private:
    OpenStatus beginSave(unsigned newFileMode);
    int m_folderFd = -1;
    int m_lockFd = -1;
    int m_fd = -1;
    bool m_ok = true;
    // Names within the folder held open.
    QByteArray m_target;
    QByteArray m_temp;
    bool m_hadTarget = false;
    bool m_created = false;
    unsigned m_mode = 0;
    unsigned m_uid = 0;
    unsigned m_gid = 0;
};

// Makes read-modify-write changes of files in one folder take turns across
// processes. A save replaces the file, so a lock on the file itself would be
// left on the old one; the folder stays. Waits at most a minute: a change
// takes milliseconds, so only a hung process holds it longer. Not held where
// the folder cannot be opened; callers then go on unguarded, as before.
class FolderLock
{
public:
    explicit FolderLock(const QString &fileInFolder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace platform
