#include "lumvar/core/lumvar.h"

#include "lumvar/dialogs/appforms.h"
#include "lumvar/text/notice.h"
#include "platform/os/apptitle.h"
#include "platform/os/errormode.h"
#include "platform/os/random.h"
#include "platform/widgets/hints.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>

#include <climits>

TLumvar *Lumvar = nullptr;

namespace {

template<typename T> void destroy(T *&field)
{
    T *obj = field;
    field = nullptr;
    delete obj;
}

} // namespace

LumvarModule::LumvarModule()
{
    platform::randomize();
    // Hints stay until the mouse leaves the control.
    platform::keepHintsVisible();
    platform::failCriticalErrorsQuietly();

    Lumvar = new TLumvar;
    Lumvar->C = new NCanvas;
    Lumvar->DT = new NDateTime;
    Lumvar->F = new NFile;
    Lumvar->FI = new NFileIni;
    Lumvar->N = new NNumber;
    Lumvar->R = new NRadian;
    Lumvar->S = new NString;
    Lumvar->SL = new NStringList;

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

LumvarModule::~LumvarModule()
{
    if (!Lumvar)
        return;
    // Their handlers still reach the library.
    lumvar::releaseApplicationForms();
    lumvar::setNoticeSink(nullptr);
    destroy(Lumvar->SL);
    destroy(Lumvar->S);
    destroy(Lumvar->R);
    destroy(Lumvar->N);
    destroy(Lumvar->FI);
    destroy(Lumvar->F);
    destroy(Lumvar->DT);
    destroy(Lumvar->C);
    destroy(Lumvar);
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
