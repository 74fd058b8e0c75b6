#include "app/unit1.h"
#include "search/foundlines.h"

#include "platform/os/callguard.h"
#include "platform/os/folderhandle.h"
#include "platform/os/nativename.h"
#include "platform/os/pathdelim.h"
#include "platform/os/steadyclock.h"
#include "platform/os/unsuremounts.h"
#include "platform/widgets/linesview.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace {

constexpr std::chrono::milliseconds PumpInterval(30);

// Up to this many rows the file list takes new rows at every flush; beyond,
// it waits this many times as long as its last layout took.
constexpr int ListedFreely = 1000;
constexpr int ListLayoutShare = 20;

// Between the encodings a name row's tag names.
const QString TagSeparator = QStringLiteral(", ");

void AppendFoundLine(FoundLines &lines, PhraseMatcher::Line line, PhraseMatcher::Encoding encoding, qint64 lineNumber)
{
    const bool utf8 = encoding == PhraseMatcher::Encoding::Utf8;
    const auto page = PhraseMatcher::pageOf(encoding);
    if (line.buffer)
        lines.takeLine(std::move(*line.buffer), utf8, lineNumber, page);
    else if (utf8)
        lines.appendUtf8(line.bytes, lineNumber);
    else
        lines.appendBytes(line.bytes, lineNumber, page);
}

} // namespace

QString TForm1::EncodingName(PhraseMatcher::Encoding encoding)
{
    return encoding == PhraseMatcher::Encoding::Utf8 ? QStringLiteral("UTF-8")
                                                     : platform::codepage::name(PhraseMatcher::pageOf(encoding));
}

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
    m_memoFile = -1;
    m_memoFirst = 0;
    m_ownLines.clear();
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
    TakeCounts(search.counts());
    if (end == FolderSearch::End::Failed)
        SearchState = StateFailed;
}

void TForm1::TakeCounts(const SearchCounts &counts)
{
    // Found files are the listed ones, counted by the window itself.
    Counts.Folders = counts.Folders;
    Counts.Files = counts.Files;
    Counts.Lines = counts.Lines;
    Counts.Unreadable = counts.Unreadable;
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
        const QString name = EncodingName(encoding);
        if (!m_fileTag.split(TagSeparator).contains(name)) {
            m_fileTag = m_fileTag.isEmpty() ? name : m_fileTag + TagSeparator + name;
            m_lines->setTag(FoundFiles.last().First - 1, m_fileTag);
        }
    }
    AppendFoundLine(*m_lines, line, encoding, lineNumber);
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
    if (m_search)
        TakeCounts(m_search->counts());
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
    // A file read again in an encoding that finds no line shows its name.
    const qsizetype first = f.Count > 0 ? f.First : f.First - 1;
    Memo1->setSource(f.Lines, first, std::max<qsizetype>(f.Count, 1));
    m_memoFile = index;
    m_memoFirst = first;
}

PhraseMatcher::Encoding TForm1::FoundFileEncoding(int row) const
{
    using Encoding = PhraseMatcher::Encoding;
    if (row < 0 || row >= FoundFiles.size() || !FoundFiles.at(row).Lines)
        return Encoding::Ansi;
    const TFileInfo &f = FoundFiles.at(row);
    const QString first = f.Lines->lineTag(f.First - 1).section(TagSeparator, 0, 0);
    for (const Encoding e : {Encoding::Utf8, Encoding::Koi8R, Encoding::Cp866})
        if (first == EncodingName(e))
            return e;
    return Encoding::Ansi;
}

bool TForm1::ReadFoundFileAs(int row, PhraseMatcher::Encoding encoding)
{
    // The search's own lines are still growing while it runs.
    if (row < 0 || row >= FoundFiles.size() || SearchState != StateIdle)
        return false;
    const QString file = FoundFiles.at(row).F;
    auto lines = std::make_unique<FoundLines>();
    qsizetype count = 0;
    bool read = false;
    try {
        // As the search writes a file: its name row, its lines, a blank row.
        lines->setPhrase(SearchPhrase);
        lines->appendText(ShownName(file));
        if (encoding != PhraseMatcher::Encoding::Ansi)
            lines->setTag(0, EncodingName(encoding));
        PhraseMatcher matcher(SearchPhrase, true);
        matcher.forceEncoding(encoding);
        // A file on a share that has stopped answering must not hold the
        // window for ever: on such a mount its calls are guarded, as the
        // search's are.
        const QByteArray native = platform::toNativeName(file);
        const platform::UnsureMounts unsure = platform::UnsureMounts::read(MountInfo);
        bool resolved = false;
        const quint64 key = unsure.isEmpty() ? 0 : unsure.keyOfName(native, resolved);
        platform::CallGuard guard;
        guard.Limit = UnsureCallLimit;
        const platform::CallGuard::Scope scope(unsure.isEmpty() || (resolved && !key) ? nullptr : &guard, key);
        read = matcher.matchFile(native,
                                 [&](PhraseMatcher::Line line, PhraseMatcher::Encoding got, qint64 lineNumber) {
                                     AppendFoundLine(*lines, line, got, lineNumber);
                                     ++count;
                                     return true;
                                 },
                                 {})
               && guard.timedOut() == 0;
        lines->appendText(QStringView());
    } catch (const std::exception &) {
        read = false;
    }
    if (!read) {
        Lumvar->Form01MessageError(QStringLiteral("+кодировка"), QStringLiteral("Файл не удалось прочитать!"),
                                   QString());
        return false;
    }
    TFileInfo &f = FoundFiles[row];
    const FoundLines *const shown = lines.get();
    // A store of the file's from an earlier reading goes once the panel shows
    // the new one.
    std::unique_ptr<FoundLines> previous;
    const auto own = std::find_if(m_ownLines.begin(), m_ownLines.end(),
                                  [&f](const std::unique_ptr<FoundLines> &l) { return l.get() == f.Lines; });
    if (own != m_ownLines.end()) {
        previous = std::move(*own);
        *own = std::move(lines);
    } else {
        m_ownLines.push_back(std::move(lines));
    }
    f.Lines = shown;
    f.First = 1;
    f.Count = count;
    if (ListBox1->currentRow() != row)
        ListBox1->setCurrentRow(row); // shows it
    else
        ListBox1Click();
    return true;
}
