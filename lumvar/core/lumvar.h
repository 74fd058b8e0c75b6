#pragma once

#include "lumvar/core/nfile.h"
#include "lumvar/core/nfileini.h"
#include "lumvar/core/nstringlist.h"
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
}

enum TLabelPosition { lpAbove = 0, lpBelow = 1, lpLeft = 2, lpRight = 3 };

// The message kinds of the message dialog.
enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// A set of 8-bit character codes.
using TSysCharSet = std::bitset<256>;
// An event handler with its sender.
using TNotifyEvent = std::function<void(QObject *Sender)>;
using TFileListBox = platform::FileListBox;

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

    // --- Dialog form base and form helpers ---------------------------------
    QString Form0Caption(const QString &Caption) const;
    void FormPositionCenter(QWidget *Form) const;
    void FormSetBounds(QWidget *Form, int FLeft, int FTop) const;
    void FormSetBounds(QWidget *Form, int FLeft, int FTop, int FWidth, int FHeight) const;
    void FormKeyDown(QObject *Sender, quint16 &Key, Qt::KeyboardModifiers Shift) const;
    bool KeyState(const QList<bool> &Key, int Pos0, int Pos1) const;
    bool KeyState(const QList<bool> &Key, int Pos1) const;
    // The in/out array is a pointer so the setter never competes with the readers.
    void KeyState(QList<bool> *Key, bool Value) const;
    void FileListBoxObjects(TFileListBox *FileListBox, bool TypeDir) const;

    // --- Check-list, list and tree dialogs ---------------------------------

    // --- Basic element helpers ---------------------------------------------
    bool ArrayOf(const QList<bool> &p, int i, bool Value) const;
    QChar ArrayOf(const QList<QChar> &p, int i, QChar Value) const;
    int ArrayOf(const QList<int> &p, int i, int Value) const;
    QString ArrayOf(const QStringList &p, int i, const QString &Value) const;
    TNotifyEvent ArrayOf(const QList<TNotifyEvent> &p, int i, const TNotifyEvent &Value) const;
    // Code units above 255 are not members.
    bool CharInSet(QChar C, const TSysCharSet &CharSet) const;
};

extern TLumvar *Lumvar;

// The library's start-up and shut-down. Construct one after the application
// object exists and before any window; it shuts the library down when it goes.
class LumvarModule
{
public:
    LumvarModule();
    ~LumvarModule();
    LumvarModule(const LumvarModule &) = delete;
    LumvarModule &operator=(const LumvarModule &) = delete;
};
