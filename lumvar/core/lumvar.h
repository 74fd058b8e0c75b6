#pragma once

#include "lumvar/core/lumvar_errorlog.h"
#include "lumvar/core/lumvar_password.h"
#include "lumvar/core/lumvar_reaction.h"
#include "lumvar/core/nfile.h"
#include "lumvar/core/nfileini.h"
#include "lumvar/core/nstringlist.h"
#include "lumvar/core/tiniprogram.h"
#include "lumvar/datetime/ncanvas.h"
#include "lumvar/datetime/ndatetime.h"
#include "lumvar/text/nnumber.h"
#include "lumvar/text/nradian.h"
#include "lumvar/text/nstring.h"

#include <QList>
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

// An event handler with its sender.
using TNotifyEvent = std::function<void(QObject *Sender)>;
using TFileListBox = platform::FileListBox;
using TWebBrowser = platform::HtmlView;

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
    // atomic and unreported. Updating the computer first keeps the program as
    // "<program>.bak" beside it and replaces nothing when that fails; the
    // program keeps its permission bits.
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
};

extern TLumvar *Lumvar;

namespace lumvar {

// The program's key below "\Software\": the executable's name without its
// extension, so a renamed copy keeps settings of its own.
QString programKey();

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
