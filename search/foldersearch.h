#pragma once

#include "search/phrasematcher.h"

#include "platform/os/wildcard.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

namespace platform {
class CallGuard;
class FileBatch;
class TreeWalk;
class UnsureMounts;
} // namespace platform

// What a search went through.
struct SearchCounts
{
    qint64 Folders = 0;
    qint64 Files = 0; // files matching the mask, searched
    qint64 Found = 0;
    qint64 Lines = 0;
    qint64 Unreadable = 0;
    qint64 Milliseconds = 0;
    // In Russian, the nouns in the forms their numbers take.
    QString Text() const;
};

// What to look for, and where.
struct SearchQuery
{
    // The start folder, with or without its delimiter; empty: the program's
    // own folder. A relative name is taken against the current folder.
    QString Folder;
    platform::MaskList Masks;
    // Looked for with case ignored, line by line.
    QString Phrase;
    // Whether UTF-8 and UTF-16 text is recognised beside Windows-1251.
    bool RecogniseUnicode = true;
    // False reads every file on its own, as where the kernel offers no way
    // to open and read a run of files together.
    bool ReadFilesInRuns = true;
    // How long a call on a file system that may hang (FUSE, a network share)
    // is waited for before its folder or file counts as unread.
    std::chrono::milliseconds UnsureCallLimit = std::chrono::seconds(10);
    // The mount table the unsure mounts are read from.
    QString MountInfo = QStringLiteral("/proc/self/mountinfo");
};

// A file the search is reading: Folder (with its delimiter) and Name make
// its full name; Native is the name's bytes.
struct SearchedFile
{
    const QString &Folder;
    const QString &Name;
    const QByteArray &Native;
};

// Where a search's results and questions go. Everything is called on the
// searching thread, in the walk's order.
class SearchSink
{
public:
    virtual ~SearchSink() = default;
    // A matching line of file: the first one announces the file. The line is
    // valid UTF-8 when encoding says so, else Windows-1251 bytes.
    virtual void foundLine(const SearchedFile &file, PhraseMatcher::Line line, PhraseMatcher::Encoding encoding,
                           qint64 lineNumber) = 0;
    // After the last line of a file that had any.
    virtual void fileDone(const SearchedFile &) {}
    // A file matching the mask that could not be read to its end.
    virtual void fileUnreadable(const SearchedFile &) {}
    // Whether the caller wants its tick: asked between entries, blocks and
    // lines, so it must cost next to nothing.
    virtual bool tickDue() { return false; }
    // The caller's pump; false stops the search.
    virtual bool tick() { return true; }
    // The folder being searched, told at a tick between its entries (and
    // before a refusal), not at every folder: a deep walk need not spell out
    // every name it enters.
    virtual void folderWalked(QStringView) {}
    // A folder that could not be entered: the start, or a sub-folder that was
    // gone, replaced or closed to the user.
    virtual void folderRefused(QStringView) {}
    // Before a step that may tell of a refused folder: what was found so far
    // can be shown first.
    virtual void catchUp() {}
    // A sub-folder's full name, just before it is opened.
    virtual void enteringFolder(const QString &) {}
};

// The search of a folder tree for the files whose lines hold a phrase. The
// walk goes depth first, a folder's files in the order they are listed
// before its sub-folders; files are read in runs where the kernel allows.
// Calls on file systems that may stop answering are made by helper
// processes and given up after a time limit, so no tree can hang a search.
// The current folder follows the walk and is the start again at the end.
class FolderSearch
{
public:
    enum class End { Done, Stopped, Failed };

    FolderSearch();
    ~FolderSearch();
    FolderSearch(const FolderSearch &) = delete;
    FolderSearch &operator=(const FolderSearch &) = delete;

    // Searches the tree; Failed when memory ran out or the way back up was
    // lost (a parent moved), with everything found until then told.
    End run(const SearchQuery &query, SearchSink &sink);
    // What the running or last search went through; Found counts the files
    // with matching lines.
    const SearchCounts &counts() const { return m_counts; }
    // Closes the files done with: a caller whose tick may wait long (in a
    // dialog) calls it first.
    void closeFinished();

private:
    struct RunEntry;
    void walkTree(QString dir);
    void searchFolder(const QString &dir);
    void searchFile(const QString &dir, const RunEntry &entry, int batched);
    bool walkPump(const QString &dir);
    bool pump();
    bool running() const { return !m_stopped && !m_failed; }
    void tellWalkedFolder(QStringView dir);
    quint64 unsureKeyOf(const QString &path) const;

    const SearchQuery *m_query = nullptr;
    SearchSink *m_sink = nullptr;
    SearchCounts m_counts;
    bool m_stopped = false;
    bool m_failed = false;
    bool m_walkedPending = false;
    std::unique_ptr<PhraseMatcher> m_matcher;
    platform::FileBatch *m_batch = nullptr;
    platform::TreeWalk *m_walk = nullptr;
    // Calls on unsure mounts go through the running search's guard. The
    // walk's folders each have the key of the unsure mount they are on (0:
    // none), by depth; a folder on one is never entered, its files are
    // opened through its handle.
    platform::CallGuard *m_guard = nullptr;
    platform::UnsureMounts *m_unsure = nullptr;
    QByteArray m_startReal;
    qsizetype m_startPathLength = 0;
    bool m_unsureInTree = false;
    std::vector<quint64> m_folderKeys;
    quint64 m_openingKey = 0;
    // The entries of the folder being searched that match the mask, gathered
    // until a run of files is opened and read together; kept from run to run
    // so their names reuse their storage.
    struct RunEntry
    {
        QString Name;
        QByteArray Native;
        bool File = false;
    };
    std::vector<RunEntry> m_run;
};
