/*
 * Walks folder trees to list files matching a mask, to test whether any file matches, and to
 * collect empty leaf folders. FileSystem and DirFileExists share FileLister, which adds one
 * CRLF-ended line per matching regular file to Out and, for DirFileExists, stops at the first
 * match; an empty mask walks nothing. EmptyFolderFinder keeps a used flag per depth and lists a
 * folder on leaving it if no entry set the flag. Events are processed during the walks.
 */
#include "lumvar/files/nfile.h"

#include "platform/os/foldertree.h"
#include "platform/os/pathdelim.h"
#include "platform/os/wildcard.h"

#include <QCoreApplication>
#include <QDateTime>

#include <chrono>
#include <sys/stat.h>
#include <vector>

namespace {

void pumpMessages()
{
    // A walk may run when no QCoreApplication exists; processing events is then skipped.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

class FileLister : public platform::FolderWalker
{
public:
    FileLister(const QString &mask, bool tree)
        : m_mask(mask)
        , m_all(platform::matchesEveryName(mask))
    {
        // A depth limit of 0 keeps the walk to the start folder; otherwise the walker's MaxDepth
        // bounds it.
        DepthLimit = tree ? MaxDepth : 0;
    }

    bool WriteDir = true;
    bool WriteSize = false;
    bool WriteTime = false;
    bool StopAtFirst = false;
    QString Out;

protected:
    void enter(const platform::WalkFolder &) override { pumpMessages(); }
    void entry(const platform::WalkFolder &folder, const platform::WalkEntry &e) override
    {
        // Only files that can be read: FIFOs, devices and dangling links are not listed.
        if (e.Kind != platform::EntryKind::Regular || (!m_all && !platform::matchesMask(e.Name, m_mask)))
            return;
        QString line;
        if (WriteDir)
            line += folder.Path;
        line += e.Name;
        if (WriteSize || WriteTime) {
            struct stat st;
            // Flags 0 follow links, so the size and time written are those of the file a link
            // points to.
            if (::fstatat(folder.Fd, e.Native.constData(), &st, 0) != 0)
                return; // gone meanwhile
            if (WriteSize)
                line += QStringLiteral(", %1 байт").arg(qint64(st.st_size));
            if (WriteTime)
                line +=
                    QStringLiteral(", изменен: ")
                    + QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        }
        Out += line;
        Out += QStringLiteral("\r\n");
        if (StopAtFirst)
            stop();
    }

private:
    QString m_mask;
    bool m_all;
};

class EmptyFolderFinder : public platform::FolderWalker
{
public:
    EmptyFolderFinder(const QString &start, TStringList &sl, const TProcedureStr &proc)
        : m_start(start)
        , m_sl(sl)
        , m_proc(proc)
    {
    }

protected:
    void enter(const platform::WalkFolder &folder) override
    {
        if (size_t(folder.Depth) >= m_used.size())
            m_used.resize(size_t(folder.Depth) + 1);
        m_used[size_t(folder.Depth)] = false;
    }
    void entry(const platform::WalkFolder &folder, const platform::WalkEntry &) override
    {
        // Any entry, file or folder, marks the folder as used, so only folders with no entries at
        // all are listed.
        m_used[size_t(folder.Depth)] = true;
        const auto now = std::chrono::steady_clock::now();
        // m_next starts one Interval after construction, so nothing is reported in the first 500
        // ms.
        if (now <= m_next)
            return;
        m_next = now + Interval;
        // The part below the start folder, beginning with the delimiter.
        if (m_proc)
            m_proc(folder.Path.mid(m_start.size() - 1));
        pumpMessages();
    }
    void leave(const platform::WalkFolder &folder, const platform::WalkFolder *) override
    {
        // A folder holding only empty sub-folders still counts as used, so removing the listed
        // folders can leave new empty ones behind.
        if (!m_used[size_t(folder.Depth)])
            m_sl.append(folder.Path);
    }

private:
    static constexpr std::chrono::milliseconds Interval{500};
    QString m_start;
    TStringList &m_sl;
    const TProcedureStr &m_proc;
    std::vector<bool> m_used;
    std::chrono::steady_clock::time_point m_next = std::chrono::steady_clock::now() + Interval;
};

} // namespace

QString NFile::FileSystem(const QString &Dir, const QString &FileName, bool Tree, bool WriteDir,
                          bool WriteAlternateFileName, bool WriteSize, bool WriteTime) const
{
    // There are no short names to write.
    Q_UNUSED(WriteAlternateFileName);
    // An empty Dir lists the executable's folder. The trailing delimiter lets each line be the
    // folder path followed directly by the name.
    QString dir = Dir.isEmpty() ? ProgramDirName(true) : Dir;
    DirSlash(dir, platform::PathDelim, true);
    FileLister lister(FileName, Tree);
    lister.WriteDir = WriteDir;
    lister.WriteSize = WriteSize;
    lister.WriteTime = WriteTime;
    if (!FileName.isEmpty())
        lister.walk(dir);
    return lister.Out;
}

bool NFile::DirFileExists(const QString &Dir, const QString &FileName, bool Tree) const
{
    QString dir = Dir.isEmpty() ? ProgramDirName(true) : Dir;
    DirSlash(dir, platform::PathDelim, true);
    FileLister lister(FileName, Tree);
    lister.StopAtFirst = true;
    if (!FileName.isEmpty())
        lister.walk(dir);
    return !lister.Out.isEmpty();
}

void NFile::DirNullList(const QString &Dir, TStringList &sl, const TProcedureStr &Proc) const
{
    sl.clear();
    // Unlike the listers, an empty Dir gives an empty list rather than searching the executable's
    // folder.
    if (Dir.isEmpty())
        return;
    QString dir = Dir;
    DirSlash(dir, platform::PathDelim, true);
    EmptyFolderFinder finder(dir, sl, Proc);
    finder.walk(dir);
}
