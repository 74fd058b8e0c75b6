#include "app/unit1.h"
#include "search/foundlines.h"

#include "platform/os/callguard.h"
#include "platform/os/folderhandle.h"
#include "platform/os/pathdelim.h"
#include "platform/os/steadyclock.h"
#include "platform/widgets/linesview.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <exception>
#include <utility>

namespace {

constexpr std::chrono::milliseconds PumpInterval(30);

// Up to this many rows the file list takes new rows at every flush; beyond,
// it waits this many times as long as its last layout took.
constexpr int ListedFreely = 1000;
constexpr int ListLayoutShare = 20;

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
    m_fileListed = false;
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
        SystemFile(SearchDir);
    } catch (const std::exception &) {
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
    if (SearchState < StateRunning)
        return;
    SearchQuery query;
    query.Folder = std::move(Dir);
    query.Masks = SearchMasks;
    query.Phrase = SearchPhrase;
    query.RecogniseUnicode = RecogniseUnicode;
    query.ReadFilesInRuns = ReadFilesInRuns;
    query.UnsureCallLimit = UnsureCallLimit;
    query.MountInfo = MountInfo;
    FolderSearch search;
    m_search = &search;
    struct Release
    {
        TForm1 *form;
        ~Release() { form->m_search = nullptr; }
    } release{this};
    const FolderSearch::End end = search.run(query, *this);
    const SearchCounts &counts = search.counts();
    Counts.Folders = counts.Folders;
    Counts.Files = counts.Files;
    Counts.Unreadable = counts.Unreadable;
    if (end == FolderSearch::End::Failed)
        SearchState = StateFailed;
}

bool TForm1::tickDue()
{
    return platform::steadyClockPassed(NextPumpTime);
}

void TForm1::folderWalked(QStringView Dir)
{
    StatusBar1->setText(ShownName(Dir));
}

void TForm1::folderRefused(QStringView Dir)
{
    // The notice opens a nested loop that paints the window.
    Lumvar->F->ChDir(platform::FolderHandle(), Dir, true);
}

void TForm1::catchUp()
{
    // A notice may open a nested loop that repaints the window.
    FlushResults();
}

void TForm1::enteringFolder(const QString &path)
{
    if (EnterFolderProbe)
        EnterFolderProbe(path);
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

void TForm1::foundLine(const SearchedFile &file, PhraseMatcher::Line line, PhraseMatcher::Encoding encoding,
                       qint64 lineNumber)
{
    // Handlers that run at a tick find FoundFiles and the lines whole: the
    // last entry only grows.
    if (SearchStepProbe)
        SearchStepProbe(SearchStep::Hit);
    const bool utf8 = encoding == PhraseMatcher::Encoding::Utf8;
    const auto page = PhraseMatcher::pageOf(encoding);
    if (!m_fileListed) {
        // In this order, memory running out at any step leaves nothing that
        // the final flush cannot take back.
        FoundFiles.append(TFileInfo{file.Folder + file.Name, m_lines.get(), m_lines->lineCount() + 1, 0});
        // Escaped line breaks: no name can pass for a matching line.
        const QString shown = ShownName(FoundFiles.last().F);
        m_lines->appendText(shown);
        PendingList.append(shown);
        m_fileListed = true;
        m_fileTag.clear();
    }
    // The name row says how a file was read when that is not the program's
    // own page: each encoding its lines came in, in order.
    if (encoding != PhraseMatcher::Encoding::Ansi) {
        const QString name = utf8 ? QStringLiteral("UTF-8") : platform::codepage::name(page);
        if (!m_fileTag.split(QStringLiteral(", ")).contains(name)) {
            m_fileTag = m_fileTag.isEmpty() ? name : m_fileTag + QStringLiteral(", ") + name;
            m_lines->setTag(FoundFiles.last().First - 1, m_fileTag);
        }
    }
    if (line.buffer)
        m_lines->takeLine(std::move(*line.buffer), utf8, lineNumber, page);
    else if (utf8)
        m_lines->appendUtf8(line.bytes, lineNumber);
    else
        m_lines->appendBytes(line.bytes, lineNumber, page);
    ++FoundFiles.last().Count;
}

void TForm1::fileDone(const SearchedFile &)
{
    m_fileListed = false;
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
    if (tickDue()) {
        // Files done with are closed before handlers run: one may wait in a
        // dialog for long.
        if (m_search)
            m_search->closeFinished();
        tick();
    }
    return SearchState >= StateRunning;
}

bool TForm1::tick()
{
    if (m_search) {
        const SearchCounts &counts = m_search->counts();
        Counts.Folders = counts.Folders;
        Counts.Files = counts.Files;
        Counts.Lines = counts.Lines;
        Counts.Unreadable = counts.Unreadable;
    }
    FlushResults();
    ShowCounts();
    {
        // Handlers make their own calls, never through the search's guard.
        const platform::CallGuard::Scope none(nullptr);
        QCoreApplication::processEvents();
    }
    NextPumpTime = std::chrono::steady_clock::now() + PumpInterval;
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
