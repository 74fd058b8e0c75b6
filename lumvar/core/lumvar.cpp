/*
 * Starts and stops the library. startUp creates the global Lumvar, its helper objects and the
 * global services in a fixed order. shutDown frees IniProgram, the helpers and Lumvar, then clears
 * the PIN and the close password; releaseLongLived frees the windows, ErrorLog and Reaction.
 * LumvarModule runs both for a scope. Every step reports its name to an optional trace. The file
 * also places a label beside a control.
 */
#include "lumvar/core/lumvar.h"

#include "lumvar/core/lock.h"
#include "lumvar/core/system.h"
#include "lumvar/dialogs/appforms.h"
#include "lumvar/dialogs/tauthorbiography.h"
#include "lumvar/text/notice.h"
#include "platform/os/apptitle.h"
#include "platform/os/errormode.h"
#include "platform/os/random.h"
#include "platform/widgets/hints.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>

#include <climits>

TLumvar *Lumvar = nullptr;

namespace {

// The field is set to null before delete, so code run by the destructor that reads the global sees
// null rather than a half-destroyed object.
template<typename T> void destroy(T *&field)
{
    T *obj = field;
    field = nullptr;
    delete obj;
}

} // namespace

namespace {

std::function<void(const char *)> lifecycleTrace;
bool isStarted = false;

void step(const char *name)
{
    if (lifecycleTrace)
        lifecycleTrace(name);
}

void connectNotices()
{
    // A system error gets a plain critical box, captioned with the program title when it has no
    // caption. Other notices go to the library's error dialog and are dropped while Lumvar is
    // null.
    lumvar::setNoticeSink([](const lumvar::Notice &n) {
        if (n.kind == lumvar::NoticeKind::SystemError) {
            QMessageBox::critical(nullptr, n.caption.isEmpty() ? platform::applicationTitle() : n.caption, n.text,
                                  QMessageBox::Ok);
            return;
        }
        if (Lumvar)
            Lumvar->Form01MessageError(n.caption, n.text, n.checkBoxCaption);
    });
}

// Windows need the widget application; a console program gets the rest.
bool hasWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// What the library leaves to the end of the process: the windows and the
// two services. A scope that restarts the library frees them itself.
void releaseLongLived()
{
    destroy(AuthorBiography);
    destroy(NewForm);
    destroy(ErrorLog);
    destroy(Reaction);
}

void shutDownAtExit()
{
    lumvar::shutDown();
}

} // namespace

namespace lumvar {

bool started()
{
    return isStarted;
}

void setLifecycleTrace(std::function<void(const char *)> trace)
{
    lifecycleTrace = std::move(trace);
}

void startUp()
{
    // isStarted is set before any step, so a second call during start-up or later returns at once.
    if (isStarted)
        return;
    isStarted = true;
    step("randomize");
    platform::randomize();
    step("ClosePassword");
    ClosePassword = closepassword::load();
    step("hints");
    platform::keepHintsVisible();
    step("errormode");
    platform::failCriticalErrorsQuietly();
    step("envcache");
    lumvar::resetEnvironmentLocation();
    // Without a widget application, NewForm, AuthorBiography and the notice sink are left out.
    const bool widgets = hasWidgets();
    if (widgets) {
        step("NewForm");
        NewForm = new TNewForm;
    }
    step("Lumvar");
    Lumvar = new TLumvar;
    // The helper groups are attached right after Lumvar, before the services created next, which
    // reach other areas through Lumvar.
    Lumvar->C = new NCanvas;
    Lumvar->DT = new NDateTime;
    Lumvar->F = new NFile;
    Lumvar->FI = new NFileIni;
    Lumvar->N = new NNumber;
    Lumvar->R = new NRadian;
    Lumvar->S = new NString;
    Lumvar->SL = new NStringList;
    step("IniProgram");
    IniProgram = new TIniProgram;
    if (widgets) {
        step("AuthorBiography");
        AuthorBiography = new TAuthorBiography;
    }
    step("Reaction");
    Reaction = new TReaction;
    step("ErrorLog");
    ErrorLog = new TError;
    if (widgets)
        connectNotices();
    // Qt runs post routines when the application object is destroyed, which gives the automatic
    // shut-down.
    qAddPostRoutine(shutDownAtExit);
}

void shutDown()
{
    if (!isStarted)
        return;
    isStarted = false;
    // Removed so the routine does not run again at application exit after an explicit shut-down.
    qRemovePostRoutine(shutDownAtExit);
    lumvar::setNoticeSink(nullptr);
    step("~IniProgram");
    destroy(IniProgram);
    step("~subobjects");
    // The helpers go before Lumvar itself, each nulled as it is freed.
    destroy(Lumvar->SL);
    destroy(Lumvar->S);
    destroy(Lumvar->R);
    destroy(Lumvar->N);
    destroy(Lumvar->FI);
    destroy(Lumvar->F);
    destroy(Lumvar->DT);
    destroy(Lumvar->C);
    step("~Lumvar");
    destroy(Lumvar);
    step("~strings");
    // The PIN is overwritten by forget; squeeze drops the close password's storage after clear.
    programlock::forget();
    ClosePassword.clear();
    ClosePassword.squeeze();
}

} // namespace lumvar

LumvarModule::LumvarModule()
{
    // A running library is shut down, and its long-lived objects freed, before the fresh start.
    if (lumvar::started()) {
        // The notepads' handlers still reach the library.
        lumvar::releaseApplicationForms();
        lumvar::shutDown();
        releaseLongLived();
    }
    lumvar::startUp();
}

LumvarModule::~LumvarModule()
{
    // Shuts down for good: unlike lumvar::shutDown alone, this also frees the windows and
    // services.
    lumvar::releaseApplicationForms();
    lumvar::shutDown();
    releaseLongLived();
}

void TLumvar::LabelPosition(QLabel *&Labeli, const QWidget *Control, TLabelPosition Position, int Spacing) const
{
    if (!Labeli || !Control)
        return;
    const QRect c = Control->geometry();
    const int w = Labeli->width();
    const int h = Labeli->height();
    int left = Labeli->x();
    int top = Labeli->y();
    // Left and right placements centre the label vertically. With a control top of 100 and height
    // 30 and a label height of 20, top is 105.
    switch (Position) {
    case lpLeft:
        left = c.left() - w - Spacing;
        top = c.top() + (c.height() - h) / 2;
        break;
    case lpRight:
        left = c.left() + c.width() + Spacing;
        top = c.top() + (c.height() - h) / 2;
        break;
    case lpAbove:
    case lpBelow: {
        top = Position == lpAbove ? c.top() - h - Spacing : c.top() + c.height() + Spacing;
        const Qt::Alignment a = Labeli->alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignRight)
            left = c.left() + c.width() - w;
        else if (a & Qt::AlignHCenter)
            left = c.left() + (c.width() - w) / 2;
        else
            left = c.left();
        break;
    }
    }
    Labeli->setGeometry(left, top, w, h);
}
