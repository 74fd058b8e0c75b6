#pragma once

#include "lumvar/core/lumvar.h"
#include "platform/os/wildcard.h"
#include "search/foldersearch.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QMenu;
struct StartOptions;

class FoundLines;
namespace platform {
class LinesView;
}

// One search hit: the file's full name and its matching lines as read. The
// lines stay where the window shows them from: Count lines of Lines from
// First on, after the file's name row. Lines is the search's store, or the
// file's own once it was read again in another encoding.
struct TFileInfo
{
    QString F;
    const FoundLines *Lines = nullptr;
    qsizetype First = 0;
    qsizetype Count = 0;
    QStringList A() const;
};

// What a search went through, shown in the status bar's second panel.
using TSearchCounts = SearchCounts;

// A framed edit with its caption label beside it.
struct TLabeledEdit
{
    QLineEdit *edit = nullptr;
    QLabel *EditLabel = nullptr;
};

class TForm1 : public QWidget, private SearchSink
{
    Q_OBJECT

public:
    enum { StateIdle = 0, StateStopAsked = 1, StateFailed = 2, StateRunning = 3 };

    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Controls, named as the window's design names them.
    QLabel *Label1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    TLabeledEdit LabeledEdit1;
    TLabeledEdit LabeledEdit2;
    QPushButton *Button2 = nullptr;
    QListWidget *ListBox1 = nullptr;
    platform::LinesView *Memo1 = nullptr;
    QLabel *StatusBar1 = nullptr;   // the status bar's first panel
    QLabel *StatusCounts = nullptr; // its second: what the search went through
    // The history entries that extend the typed folder, offered on Down.
    QCompleter *FolderHistory = nullptr;

    // Window state, kept as long as the window.
    QString HistoryFileName;
    TStringList HistoryList;
    TStringList WorkList;
    int SearchState = StateIdle;
    // A monotonic clock reading: a change of the wall clock must not stall the pumping.
    std::chrono::steady_clock::time_point NextPumpTime{};
    QString SearchDir;
    QString SearchMask;
    platform::MaskList SearchMasks; // SearchMask parsed once per search
    QString SearchPhrase;
    QVector<TFileInfo> FoundFiles;
    TSearchCounts Counts;
    // A command line with {file} and {line}, split into arguments and never
    // given to a shell; empty: no editor is offered.
    QString EditorCommand;

    void ComboBox1Add();
    // The folders the folder box lists, in its order.
    TStringList ComboBox1Items() const;
    void SystemFile(QString Dir);
    bool PumpMessages();

    // Event handlers.
    void FormCreate();
    void FormCloseQuery(bool &CanClose);
    void Button1Click();
    void Button2Click();
    void BitBtn1Click();
    void ListBox1Click();

    // What the desktop does with a found file (its row in ListBox1).
    void OpenFoundFile(int row);
    void ShowFoundFileFolder(int row);
    void CopyFoundFilePath(int row);
    void CopyFoundFileName(int row);
    // What hovering over a found file tells: its full name, and the
    // encodings its lines were read in when not Windows-1251 alone.
    QString FoundFileToolTip(int row) const;
    // The encoding a found file's lines are read in: the first one its name
    // row is tagged with, or Windows-1251.
    PhraseMatcher::Encoding FoundFileEncoding(int row) const;
    // Reads a found file's lines again, every line in the encoding, and shows
    // them; the file stays listed even with no line found. False when the
    // file could not be read: its lines are then kept as they were.
    bool ReadFoundFileAs(int row, PhraseMatcher::Encoding encoding);
    // The context menus, built for the row clicked (ListBox1's row, or the
    // lines panel's row, -1 for none); the caller shows and deletes them.
    QMenu *ListBox1Menu(int row);
    QMenu *Memo1Menu(qsizetype row);
    // The file and line number that a row of the lines panel stands for: a
    // name row stands for the file's first line. False for other rows.
    bool LineAt(qsizetype row, QString &file, qint64 &line) const;
    bool OpenInEditor(qsizetype row);
    // The found files, each name followed by its lines indented.
    QString ResultsText() const;
    bool SaveResults(const QString &fileName) const;
    void SaveResultsAs();
    void AskEditorCommand();
    // Fills the fields from the command line; with a phrase the search starts
    // once the message loop runs.
    void StartFrom(const StartOptions &options);

    // The history update that precedes every search; SearchDir must already
    // end with a delimiter.
    void RecordSearch();

    // A name as the window shows it: undecodable bytes as U+FFFD and line
    // breaks as visible control pictures, so it always stays one line.
    static QString ShownName(QStringView name);
    // As a name row's tag and the file list's menu name an encoding.
    static QString EncodingName(PhraseMatcher::Encoding encoding);
    // Whether a history line survives the file: one line, every character
    // in the 8-bit code page.
    static bool FitsHistoryFile(const QString &line);

    // Test seam for allocation failures: called where a search takes memory
    // for a hit and where it hands its hits to the window.
    enum class SearchStep { Hit, Flush, FinalFlush };
    std::function<void(SearchStep)> SearchStepProbe;
    // Test seam: called with a sub-folder's full name after it was listed
    // and just before it is entered.
    std::function<void(const QString &)> EnterFolderProbe;
    // Whether UTF-8 and UTF-16 text is recognised beside Windows-1251: the
    // program's setting, read when the window is made; a command-line
    // option may override it for one run. While it is off the counts panel
    // says so.
    bool RecogniseUnicode = true;
    static bool StoredRecogniseUnicode();
    static void StoreRecogniseUnicode(bool on);

    // Test seam: false reads every file on its own, as where the kernel
    // offers no way to open and read a run of files together.
    bool ReadFilesInRuns = true;
    // How long a call on a file system that may hang (FUSE, a network
    // share) is waited for before its folder or file counts as unread: the
    // program's setting "WaitSeconds", read when the window is made.
    std::chrono::milliseconds UnsureCallLimit = std::chrono::seconds(10);
    // Test seam: the mount table the unsure mounts are read from.
    QString MountInfo = QStringLiteral("/proc/self/mountinfo");

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectDesktopActions();
    bool desktopEventFilter(QObject *watched, QEvent *event);
    // The counts panel: whether only Windows-1251 is read, then what the
    // last search went through, or why it could find nothing.
    void ShowCounts();
    // The lines panel shows the found file of this row, or (for -1) all of
    // m_lines as the search left them; from this line of the store on.
    int m_memoFile = -1;
    qsizetype m_memoFirst = 0;
    std::chrono::steady_clock::time_point m_searchStart{};
    // The folder the folder box stands for: a folder shown escaped by
    // browsing keeps its real name here.
    QString ComboBox1Folder() const;
    // Shows the history entries that extend `typed`; false when there are none.
    bool OfferFolderHistory(const QString &typed);
    void ShowFolder(const QString &folder);
    // Writes HistoryList, with the lines the file cannot hold kept as last written.
    void SaveHistory();
    QString EscapedFolder;
    TStringList HistoryOnDisk;
    // The list's current row when the mouse went down on it: a click that
    // did not move the row shows the lines, one that did has shown them.
    int RowAtPress = -1;

    // Search internals: hits waiting to be shown at the next pump, and the
    // running search's matcher.
    void FlushResults(SearchStep step = SearchStep::Flush);
    void FlushFinalResults();
    // What the running search tells the window.
    void foundLine(const SearchedFile &file, PhraseMatcher::Line line, PhraseMatcher::Encoding encoding,
                   qint64 lineNumber) override;
    void fileDone(const SearchedFile &file) override;
    bool tickDue() override;
    bool tick() override;
    // The folder entered last reaches the status panel only when the window
    // is about to handle messages, so a deep walk does not spell out every
    // long name it enters.
    void folderWalked(QStringView dir) override;
    void folderRefused(QStringView dir) override;
    void catchUp() override;
    void enteringFolder(const QString &path) override;
    // The file of the last line told has its name among the lines.
    bool m_fileListed = false;
    // The encodings other than Windows-1251 its lines came in so far.
    QString m_fileTag;
    QStringList PendingList;
    std::chrono::steady_clock::time_point NextListTime{};
    // Every line the lines panel shows after a search, kept once: names,
    // matching lines and blank lines; FoundFiles entries point into it.
    std::unique_ptr<FoundLines> m_lines;
    // The stores of files read again in another encoding, until the next search.
    std::vector<std::unique_ptr<FoundLines>> m_ownLines;
    qsizetype m_shownLines = 0;
    // The engine's figures for the counts panel; Found stays the window's.
    void TakeCounts(const SearchCounts &counts);
    // The running search, for closing its finished files before handlers run.
    FolderSearch *m_search = nullptr;
};
