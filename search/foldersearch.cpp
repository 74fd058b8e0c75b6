#include "search/foldersearch.h"

#include "lumvar/text/nstring.h"
#include "platform/os/callguard.h"
#include "platform/os/exepath.h"
#include "platform/os/filebatch.h"
#include "platform/os/folderhandle.h"
#include "platform/os/nativename.h"
#include "platform/os/pathdelim.h"
#include "platform/os/treewalk.h"
#include "platform/os/unsuremounts.h"

#include <exception>
#include <fcntl.h>
#include <optional>
#include <span>
#include <utility>

namespace {

// A run of a folder's entries ends at a batch of files or at this many
// entries, so that the ticks of other entries do not wait long.
constexpr std::size_t MaxRunEntries = 2 * platform::FileBatch::Capacity;

QString elapsedText(qint64 ms)
{
    if (ms < 60000)
        return QStringLiteral("%1,%2 с").arg(ms / 1000).arg(ms % 1000 / 100);
    const qint64 s = ms / 1000;
    return QStringLiteral("%1 мин %2 с").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString SearchCounts::Text() const
{
    const NString S;
    const QString file1 = QStringLiteral("файл"), file234 = QStringLiteral("файла"), file5 = QStringLiteral("файлов");
    return S.DeclensionNouns(Folders, QStringLiteral("папка"), QStringLiteral("папки"), QStringLiteral("папок"))
           + QStringLiteral(" · ") + S.DeclensionNouns(Files, file1, file234, file5) + QStringLiteral(" · найдено: ")
           + S.DeclensionNouns(Found, file1, file234, file5) + QStringLiteral(", ")
           + S.DeclensionNouns(Lines, QStringLiteral("строка"), QStringLiteral("строки"), QStringLiteral("строк"))
           + QStringLiteral(" · не прочитано: ") + S.DeclensionNouns(Unreadable, file1, file234, file5)
           + QStringLiteral(" · ") + elapsedText(Milliseconds);
}

FolderSearch::FolderSearch() = default;
FolderSearch::~FolderSearch() = default;

FolderSearch::End FolderSearch::run(const SearchQuery &query, SearchSink &sink)
{
    const auto started = std::chrono::steady_clock::now();
    m_query = &query;
    m_sink = &sink;
    m_counts = SearchCounts();
    m_stopped = false;
    m_failed = false;
    m_walkedPending = false;
    // Running out of memory anywhere in a search ends it as a failure, with
    // what was found so far told.
    try {
        m_matcher = std::make_unique<PhraseMatcher>(query.Phrase.toLower(), query.RecogniseUnicode);
        std::optional<platform::FileBatch> batch;
        if (query.ReadFilesInRuns) {
            batch.emplace();
            if (batch->isAvailable()) {
                m_batch = &*batch;
                // A run waiting for a cold disk keeps the caller ticking.
                batch->setWhileWaiting([this] { pump(); });
            }
        }
        walkTree(query.Folder);
        m_batch = nullptr;
    } catch (const std::exception &) {
        m_batch = nullptr;
        m_failed = true;
    }
    m_matcher.reset();
    m_counts.Milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    m_sink = nullptr;
    m_query = nullptr;
    return m_failed ? End::Failed : m_stopped ? End::Stopped : End::Done;
}

void FolderSearch::closeFinished()
{
    if (m_batch)
        m_batch->flush();
}

void FolderSearch::walkTree(QString Dir)
{
    // A network share or FUSE daemon that stops answering must not freeze
    // the caller: calls on such mounts are made by the guard's helpers while
    // the caller ticks, and given up after the time limit or on a stop.
    platform::CallGuard guard;
    guard.Limit = m_query->UnsureCallLimit;
    guard.WhileWaiting = [this] { pump(); };
    guard.KeepWaiting = [this] { return running(); };
    platform::UnsureMounts unsure = platform::UnsureMounts::read(m_query->MountInfo);
    const platform::CallGuard::Scope outer(nullptr);
    m_guard = &guard;
    m_unsure = &unsure;
    m_folderKeys.clear();
    platform::TreeWalk walk;
    struct Release
    {
        FolderSearch *search;
        ~Release()
        {
            search->m_guard = nullptr;
            search->m_unsure = nullptr;
            search->m_walk = nullptr;
            search->m_matcher->setFolder(AT_FDCWD);
        }
    } release{this};
    m_walk = &walk;
    // A folder that may be searched but not read is entered as before: it
    // lists nothing, and asks for no notice.
    walk.EnterSearchOnly = true;
    walk.BeforeOpening = [this](const QString &path) {
        m_openingKey = unsureKeyOf(path);
        platform::CallGuard::use(m_openingKey ? m_guard : nullptr, m_openingKey);
        m_sink->enteringFolder(path);
    };
    bool wentDown = false;
    quint64 startKey = 0;
    try {
        // Telling of the start may take long (a notice).
        m_sink->catchUp();
        // The start's name may lead anywhere, a dead share included: unless
        // the kernel's cache of names shows where it leads, it is looked up
        // under the guard.
        const QString dir = Dir.isEmpty() ? platform::executableFolder() : Dir;
        const QByteArray native = platform::toNativeName(dir);
        bool resolved = false;
        const quint64 nameKey = unsure.isEmpty() ? 0 : unsure.keyOfName(native, resolved);
        platform::CallGuard::use(unsure.isEmpty() || (resolved && !nameKey) ? nullptr : &guard, nameKey);
        platform::FolderHandle start = platform::FolderHandle::open(native);
        platform::CallGuard::use(nullptr);
        if (guard.timedOut() || guard.cancelled()) {
            m_counts.Unreadable += qint64(guard.timedOut());
            return;
        }
        if (!start.isValid()) {
            m_sink->folderRefused(dir);
            return;
        }
        m_startReal = platform::realPathOf(start.descriptor());
        startKey = unsure.isEmpty() ? 0 : m_startReal.isEmpty() ? 1 : unsure.keyOf(m_startReal);
        m_unsureInTree = !unsure.isEmpty() && (startKey || unsure.anyUnder(m_startReal));
        // A folder on an unsure mount is never made current: making it
        // current asks its file system, and the folder stays open anyway.
        if (!startKey && !start.enter()) {
            m_sink->folderRefused(dir);
            return;
        }
        if (!Dir.isEmpty() && Dir.back() != platform::PathDelim)
            Dir += platform::PathDelim;
        platform::CallGuard::use(startKey ? &guard : nullptr, startKey);
        // Kernel pseudo file systems are never walked: endless and blocking files.
        if (!walk.start(std::move(start), Dir))
            return;
        m_startPathLength = walk.path().size();
        m_folderKeys.push_back(startKey);
        searchFolder(walk.path());
        while (running()) {
            const quint64 timedOutBefore = guard.timedOut();
            const quint64 cancelledBefore = guard.cancelled();
            const quint64 here = m_folderKeys.back();
            platform::CallGuard::use(here ? &guard : nullptr, here);
            const platform::TreeWalk::Step step = walk.next();
            const bool timedOut = guard.timedOut() != timedOutBefore;
            const bool gaveUp = timedOut || guard.cancelled() != cancelledBefore;
            if (step == platform::TreeWalk::Step::Done)
                break;
            if (step == platform::TreeWalk::Step::Lost) {
                m_failed = true;
                break;
            }
            if (step == platform::TreeWalk::Step::Back) {
                m_folderKeys.resize(std::size_t(walk.depth()) + 1);
                if (m_folderKeys.back())
                    continue;
                platform::CallGuard::use(nullptr);
                // A folder removed meanwhile cannot be returned to.
                if (!walk.folder().enter() || !walk.folder().isLinked()) {
                    m_failed = true;
                    break;
                }
                continue;
            }
            platform::CallGuard::use(nullptr);
            m_sink->catchUp();
            if (step == platform::TreeWalk::Step::Refused) {
                // One that did not answer in time is unread, not refused.
                if (gaveUp) {
                    if (timedOut)
                        ++m_counts.Unreadable;
                    continue;
                }
                // Gone, or no longer the folder listed: told as a folder that
                // cannot be entered.
                if (m_walkedPending)
                    tellWalkedFolder(walk.folderPath());
                m_sink->folderRefused(walk.path());
                continue;
            }
            m_folderKeys.resize(std::size_t(walk.depth()));
            m_folderKeys.push_back(m_openingKey);
            if (!m_openingKey) {
                wentDown = true;
                if (!walk.folder().enter()) {
                    const QStringView name = QStringView(walk.path()).chopped(1);
                    if (m_walkedPending)
                        tellWalkedFolder(name.left(name.lastIndexOf(platform::PathDelim) + 1));
                    // Asked once more before it is told: not listed, the
                    // next step goes back up.
                    if (!walk.folder().enter()) {
                        m_sink->folderRefused(name);
                        continue;
                    }
                }
            }
            searchFolder(walk.path());
        }
    } catch (const std::exception &) {
        m_failed = true;
    }
    platform::CallGuard::use(nullptr);
    // A search that winds down goes back to where it started.
    if (wentDown && !startKey && !walk.startFolder().enter())
        m_failed = true;
    m_walkedPending = false;
}

quint64 FolderSearch::unsureKeyOf(const QString &path) const
{
    if (!m_unsureInTree)
        return 0;
    // The walk never follows a link, so the real path is the start's real
    // path and the names walked from it.
    QByteArray real = m_startReal;
    if (!real.endsWith('/'))
        real += '/';
    QStringView rest = QStringView(path).mid(m_startPathLength);
    if (rest.endsWith(platform::PathDelim))
        rest.chop(1);
    real += platform::toNativeName(rest);
    const quint64 key = m_unsure->keyOf(real);
    return key ? key : m_folderKeys.empty() ? 0 : m_folderKeys.front();
}

void FolderSearch::searchFolder(const QString &Dir)
{
    platform::TreeWalk &Walk = *m_walk;
    ++m_counts.Folders;
    m_walkedPending = true;
    bool going = walkPump(Dir);
    // One listing serves both passes: the files matching the mask in order,
    // and the sub-folders the walk keeps for afterwards, so that no folder
    // stays open while its sub-folders are walked. The entries matching the
    // mask are gathered into runs: a run's files are opened and begin to be
    // read together, then each entry is taken in order as on its own.
    std::size_t runLength = 0;
    int runFiles = 0;
    std::array<const char *, platform::FileBatch::Capacity> names{};
    // On an unsure mount files are opened through the folder's handle, one
    // by one under the guard: the ring could wait inside its own call.
    const quint64 key = m_folderKeys.empty() ? 0 : m_folderKeys.back();
    m_matcher->setFolder(key ? Walk.folder().descriptor() : AT_FDCWD);
    // A local folder's calls are made as ever: no guard is in force here
    // (ticks run with none), so only an unsure one switches it on.
    const auto underGuard = [&](auto call) {
        if (!key)
            return call();
        platform::CallGuard::use(m_guard, key);
        const auto result = call();
        platform::CallGuard::use(nullptr);
        return result;
    };
    auto searchRun = [&] {
        const bool batched = !key && m_batch && runFiles > 1 && m_matcher->canMatch();
        if (batched)
            m_batch->load(Walk.folder().descriptor(), std::span(names.data(), std::size_t(runFiles)));
        int file = 0;
        bool going = true;
        for (std::size_t i = 0; i < runLength && going; ++i) {
            const RunEntry &r = m_run[i];
            if (r.File)
                underGuard([&] {
                    searchFile(Dir, r, batched ? file++ : -1);
                    return true;
                });
            going = walkPump(Dir);
        }
        runLength = 0;
        runFiles = 0;
        return going;
    };
    platform::DirEntry e;
    const auto nextEntry = [&] {
        if (!key)
            return Walk.nextEntry(e);
        const quint64 timedOut = m_guard->timedOut();
        const bool more = underGuard([&] { return Walk.nextEntry(e); });
        // A listing cut short by a file system that stopped answering.
        if (!more && m_guard->timedOut() != timedOut)
            ++m_counts.Unreadable;
        return more;
    };
    while (going && nextEntry()) {
        if (!m_query->Masks.matches(e.Name))
            continue;
        if (runLength == m_run.size())
            m_run.emplace_back();
        RunEntry &r = m_run[runLength++];
        r.File = e.Kind == platform::EntryKind::Regular;
        if (r.File) {
            // Swapped, not copied: the listing fills the run entry's old
            // storage next, so no name costs an allocation.
            std::swap(r.Name, e.Name);
            std::swap(r.Native, e.Native);
            names[std::size_t(runFiles++)] = r.Native.constData();
        }
        // Other entries count too: their ticks wait for the run.
        if (runFiles == platform::FileBatch::Capacity || runLength == MaxRunEntries)
            going = searchRun();
    }
    if (going)
        searchRun();
    // What is done with is closed before the walk moves on: the caller may
    // stop in a notice for long.
    if (m_batch)
        m_batch->clear();
}

bool FolderSearch::walkPump(const QString &Dir)
{
    if (!running() || !m_sink->tickDue())
        return running();
    if (m_walkedPending)
        tellWalkedFolder(Dir);
    return pump();
}

void FolderSearch::tellWalkedFolder(QStringView Dir)
{
    m_sink->folderWalked(Dir);
    m_walkedPending = false;
}

bool FolderSearch::pump()
{
    // Once stopped, the caller is not asked again.
    if (running() && m_sink->tickDue()) {
        // Files done with are closed before the caller's handlers run: one
        // may wait in a dialog for long.
        closeFinished();
        if (!m_sink->tick())
            m_stopped = true;
    }
    return running();
}

void FolderSearch::searchFile(const QString &Dir, const RunEntry &entry, int Batched)
{
    ++m_counts.Files;
    if (!m_matcher->canMatch())
        return;
    // A big file keeps the caller ticking: the tick is due-checked between
    // blocks and between matching lines, and a stop ends the file.
    const auto tick = [this] { return pump(); };
    const SearchedFile file{Dir, entry.Name, entry.Native};
    bool listed = false;
    const auto onLine = [this, &file, &listed](PhraseMatcher::Line line, PhraseMatcher::Encoding encoding,
                                               qint64 lineNumber) {
        m_sink->foundLine(file, line, encoding, lineNumber);
        if (!listed) {
            listed = true;
            ++m_counts.Found;
        }
        ++m_counts.Lines;
        return pump();
    };
    const platform::FileBatch::File prepared = Batched >= 0 ? m_batch->take(Batched) : platform::FileBatch::File();
    bool read = false;
    if (prepared.fd >= 0)
        read = m_matcher->matchPrepared(prepared, onLine, tick, [this](int fd) { m_batch->closeLater(fd); });
    else
        // Not prepared (gone, locked, not at hand, or no batch): on its own,
        // with the usual retries. The current folder is Dir, so the bare name
        // opens the file however long the full name is.
        read = m_matcher->matchFile(entry.Native, onLine, tick);
    if (!read) {
        ++m_counts.Unreadable;
        m_sink->fileUnreadable(file);
    }
    if (listed)
        m_sink->fileDone(file);
}
