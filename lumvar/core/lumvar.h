#pragma once

#include "lumvar/core/errorlog.h"
#include "lumvar/core/password.h"
#include "lumvar/core/reaction.h"
#include "lumvar/datetime/ndatetime.h"
#include "lumvar/drawing/ncanvas.h"
#include "lumvar/files/nfile.h"
#include "lumvar/files/nfileini.h"
#include "lumvar/files/nstringlist.h"
#include "lumvar/files/programregistry.h"
#include "lumvar/files/tiniprogram.h"
#include "lumvar/text/nnumber.h"
#include "lumvar/text/nradian.h"
#include "lumvar/text/nstring.h"
#include "platform/os/processes.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <Qt>

#include <bitset>
#include <functional>

class QLabel;
class QObject;
class QWidget;
namespace platform {
class FileListBox;
class HtmlView;
} // namespace platform
struct TFormCoordinate;

enum TLabelPosition { lpAbove = 0, lpBelow = 1, lpLeft = 2, lpRight = 3 };

// The message kinds of the message dialog.
enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// What a window's close handler tells the window to do.
enum TCloseAction { caNone = 0, caHide = 1, caFree = 2, caMinimize = 3 };

// An event handler with its sender.
using TNotifyEvent = std::function<void(QObject *Sender)>;
using TFileListBox = platform::FileListBox;
using TWebBrowser = platform::HtmlView;
// A process of the system's process table.
using tagPROCESSENTRY32W = platform::ProcessEntry;
// A place in a list of lines: X the column from 1, Y the line index from 0.
using TPoint = QPoint;

// The library's root object: one helper group per area, and the operations
// of its own. Every library operation reaches other areas through the global
// Lumvar, so it must exist before any of them runs.
class TLumvar
{
public:
    NCanvas *C = nullptr;
    NDateTime *DT = nullptr;
    NFile *F = nullptr;
    NFileIni *FI = nullptr;
    NNumber *N = nullptr;
    NRadian *R = nullptr;
    NString *S = nullptr;
    NStringList *SL = nullptr;

    // --- Main window decoration -------------------------------------------
    // Moves the label next to the control; its size stays. The label's
    // alignment (left, right, centre) decides its left edge above or below.
    void LabelPosition(QLabel *&Labeli, const QWidget *Control, TLabelPosition Position, int Spacing) const;

    // --- Registry (per-user store below "\Software\") ----------------------
    int RegistryReadI(const QString &Key, const QString &Name, int Value) const;
    QString RegistryReadS(const QString &Key, const QString &Name, const QString &Value) const;
    void RegistryWrite(const QString &Key, const QString &Name, int Value) const;
    void RegistryWrite(const QString &Key, const QString &Name, const QString &Value) const;
    int RegistryProgReadI(const QString &Name, int Value) const;
    QString RegistryProgReadS(const QString &Name, const QString &Value) const;
    void RegistryProgWrite(const QString &Name, int Value) const;
    void RegistryProgWrite(const QString &Name, const QString &Value) const;
    void Form01Button(quint8 Value) const;
    quint8 Form01ButtonValue() const;

    // --- Message dialog ----------------------------------------------------
    // With a check box caption, a remembered answer (Form01ButtonValue) is
    // returned without a window. Otherwise the result is the button pressed
    // (1-3, counted after empty captions close up) or 0 for the close box.
    // Window "Form01Message"; controls "Image1", "Label1", "CheckBox1",
    // "Button1" ... "Button3".
    quint8 Form01Message(const QString &Caption, const QString &SMS, const QString &Button1Caption,
                         const QString &Button2Caption, const QString &Button3Caption, TMsgDlgType DlgType,
                         const QString &CheckBoxCaption) const;
    quint8 Form01MessageConf(const QString &Caption, const QString &SMS, const QString &CheckBoxCaption) const;
    quint8 Form01MessageError(const QString &Caption, const QString &SMS, const QString &CheckBoxCaption) const;
    quint8 Form01MessageInfo(const QString &Caption, const QString &SMS, const QString &CheckBoxCaption) const;
    void MessageBoxS(const QString &zagolowok, const QString &soobschenie) const;
    void MessageBoxS(const QString &soobschenie) const;
    void MessageBoxI(int chislo) const;
    void MessageBoxR(double chislo) const;
    void MessageBoxB(bool value) const;

    // --- Input dialogs -----------------------------------------------------
    // One row per element of the longest of SMS, MEditText and MEditMask (at
    // least one): a prompt, a masked edit "FormMaskEdit"k and, where
    // ButtonClick has a handler, a side button "FormButton"k. slInput is
    // cleared, then gets every field's trimmed text after "OK". i1 is the
    // field a file-browse handler fills (TFormN::i1).
    void Form02Input(const QString &Caption, const QStringList &SMS, const QStringList &MEditText,
                     const QStringList &MEditMask, const QList<QChar> &MPasswordChar, const QStringList &ButtonCaption,
                     const QList<TNotifyEvent> &ButtonClick, TStringList &slInput, quint8 i1) const;
    void Form02Input(const QString &Caption, const QStringList &SMS, const QStringList &MEditText,
                     const QStringList &MEditMask, const QList<QChar> &MPasswordChar, TStringList &slInput) const;
    void Form02Input(const QString &Caption, const QStringList &SMS, TStringList &slInput) const;
    // One field; the trimmed text, empty after a refusal. A null PasswordChar
    // shows the text.
    QString Form02InputText(const QString &Caption, const QString &SMS, const QString &EditText,
                            const QString &EditMask, QChar PasswordChar) const;
    QString Form02InputPassword(const QString &Caption, const QString &SMS, const QString &EditText) const;
    // The field read by NNumber::StrToInt, so a refusal gives what it gives for "".
    qint64 Form02InputNumber(const QString &Caption, const QString &SMS, qint64 EditText) const;
    // A person's name: first letter upper case, up to 22 more lower case.
    QString Form02InputName(const QString &FIO) const;
    // With a browse button "Обзор..." opening the folder or the file tree.
    QString Form02InputDirName(const QString &Caption, const QString &SMS, const QString &EditText) const;
    QString Form02InputFileName(const QString &Caption, const QString &SMS, const QString &EditText) const;
    // A folder row and a file row (more rows for more SMS elements); the file
    // browse starts at the folder row's text and fills the file row.
    void Form02InputDirFileName(const QString &Caption, const QStringList &SMS, const QStringList &EditText,
                                TStringList &slInput) const;
    void Form02InputDirFileName(const QString &Caption, const QStringList &SMS, TStringList &slInput) const;
    void Form02InputDirFileName(TStringList &slInput) const;

    // --- Dialog form base and form helpers ---------------------------------
    // The form class itself is TFormN (lumvar/dialogs/tformn.h). Forms are
    // placed against the primary screen's work area by their outer size.
    QString Form0Caption(const QString &Caption) const;
    void FormPositionCenter(QWidget *Form) const;
    void FormSetBounds(QWidget *Form, int FLeft, int FTop) const;
    void FormSetBounds(QWidget *Form, int FLeft, int FTop, int FWidth, int FHeight) const;
    // Key is a Windows virtual-key code: 27 (Esc) closes a Sender that is a window.
    void FormKeyDown(QObject *Sender, quint16 &Key, Qt::KeyboardModifiers Shift) const;
    bool KeyState(const QList<bool> &Key, int Pos0, int Pos1) const;
    bool KeyState(const QList<bool> &Key, int Pos1) const;
    // The in/out array is a pointer so the setter never competes with the readers.
    void KeyState(QList<bool> *Key, bool Value) const;
    void FileListBoxObjects(TFileListBox *FileListBox, bool TypeDir) const;

    // --- Selection dialog --------------------------------------------------
    // Types: 0 an editable drop-down "ComboBox", 1 a list box "ListBox", any
    // other value no list at all (then only "Отмена" or the close box end it).
    // A starting Text wins over the starting Index. After a refusal Index is
    // -1 and Text empty. With Count1 a list of no or one element is answered
    // without a window. List is split at Sep and ends at its first empty element.
    void Form03Selection(quint8 Types, const QString &Caption, const QString &SMS, const TStringList &sl, int &Index,
                         QString &Text, bool Count1) const;
    void Form03Selection(quint8 Types, const QString &Caption, const QString &SMS, const QString &List, int &Index,
                         QString &Text, QChar Sep, bool Count1) const;
    int Form03SelectionIndex(quint8 Types, const QString &Caption, const QString &SMS, const TStringList &sl, int Index,
                             const QString &Text, bool Count1) const;
    int Form03SelectionIndex(quint8 Types, const QString &Caption, const QString &SMS, const QString &List, int Index,
                             const QString &Text, QChar Sep, bool Count1) const;
    // The element at the resulting index: empty for a typed text not in the list.
    QString Form03SelectionString(quint8 Types, const QString &Caption, const QString &SMS, const TStringList &sl,
                                  int Index, const QString &Text, bool Count1) const;
    QString Form03SelectionString(quint8 Types, const QString &Caption, const QString &SMS, const QString &List,
                                  int Index, const QString &Text, QChar Sep, bool Count1) const;
    // The resulting text: for the drop-down whatever the user typed.
    QString Form03SelectionText(quint8 Types, const QString &Caption, const QString &SMS, const TStringList &sl,
                                int Index, const QString &Text, bool Count1) const;
    QString Form03SelectionText(quint8 Types, const QString &Caption, const QString &SMS, const QString &List,
                                int Index, const QString &Text, QChar Sep, bool Count1) const;

    // --- Check-list, list and tree dialogs ---------------------------------
    // The ticked items joined by Sep; empty when none is ticked or the dialog
    // is refused. Item i starts ticked when Checkeds has a true element i.
    QString Form04CheckListBox(const QString &Caption, const QString &SMS, const TStringList &sl,
                               const QList<bool> &Checkeds, QChar Sep) const;
    QString Form04CheckListBox(const QString &Caption, const QString &SMS, const TStringList &sl, QChar Sep) const;
    // List is split at Sep and ends at its first empty element.
    QString Form04CheckListBox(const QString &Caption, const QString &SMS, const QString &List,
                               const QList<bool> &Checkeds, QChar Sep) const;
    QString Form04CheckListBox(const QString &Caption, const QString &SMS, const QString &List, QChar Sep) const;
    // The sub-folders (TypeDir) or the other entries of Directory matching
    // Mask, ticked ones joined by "|"; leaves Directory the current folder.
    QString Form04CheckFileListBox(const QString &Caption, const QString &SMS, bool TypeDir, const QString &Directory,
                                   const QString &Mask) const;
    // The full name of the chosen entry (a folder with a trailing delimiter);
    // empty after a refusal.
    QString Form05FileListBox(const QString &Caption, const QString &SMS, bool TypeDir, const QString &Directory,
                              const QString &Mask, bool Review) const;
    // Reduces a path to its last element; one trailing delimiter is ignored.
    void Form05ExtractFileName(QString &f) const;
    // Folder and file trees. True on "OK"; the in/out names are emptied on a
    // refusal. Folder results end with a delimiter.
    bool Form06ShellTreeViewDir(const QString &Caption, const QString &SMS, QString &DirName) const;
    bool Form06ShellTreeViewDirFile(const QString &Caption, const QString &SMS, QString &DirName,
                                    QString &FileName) const;
    bool Form06ShellTreeViewFile(const QString &Caption, const QString &SMS, QString &FileName) const;

    // --- Notepad -------------------------------------------------------------
    // Shows sl in a notepad window that lives until the program ends. Modal:
    // sl gets the edited text when the window closes; otherwise at once.
    void Form07Memo(const QString &Caption, TStringList &sl, const QString &FileName, bool Modal) const;
    // The file in a non-modal notepad.
    void Form07Memo(const QString &FileName) const;

    // --- Program copy on removable drives -----------------------------------
    // For every removable drive holding "<root><title>/<program file name>"
    // that differs from the running program (size, or the version line of the
    // "internet.ini" beside each), a window "Form22Flash" at (8, 8) offers
    // "Button1" update the drive, "Button2" update the computer, "Button3"
    // cancel; after a countdown in "Label1" the drive is updated. Copies are
    // atomic and unreported, and "internet.ini" goes with the program, so an
    // updated copy matches. Updating the computer first keeps the program as
    // "<program>.bak" beside it and replaces nothing when that fails; the
    // program keeps its permission bits. The drive's folder, copy and
    // "internet.ini" must be a real folder and regular files of the drive,
    // never links: otherwise the drive holds no copy.
    void Form22Flash() const;

    // --- Information windows ------------------------------------------------
    void Form08WebBrowser(const QString &Caption, const QString &TextHTML, int FormWidth) const;
    void WebBrowserAbout(TWebBrowser *&WebBrowser) const;
    void WebBrowserText(TWebBrowser *&WebBrowser, const QString &TextHTML) const;
    void WebBrowserText2(TWebBrowser *&WebBrowser, const QString &TextHTML) const;
    void Form23ProgramInfo(const QString &AppTitle, const QString &Primechanie, const QString &Version,
                           const QString &DataSozd, const QString &DataIzm, const TNotifyEvent &QR) const;
    void Form23ProgramInfo(const QString &Version, const QString &DataSozd, const QString &DataIzm,
                           const TNotifyEvent &QR) const;
    void Form24AuthorFoto() const;
    QString Form0WebAuthorSignature() const;

    // --- Calendar date picker ----------------------------------------------
    // A month page "Image" to click a day on, six buttons stepping the shown
    // month, a date field "MaskEdit" (DateTimeVis: "dd.mm.yyyy hh:nn:ss";
    // JDVis alone: the Julian date; both: date and time with a switch
    // "CheckBox" to the Julian date; neither: hidden) and caption lines below.
    // Year, Month, Day and Time always get the dialog's final values; after a
    // click beside the days, Day is 0 or a negative day wrapped to 16 bits.
    // Missing colours are black, sizes below 8 (or missing) are 8.
    void Form41Calendar(const QString &SMS, quint16 &Year, quint16 &Month, quint16 &Day, TDateTime &Time,
                        bool DateTimeVis, bool JDVis, const QStringList &LabelCaption,
                        const QList<TColor> &LabelFontColor, const QList<int> &LabelFontSize) const;
    // The chosen date and time; the starting value (the now marker resolved)
    // when the result names no date.
    TDateTime Form41CalendarDT(const QString &SMS, TDateTime DateTime, bool DateTimeVis,
                               const QStringList &LabelCaption, const QList<TColor> &LabelFontColor,
                               const QList<int> &LabelFontSize) const;
    TDateTime Form41CalendarDT(const QString &SMS, TDateTime DateTime, bool DateTimeVis) const;
    // Opens on JD with the date-and-time field and the Julian switch.
    double Form41CalendarJD(const QString &SMS, double JD, const QStringList &LabelCaption,
                            const QList<TColor> &LabelFontColor, const QList<int> &LabelFontSize) const;
    double Form41CalendarJD(const QString &SMS, double JD) const;
    // "dd.mm.yyyy" of the chosen date. A text is read with TestDateTime
    // (empty: today; unreadable: 30.12.1899).
    QString Form41CalendarS(const QString &SMS, const QString &DateTime, bool DateTimeVis,
                            const QStringList &LabelCaption, const QList<TColor> &LabelFontColor,
                            const QList<int> &LabelFontSize) const;
    QString Form41CalendarS(const QString &SMS, const QString &DateTime, bool DateTimeVis) const;
    QString Form41CalendarS(const QString &SMS, TDateTime DateTime, bool DateTimeVis) const;
    // TimeWrite adds " hh:nn:ss".
    QString Form41CalendarS(const QString &SMS, TDateTime DateTime, bool DateTimeVis, const QStringList &LabelCaption,
                            const QList<TColor> &LabelFontColor, const QList<int> &LabelFontSize, bool TimeWrite) const;

    // --- Passwords ------------------------------------------------------------
    // A new password typed twice. True with parol empty when the first prompt
    // is refused; false (after telling the user) when the two differ.
    bool ParolSozdat(const QString &text1, const QString &text2, const QString &text3, QString &parol) const;

    // --- Coordinate dialog --------------------------------------------------
    // Two angles typed exactly, each beside its value in radians. True after
    // "OK", with the radians in AlfaStr/BetaStr and AlfaReal/BetaReal and
    // Fokus set; a refusal changes only the names (a ":" appended).
    bool Form42Coordinate(TFormCoordinate &Coord) const;
    // Both angle texts valid within the record's limits (the first failure is
    // shown to the user); a and b get the radians either way.
    bool Form42Test(const QString &ME1, const QString &ME2, const TFormCoordinate &Coord, double &a, double &b) const;
    bool Form42Test(const QString &ME1, const QString &ME2, const TFormCoordinate &Coord, QString &a, QString &b) const;
    // The unit word of a unit sign: "часов" for h/H, "градусов" for "°".
    QString Form42Grad(QChar c) const;

    // --- Basic element helpers ---------------------------------------------
    bool ArrayOf(const QList<bool> &p, int i, bool Value) const;
    QChar ArrayOf(const QList<QChar> &p, int i, QChar Value) const;
    int ArrayOf(const QList<int> &p, int i, int Value) const;
    QString ArrayOf(const QStringList &p, int i, const QString &Value) const;
    TNotifyEvent ArrayOf(const QList<TNotifyEvent> &p, int i, const TNotifyEvent &Value) const;
    // Code units above 255 are not members.
    bool CharInSet(QChar C, const TSysCharSet &CharSet) const;

    // --- Small general helpers ---------------------------------------------
    bool AffiliationB(quint8 n, const QList<quint8> &p) const;
    bool AffiliationI(int n, const QList<int> &p) const;
    // Exact, case-sensitive.
    bool AffiliationS(const QString &s, const QStringList &p) const;
    // Some non-empty element occurs inside s.
    bool AffiliationSPos(const QString &s, const QStringList &p) const;
    // range lists values and lo-hi ranges separated by ',' ("1-5, 7, 10-12");
    // spaces are ignored and an empty item ends the list.
    bool AffiliationRange(int n, const QString &range) const;
    bool AffiliationRange(const QString &n, const QString &range) const;
    double ByteToKb(qint64 bytes) const;
    double ByteToMb(qint64 bytes) const;
    double ByteToGb(qint64 bytes) const;
    double ByteToTb(qint64 bytes) const;
    // "1,5 Кбайт (1 536 байт)". count: -2 exact grouped, -1 exact, 0..19
    // decimals, 20..39 total width + 20; measurement 1..4 picks the unit
    // names (б, бит, Б, байт). The second form only from 1000 bytes on.
    QString ByteAutoToKMGb(qint64 bytes, qint8 count, qint8 measurement, qint8 count2, qint8 measurement2) const;
    QString ByteAutoToKMGb(const QString &bytes, qint8 count, qint8 measurement, qint8 count2,
                           qint8 measurement2) const;
    // Shows Text and selects the first item equal to it ignoring case; with
    // no such item nothing is selected and Text stays in the edit field.
    void ComboBoxText(class QComboBox *&ComboBox, const QString &Text) const;
    // The texts of the arguments one after another: integers in decimal, bool
    // "T"/"F", a char or UTF-16 character as itself, reals in the general
    // form with the decimal separator, UTF-16 text as it is, 8-bit text as
    // UTF-8, an object its class name, a meta-object its name, a variant its
    // text. Other kinds add nothing.
    template<typename... Args> QString MakeStr(const Args &...args) const
    {
        QString r;
        (MakeStrAppend(r, args), ...);
        return r;
    }
    // "abc" becomes "*abc*": a plain word becomes a "contains" mask.
    void MatchesMasks(QString &s, bool Lower) const;
    TColor MeanColor(TColor Color1, TColor Color2) const;
    // MakeStr's parts.
    static QString MakeStrReal(double v);
    static QString MakeStrText8(const char *text, qsizetype size);
    static QString MakeStrObject(const QObject *o);
    static QString MakeStrVariant(const class QVariant &v);
    template<typename T> static void MakeStrAppend(QString &r, const T &v)
    {
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<U, bool>)
            r += v ? u'T' : u'F';
        else if constexpr (std::is_same_v<U, char>)
            r += MakeStrText8(&v, 1);
        else if constexpr (std::is_same_v<U, QChar> || std::is_same_v<U, char16_t>)
            r += QChar(v);
        else if constexpr (std::is_same_v<U, char32_t> || std::is_same_v<U, wchar_t>) {
            const char32_t c = static_cast<char32_t>(v);
            r += QString::fromUcs4(&c, 1);
        } else if constexpr (std::is_integral_v<U>)
            r += QString::number(v);
        else if constexpr (std::is_floating_point_v<U>)
            r += MakeStrReal(static_cast<double>(v));
        else if constexpr (std::is_convertible_v<const U &, QStringView>)
            r += QStringView(v);
        else if constexpr (std::is_convertible_v<const U &, std::string_view>) {
            const std::string_view text(v);
            r += MakeStrText8(text.data(), static_cast<qsizetype>(text.size()));
        } else if constexpr (std::is_same_v<U, const QMetaObject *> || std::is_same_v<U, QMetaObject *>)
            r += v ? QString::fromLatin1(v->className()) : QString();
        else if constexpr (std::is_same_v<U, QVariant>)
            r += MakeStrVariant(v);
        else if constexpr (std::is_pointer_v<U>) {
            if constexpr (std::is_base_of_v<QObject, std::remove_cv_t<std::remove_pointer_t<U>>>)
                r += MakeStrObject(v);
        }
    }

    // --- Matrices ----------------------------------------------------------
    // Forward elimination in place, with partial pivoting: rows are exchanged
    // so the largest magnitude is the pivot; a column without a non-zero
    // pivot is passed over.
    void Matrix(TArrayReal2 &p) const;
    // The determinant of a square matrix; the caller's matrix is not changed.
    // The empty matrix gives 1.
    double MatrixOpr(const TArrayReal2 &p) const;
    // The solution of the n x n system p (by columns) with right side a;
    // an empty array when the system has no unique solution.
    TArrayReal MatrixUravn(const TArrayReal2 &p, const TArrayReal &a) const;

    // --- System information and processes ----------------------------------
    // The byte at an address of the program's own memory; 0 where nothing is
    // mapped or readable, never a fault. Addresses are 32 bits wide, so on a
    // 64-bit system only the lowest 4 GiB can be named. The text form is
    // hexadecimal.
    quint8 CPU(quint32 adres) const;
    quint8 CPU(const QString &adres) const;
    // Memory read as one character a byte: the text after the first info at
    // an address from adres1 (always tried) up to adres2, ended by a 0 byte;
    // adres gets where info lies and stays unchanged when it is not found.
    QString CPUInfo(const QString &info, quint32 adres1, quint32 adres2, quint32 &adres) const;
    // Looks for the environment marker in the two fixed windows, remembers
    // and returns its address (0 when absent, the usual case here).
    quint32 CPUInfoStart() const;
    // The text after info in the environment: from memory where the marker
    // was found, otherwise from the environment the program started with
    // (the entry that begins with info; changes made since do not count).
    QString CPUInfo(const QString &info) const;
    // One variable each, its name matched with letter case: empty when unset.
    QString CPUInfoAllUsersProfile() const;
    QString CPUInfoAppData() const;
    QString CPUInfoClientName() const;
    QString CPUInfoCommonProgramFiles() const;
    QString CPUInfoComputerName() const;
    QString CPUInfoComSpec() const;
    QString CPUInfoFP_no_host_check() const;
    QString CPUInfoHomeDrive() const;
    QString CPUInfoHomePath() const;
    QString CPUInfoLogonServer() const;
    QString CPUInfoNumber_of_processors() const;
    QString CPUInfoOS() const;
    QString CPUInfoPath() const;
    QString CPUInfoPathExt() const;
    QString CPUInfoProcessor_architecture() const;
    QString CPUInfoProcessor_identifier() const;
    QString CPUInfoProcessor_level() const;
    QString CPUInfoProcessor_revision() const;
    QString CPUInfoProgramFiles() const;
    QString CPUInfoSessionName() const;
    QString CPUInfoSystemDrive() const;
    QString CPUInfoSystemRoot() const;
    QString CPUInfoTemp() const;
    QString CPUInfoTmp() const;
    // QTDIR: the Qt installation a development setup points its tools at.
    QString CPUInfoToolchain() const;
    QString CPUInfoUserDomain() const;
    QString CPUInfoUserName() const;
    QString CPUInfoUserProfile() const;
    QString CPUInfoWindir() const;
    // A value about the running system, empty when unknown. An empty key or
    // "ProductName" gives the release's pretty name; "CurrentVersion" the
    // kernel's "major.minor", "CurrentBuildNumber" (or "CurrentBuild") its
    // third number and "CSDVersion" the rest of its release text; any other
    // key names a field of the system's release file ("VERSION_ID", "ID").
    QString WinInfo(const QString &Key_Read) const;
    // "Версия 6.1 (сборка 0: 13-amd64)" of the running kernel.
    QString WinInfoVers() const;
    QString WinUserName() const;
    QString WinComputerName() const;
    // Starts the program of the command line with its arguments, split as
    // QProcess::splitCommand does (blanks part arguments, double quotes keep
    // blanks, three quotes in a row are one literal quote), and never through
    // a shell: ";", "|" or "$" in it are plain characters. Nothing is waited for.
    void WinExec(const QString &f) const;
    // Processes whose executable file has the program name of f (see
    // lumvar::programNameOf). PE32 gets the last process of the table
    // walked, matching or not.
    bool Process(const QString &f, tagPROCESSENTRY32W &PE32, int &Count) const;
    bool Process(const QString &f) const;
    int ProcessCount(const QString &f) const;
    // Ends the processes with the program name of f that belong to the user
    // the program runs as, never the program itself nor its ancestors and
    // their session leaders: each is asked to end, and forced when it still
    // runs after 3 s (events are handled meanwhile).
    void ProcessDestroy(const QString &f) const;
    bool ProgramProcess() const;
    int ProgramProcessCount() const;
    // Looks for the switch Cmd among the command-line parameters, compared
    // without one leading "-", "/" or "\" and in lower case; "/Log:C:\Temp"
    // is the switch "log" with the Value "c:\temp". Value keeps what the
    // last parameter gave when none matches.
    bool ParamCmd(const QString &Cmd, QString &Value) const;
    bool ParamCmd(const QString &Cmd) const;
    // --- Program lock, close password, text scrambling ----------------------
    // The library refuses nothing while locked: the program asks for the
    // lock's changes and calls ProgramBlokirowkaDalee where it would refuse.
    // The PIN is asked for twice and kept in memory only; false when refused
    // or the two differ.
    bool ProgramBlokirowkaWkl(const QString &Text) const;
    // True when the right PIN was typed; the lock is then gone. A refusal
    // gives false without a message, any other PIN an error box.
    bool ProgramBlokirowkaOtkl() const;
    // Tells the user the program is locked; OnClick (without a sender) runs
    // when the user chooses "Выход".
    void ProgramBlokirowkaDalee(const TNotifyEvent &OnClick) const;
    // Asks for the close password (ClosePassword): caHide when it is right,
    // caNone otherwise. With no password kept an empty answer is the password.
    TCloseAction FormClose() const;
    // Scrambling, not encryption: anyone with the library reads methods 1
    // and 3 back. nomer is clamped to 1..3. 1: a fixed substitution of
    // digits, Latin and Cyrillic letters (shifr true scrambles, false
    // restores); 2: a one-way sum of the codes in decimal digits, no secure
    // hash, shifr unused ("0" for an empty s); 3: WordXor(s, shifr).
    QString PIN(int nomer, const QString &s, bool shifr) const;
    // Scrambling, not encryption: the key travels in the text. activ true
    // gives all digits: the digit width w (2-5, the narrowest that holds
    // every code), a random key and each code XOR the key, w digits each,
    // so the same text comes out differently every time. activ false
    // restores; malformed text gives whatever its digits say, never a failure.
    QString WordXor(const QString &s, bool activ) const;
    // The kernel's "major.minor", the computer name and the user name, one a
    // line (CR LF), scrambled with WordXor.
    QString WordXorOSCompUser() const;
    // --- Markup tags ---------------------------------------------------------
    // Pieces of HTML-like markup without a parser; tag and attribute names
    // ignore case. Lines outside sl read as empty; what is not found gives an
    // empty text and positions at the end of the last line.
    // The value of Attr in the first Name tag; Apostrophe gets its quotation
    // mark, a blank for an unquoted value.
    QString Teg1(const QString &s, const QString &Name, const QString &Attr, QChar &Apostrophe) const;
    QString Teg1(const QString &s, const QString &Name, const QString &Attr) const;
    // Every " Attr=<old value>" in s, not only the one in the first tag, becomes
    // Attr="Value".
    QString Teg1ValueNew(const QString &s, const QString &Name, const QString &Attr, const QString &Value) const;
    // The inner text of the first Name element. TegExc[0] is the default for
    // nested tags ("-" and a replacement, or kept); later elements "name",
    // "-name", "name|text" or "-name|text" rule single tags.
    QString Teg2(const QString &s, const QString &Name, const QStringList &TegExc) const;
    QString Teg2(const QString &s, const QString &Name) const;
    // The next opening Name tag at or after P0 (with Attr, and Value if given),
    // P1 on its "<" and P2 on its ">"; S1310 stands where it crosses a line.
    QString Teg3(const TStringList &sl, TPoint P0, TPoint &P1, TPoint &P2, const QString &Name, const QString &Attr,
                 const QString &Value, const QString &S1310) const;
    QString Teg3_1(const TStringList &sl, TPoint P0, TPoint &P1, TPoint &P2, const QString &Name,
                   const QString &Attr) const;
    // The whole next Name element, P2 on the ">" of its closing tag.
    QString Teg4(const TStringList &sl, TPoint P0, TPoint &P1, TPoint &P2, const QString &Name, const QString &Attr,
                 const QString &Value, const QString &S1310) const;
    QString Teg4_2(const TStringList &sl, TPoint P0, TPoint &P1, TPoint &P2, const QString &Name) const;
    // The lower-case name of the next tag ("/p" for a closing one), P1 on its "<".
    QString Teg5(const TStringList &sl, TPoint P0, TPoint &P1) const;
    QString Teg5(const TStringList &sl, TPoint P0) const;
    // The text between the next ">" and the "<" after it; lines joined by a blank.
    QString Teg6(const TStringList &sl, TPoint P0, TPoint &P1, TPoint &P2) const;
    // Teg3 (n = 3) or Teg4 (n = 4) over the lines of Str from its start.
    QString TegN(quint8 n, const QString &Str, const QString &Name, const QString &Attr, const QString &Value,
                 const QString &S1310) const;
    // Points every image source at the program's folder.
    void WebBrowserFormatText(TStringList &sl) const;
    // Unfinished: each first says so in a message box. ss holds groups of k
    // fields: tag name, attribute, value. i is a column from 1, j a line.
    // The first tag from (i0, j0) on that some group matches: its place, the
    // group's number and the tag's name.
    bool TegPoisk(const TStringList &sl, int i0, int j0, const QString &ss, int k, int &i1, int &j1, int &n,
                  QString &tegs) const;
    // The first imja tag from (i0, j0) on whose swojstwo is znachenie; not
    // found, i1 and j1 stay the start.
    bool TegPoisk(const TStringList &sl, int i0, int j0, const QString &imja, const QString &swojstwo,
                  const QString &znachenie, int &i1, int &j1) const;
    // Whether a group for tegs matches the next tegs tag from (i0, j0) on;
    // n the group's number, 0 when none does.
    bool TegSravnit(const TStringList &sl, int i0, int j0, const QString &tegs, const QString &ss, int k, int &n) const;
};

extern TLumvar *Lumvar;

namespace lumvar {

// The library starts by itself when a program's application object is
// constructed and shuts down when it is destroyed; programs declare nothing.
bool started();
void startUp();
void shutDown();

// Test seam: each start-up and shut-down step reports its name here, in the
// order it runs. Never used by the product.
void setLifecycleTrace(std::function<void(const char *step)> trace);

} // namespace lumvar

// A fresh start of the library for a scope, for tests that point the
// program's folder or the user's store elsewhere first: the running library
// is shut down, started again, and shut down for good when the scope ends,
// windows and services included.
class LumvarModule
{
public:
    LumvarModule();
    ~LumvarModule();
    LumvarModule(const LumvarModule &) = delete;
    LumvarModule &operator=(const LumvarModule &) = delete;
};
