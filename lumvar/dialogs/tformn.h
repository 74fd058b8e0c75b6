#pragma once

#include <QChar>
#include <QDialog>
#include <QString>

class QAbstractButton;
class QCloseEvent;
class QKeyEvent;

// State of the coordinate dialog, kept in TFormN::Coord.
struct TFormCoordinate
{
    QString AlfaName;
    QString BetaName;
    QString AlfaStr;
    QString BetaStr;
    double AlfaReal = 0.0;
    double BetaReal = 0.0;
    QChar AlfaChar;
    QChar BetaChar;
    int Alfa0 = 0;
    int Alfa1 = 0;
    int Beta0 = 0;
    int Beta1 = 0;
    int AlfaDelta = 0;
    int BetaDelta = 0;
    quint8 Comma = 0;
    bool Fokus = false;
};

// The window of every dialog of the kit. A dialog builds one on the stack (or
// owns it otherwise) with no parent, so it is a top-level window that the
// call itself frees before it returns:
//
//     TFormN form;
//     form.setWindowTitle(Lumvar->Form0Caption(Caption));
//     auto *list = new QListWidget(&form);     // children by name, placed
//     list->setObjectName("ListBox");          //   in client coordinates
//     list->setGeometry(8, 8, 400, 200);
//     auto *ok = new QPushButton("OK", &form);
//     ok->setDefault(true);                    // Enter presses it
//     form.setModalResult(ok, 1);              // clicking ends the dialog with 1
//     form.setClientSize(416, 249);            // fixed size: dialog border
//     const int result = form.showModal();     // centred in the work area
//
// The form has a dialog border (fixed size, close box, no minimise or maximise
// box) and the kit's dialog font. Esc does nothing unless a cancel button is
// set. Handlers reach the form as `qobject_cast<TFormN *>(sender()->parent())`
// or through window(), and other controls with control<T>("Name").
//
// The public fields are scratch space for the dialog that builds the form and
// for the handlers it connects; the form never reads them.
class TFormN : public QDialog
{
    Q_OBJECT

public:
    explicit TFormN(QWidget *parent = nullptr);
    ~TFormN() override;

    QString s1, s2, s3;
    QChar c1, c2, c3;
    int i1 = 0, i2 = 0, i3 = 0, i4 = 0;
    double r1 = 0.0, r2 = 0.0, r3 = 0.0;
    bool b1 = false, b2 = false, b3 = false;
    TFormCoordinate Coord;

    // Fixes the size of the client area (the window's border comes on top).
    void setClientSize(int width, int height);

    // The child control of that object name, searched recursively; null when
    // there is none or it is not a T.
    template<typename T = QWidget> T *control(const QString &name) const { return findChild<T *>(name); }

    // Clicking `button` ends the modal run with `result`. A button that must
    // check something first connects its own clicked() and calls done(result)
    // only when the check passes.
    void setModalResult(QAbstractButton *button, int result);
    // Esc clicks this button; without one (the default) Esc does nothing.
    void setCancelButton(QAbstractButton *button);

    // Centres the form in the work area (FormPositionCenter; a form larger
    // than the area is first cut to it), shows it
    // modally and returns the modal result: the value passed to done() or
    // setModalResult, 0 when the close box (or Alt+F4, or close()) ended it.
    int showModal();
    // True when the last modal run was ended by closing the window rather
    // than by done().
    bool closedByCloseBox() const { return m_closedByCloseBox; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAbstractButton *m_cancel = nullptr;
    bool m_inDone = false;
    bool m_closedByCloseBox = false;
};
