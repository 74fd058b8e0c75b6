#include "app/foundlines.h"
#include "app/phrasematcher.h"
#include "app/unit1.h"

#include "platform/os/callguard.h"
#include "platform/os/exepath.h"
#include "platform/os/filebatch.h"
#include "platform/os/folderhandle.h"
#include "platform/os/nativename.h"
#include "platform/os/pathdelim.h"
#include "platform/os/steadyclock.h"
#include "platform/os/treewalk.h"
#include "platform/os/unsuremounts.h"
#include "platform/widgets/linesview.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <array>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {

constexpr std::chrono::milliseconds PumpInterval(30);

// Up to this many rows the file list takes new rows at every flush; beyond,
// it waits this many times as long as its last layout took.
constexpr int ListedFreely = 1000;
constexpr int ListLayoutShare = 20;

// A run of a folder's entries ends at a batch of files or at this many
// entries, so that the pumps of other entries do not wait long.
constexpr std::size_t MaxRunEntries = 2 * platform::FileBatch::Capacity;

} // namespace

void TForm1::Button2Click()
{
    if (SearchState > StateIdle) {
        SearchState = StateStopAsked;
        return;
    }
    ListBox1->clear();
    FoundFiles.clear();
    PendingList.clear();
    NextListTime = {};
    m_lines->clear();
    m_shownLines = 0;
    Counts = TSearchCounts();
    m_searchStart = std::chrono::steady_clock::now();
    // The panel follows the lines as the search adds them.
    Memo1->setSource(m_lines.get());
    m_memoFirst = 0;
    Button2->setText(QStringLiteral("Стоп"));
    SearchState = StateRunning;
    // Running out of memory anywhere in a search ends it as a failure, with
    // what was found so far still listed.
    try {
        SearchDir = ComboBox1Folder();
        Lumvar->F->DirSlash(SearchDir, platform::PathDelim, true);
        SearchMask = LabeledEdit1.edit->text();
        SearchMasks = platform::MaskList(SearchMask);
        SearchPhrase = LabeledEdit2.edit->text().toLower();
        m_lines->setPhrase(SearchPhrase);
        RecordSearch();
        Lumvar->Form01Button(0);
        NextPumpTime = std::chrono::steady_clock::now() + PumpInterval;
        PhraseMatcher matcher(SearchPhrase, RecogniseUnicode);
        Matcher = &matcher;
        std::optional<platform::FileBatch> batch;
        if (ReadFilesInRuns) {
            batch.emplace();
            if (batch->isAvailable()) {
                Batch = &*batch;
                // A run waiting for a cold disk keeps the window answering.
                batch->setWhileWaiting([this] { PumpMessages(); });
            }
        }
        SystemFile(SearchDir);
        Batch = nullptr;
        Matcher = nullptr;
    } catch (const std::exception &) {
        Batch = nullptr;
        Matcher = nullptr;
        SearchState = StateFailed;
    }
    FlushFinalResults();
    // What was listed, however the search ended.
    Counts.Found = FoundFiles.size();
    Counts.Lines = 0;
    for (const TFileInfo &f : std::as_const(FoundFiles))
        Counts.Lines += f.Count;
    ShowCounts();
    Button2->setText(QStringLiteral("Поиск"));
    if (SearchState == StateFailed)
        StatusBar1->setText(QStringLiteral("Увы, что-то пошло не так! Не все файлы найдены!"));
    else if (SearchState == StateStopAsked)
        StatusBar1->setText(QStringLiteral("Поиск файлов остановлен пользователем!"));
    else
        StatusBar1->setText(QStringLiteral("Готово!"));
    SearchState = StateIdle;
}

void TForm1::SystemFile(QString Dir)
{
    if (SearchState < StateRunning || !Matcher)
        return;
    // A network share or FUSE daemon that stops answering must not freeze
    // the window: calls on such mounts are made by the guard's helpers while
    // the window is served, and given up after the time limit or on a stop.
    platform::CallGuard guard;
    guard.Limit = UnsureCallLimit;
    guard.WhileWaiting = [this] { PumpMessages(); };
    guard.KeepWaiting = [this] { return SearchState >= StateRunning; };
    platform::UnsureMounts unsure = platform::UnsureMounts::read(MountInfo);
    const platform::CallGuard::Scope outer(nullptr);
    Guard = &guard;
    m_unsure = &unsure;
    m_folderKeys.clear();
    struct Release
    {
        TForm1 *form;
        ~Release()
        {
            form->Guard = nullptr;
            form->m_unsure = nullptr;
            form->Matcher->setFolder(AT_FDCWD);
        }
    } release{this};
    platform::TreeWalk walk;
    // A folder that may be searched but not read is entered as before: it
    // lists nothing, and asks for no notice.
    walk.EnterSearchOnly = true;
    walk.BeforeOpening = [this](const QString &path) {
        m_openingKey = UnsureKeyOf(path);
        platform::CallGuard::use(m_openingKey ? Guard : nullptr, m_openingKey);
        if (EnterFolderProbe)
            EnterFolderProbe(path);
    };
    bool wentDown = false;
    quint64 startKey = 0;
    try {
        // The notice may open a nested loop that repaints the window.
        FlushResults();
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
            Counts.Unreadable += qint64(guard.timedOut());
            return;
        }
        if (!start.isValid()) {
            Lumvar->F->ChDir(platform::FolderHandle(), dir, true);
            return;
        }
        m_startReal = platform::realPathOf(start.descriptor());
        startKey = unsure.isEmpty() ? 0 : m_startReal.isEmpty() ? 1 : unsure.keyOf(m_startReal);
        m_unsureInTree = !unsure.isEmpty() && (startKey || unsure.anyUnder(m_startReal));
        // A folder on an unsure mount is never made current: making it
        // current asks its file system, and the folder stays open anyway.
        if (!startKey && !Lumvar->F->ChDir(start, dir, true))
            return;
        Lumvar->F->DirSlash(Dir, platform::PathDelim, true);
        platform::CallGuard::use(startKey ? &guard : nullptr, startKey);
        // Kernel pseudo file systems are never walked: endless and blocking files.
        if (!walk.start(std::move(start), Dir))
            return;
        m_startPathLength = walk.path().size();
        m_folderKeys.push_back(startKey);
        SearchFolder(walk.path(), walk);
        while (SearchState >= StateRunning) {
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
                SearchState = StateFailed;
                break;
            }
            if (step == platform::TreeWalk::Step::Back) {
                m_folderKeys.resize(std::size_t(walk.depth()) + 1);
                if (m_folderKeys.back())
                    continue;
                platform::CallGuard::use(nullptr);
                // A folder removed meanwhile cannot be returned to.
                if (!walk.folder().enter() || !walk.folder().isLinked()) {
                    SearchState = StateFailed;
                    break;
                }
                continue;
            }
            platform::CallGuard::use(nullptr);
            FlushResults();
            if (step == platform::TreeWalk::Step::Refused) {
                // One that did not answer in time is unread, not refused.
                if (gaveUp) {
                    if (timedOut)
                        ++Counts.Unreadable;
                    continue;
                }
                // Gone, or no longer the folder listed: told as a folder that
                // cannot be entered. The notice opens a nested loop that
                // paints the window.
                if (WalkedFolderPending)
                    ShowWalkedFolder(walk.folderPath());
                Lumvar->F->ChDir(platform::FolderHandle(), walk.path(), true);
                continue;
            }
            m_folderKeys.resize(std::size_t(walk.depth()));
            m_folderKeys.push_back(m_openingKey);
            if (!m_openingKey) {
                wentDown = true;
                if (!walk.folder().enter()) {
                    const QStringView name = QStringView(walk.path()).chopped(1);
                    if (WalkedFolderPending)
                        ShowWalkedFolder(name.left(name.lastIndexOf(platform::PathDelim) + 1));
                    // Not listed: the next step goes back up.
                    if (!Lumvar->F->ChDir(walk.folder(), name, true))
                        continue;
                }
            }
            SearchFolder(walk.path(), walk);
        }
    } catch (const std::exception &) {
        SearchState = StateFailed;
    }
    platform::CallGuard::use(nullptr);
    // A search that winds down goes back to where it started.
    if (wentDown && !startKey && !walk.startFolder().enter())
        SearchState = StateFailed;
    WalkedFolderPending = false;
}

quint64 TForm1::UnsureKeyOf(const QString &path) const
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

void TForm1::SearchFolder(const QString &Dir, platform::TreeWalk &Walk)
{
    ++Counts.Folders;
    WalkedFolderPending = true;
    WalkPump(Dir);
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
    Matcher->setFolder(key ? Walk.folder().descriptor() : AT_FDCWD);
    // A local folder's calls are made as ever: no guard is in force here
    // (handlers run with none), so only an unsure one switches it on.
    const auto underGuard = [&](auto call) {
        if (!key)
            return call();
        platform::CallGuard::use(Guard, key);
        const auto result = call();
        platform::CallGuard::use(nullptr);
        return result;
    };
    auto searchRun = [&] {
        const bool batched = !key && Batch && runFiles > 1 && Matcher->canMatch();
        if (batched)
            Batch->load(Walk.folder().descriptor(), std::span(names.data(), std::size_t(runFiles)));
        int file = 0;
        bool going = true;
        for (std::size_t i = 0; i < runLength && going; ++i) {
            const RunEntry &r = m_run[i];
            if (r.File)
                underGuard([&] {
                    SearchFile(Dir, r.Name, r.Native, batched ? file++ : -1);
                    return true;
                });
            going = WalkPump(Dir);
        }
        runLength = 0;
        runFiles = 0;
        return going;
    };
    platform::DirEntry e;
    bool going = true;
    const auto nextEntry = [&] {
        if (!key)
            return Walk.nextEntry(e);
        const quint64 timedOut = Guard->timedOut();
        const bool more = underGuard([&] { return Walk.nextEntry(e); });
        // A listing cut short by a file system that stopped answering.
        if (!more && Guard->timedOut() != timedOut)
            ++Counts.Unreadable;
        return more;
    };
    while (going && nextEntry()) {
        if (!SearchMasks.matches(e.Name))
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
        // Other entries count too: their pumps wait for the run.
        if (runFiles == platform::FileBatch::Capacity || runLength == MaxRunEntries)
            going = searchRun();
    }
    if (going)
        searchRun();
    // What is done with is closed before the walk moves on: it may stop in a
    // notice for long.
    if (Batch)
        Batch->clear();
}

bool TForm1::WalkPump(const QString &Dir)
{
    if (!platform::steadyClockPassed(NextPumpTime))
        return SearchState >= StateRunning;
    if (WalkedFolderPending)
        ShowWalkedFolder(Dir);
    return PumpMessages();
}

void TForm1::ShowWalkedFolder(QStringView Dir)
{
    StatusBar1->setText(ShownName(Dir));
    WalkedFolderPending = false;
}

QStringList TFileInfo::A() const
{
    QStringList out;
    if (!Lines)
        return out;
    out.reserve(Count);
    for (qsizetype i = First; i < First + Count; ++i)
        out.append(Lines->line(i));
    return out;
}

void TForm1::SearchFile(const QString &Dir, const QString &Name, const QByteArray &NativeName, int Batched)
{
    ++Counts.Files;
    if (!Matcher->canMatch())
        return;
    // A big file keeps the window answering: the pump runs (on its clock)
    // between blocks and between matching lines, and a stop ends the file.
    // Handlers that run then find FoundFiles and the lines whole: the last
    // entry only grows.
    const auto pump = [this] { return PumpMessages(); };
    // One reference for the line handler keeps it small enough that making
    // it costs no allocation per file.
    struct File
    {
        const QString &dir;
        const QString &name;
        bool listed = false;
    } file{Dir, Name};
    const auto onLine = [this, &file](PhraseMatcher::Line line, PhraseMatcher::Encoding encoding, qint64 lineNumber) {
        if (SearchStepProbe)
            SearchStepProbe(SearchStep::Hit);
        if (!file.listed) {
            // In this order, memory running out at any step leaves
            // nothing that the final flush cannot take back.
            FoundFiles.append(TFileInfo{file.dir + file.name, m_lines.get(), m_lines->lineCount() + 1, 0});
            // Escaped line breaks: no name can pass for a matching line.
            const QString shown = ShownName(FoundFiles.last().F);
            m_lines->appendText(shown);
            PendingList.append(shown);
            file.listed = true;
        }
        if (line.buffer)
            m_lines->takeLine(std::move(*line.buffer), encoding == PhraseMatcher::Encoding::Utf8, lineNumber);
        else if (encoding == PhraseMatcher::Encoding::Utf8)
            m_lines->appendUtf8(line.bytes, lineNumber);
        else
            m_lines->appendBytes(line.bytes, lineNumber);
        ++FoundFiles.last().Count;
        ++Counts.Lines;
        return PumpMessages();
    };
    const platform::FileBatch::File prepared = Batched >= 0 ? Batch->take(Batched) : platform::FileBatch::File();
    bool read = false;
    if (prepared.fd >= 0)
        read = Matcher->matchPrepared(prepared, onLine, pump, [this](int fd) { Batch->closeLater(fd); });
    else
        // Not prepared (gone, locked, not at hand, or no batch): on its own,
        // with the usual retries. The current folder is Dir, so the bare name
        // opens the file however long the full name is.
        read = Matcher->matchFile(NativeName, onLine, pump);
    if (!read)
        ++Counts.Unreadable;
    if (file.listed)
        m_lines->appendText(QStringView());
}

void TForm1::FlushResults(SearchStep step)
{
    if (SearchStepProbe)
        SearchStepProbe(step);
    if (!PendingList.isEmpty()) {
        const auto now = std::chrono::steady_clock::now();
        if (step == SearchStep::FinalFlush || ListBox1->count() < ListedFreely || now >= NextListTime) {
            ListBox1->addItems(PendingList);
            PendingList.clear();
            // New rows clear the list's layout and it would be laid out again
            // only by a zero timer, which the search's one pass of events runs
            // after the paint: every paint during the search found no rows.
            ListBox1->doItemsLayout();
            // Laying out goes over every row: a long list takes new rows less
            // often, so that it costs the search a small share of its time.
            NextListTime = now + (std::chrono::steady_clock::now() - now) * ListLayoutShare;
        }
    }
    if (m_lines->lineCount() != m_shownLines) {
        m_shownLines = m_lines->lineCount();
        Memo1->linesChanged();
    }
}

void TForm1::FlushFinalResults()
{
    // Memory may be back once the walk has let go of its file, so a failed
    // flush is tried once more; what cannot be shown then is dropped.
    bool flushed = false;
    for (int attempt = 0; attempt < 2 && !flushed; ++attempt) {
        try {
            FlushResults(SearchStep::FinalFlush);
            flushed = true;
        } catch (const std::exception &) {
            SearchState = StateFailed;
        }
    }
    if (!flushed)
        PendingList.clear();
    // Entry i is the list's line i: a hit cut short before it was listed
    // goes, with its lines.
    if (FoundFiles.size() > ListBox1->count())
        FoundFiles.resize(ListBox1->count());
    const TFileInfo *last = FoundFiles.isEmpty() ? nullptr : &FoundFiles.last();
    const qsizetype kept = last ? last->First + last->Count + 1 : 0;
    if (m_lines->lineCount() > kept) {
        m_lines->truncate(kept);
        m_shownLines = kept;
        Memo1->linesChanged();
    }
}

bool TForm1::PumpMessages()
{
    if (platform::steadyClockPassed(NextPumpTime)) {
        // Files done with are closed before handlers run: one may wait in a
        // dialog for long.
        if (Batch)
            Batch->flush();
        FlushResults();
        ShowCounts();
        {
            // Handlers make their own calls, never through the search's guard.
            const platform::CallGuard::Scope none(nullptr);
            QCoreApplication::processEvents();
        }
        NextPumpTime = std::chrono::steady_clock::now() + PumpInterval;
    }
    return SearchState >= StateRunning;
}

void TForm1::ListBox1Click()
{
    const int index = ListBox1->currentRow();
    if (index < 0 || index >= ListBox1->count() || index >= FoundFiles.size())
        return;
    const TFileInfo &f = FoundFiles.at(index);
    Memo1->setSource(m_lines.get(), f.First, f.Count);
    m_memoFirst = f.First;
}
