#include "lumvar/dialogs/tformn.h"

#include "lumvar/core/lumvar.h"
#include "platform/widgets/application.h"
#include "platform/widgets/workarea.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

TFormN::TFormN(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setFont(platform::designFont(QStringLiteral("MS Sans Serif"), 8));
    setModal(true);
    setSizeGripEnabled(false);
    platform::keepInWorkArea(this, true);
}

TFormN::~TFormN() = default;

void TFormN::setClientSize(int width, int height)
{
    setFixedSize(width, height);
}

void TFormN::setModalResult(QAbstractButton *button, int result)
{
    if (!button)
        return;
    connect(button, &QAbstractButton::clicked, this, [this, result] { done(result); });
}

void TFormN::setCancelButton(QAbstractButton *button)
{
    m_cancel = button;
}

int TFormN::showModal()
{
    m_closedByCloseBox = false;
    setResult(0);
    // A form built for a larger screen is cut to the work area rather than
    // reaching past it, where its buttons could not be pressed.
    const QRect area = platform::workArea();
    const QSize room = area.size().shrunkBy(platform::frameMargins(this));
    if (!area.isEmpty() && (width() > room.width() || height() > room.height())) {
        const QSize fitted = size().boundedTo(room);
        if (minimumSize() == maximumSize())
            setFixedSize(fitted);
        else
            resize(fitted);
    }
    // The kit sits below the root object and cannot reach the global one;
    // placing a form needs none of its helper groups.
    TLumvar().FormPositionCenter(this);
    return exec();
}

void TFormN::done(int result)
{
    // Qt may deliver a close event while hiding; that one is not the close box.
    const bool outer = !m_inDone;
    m_inDone = true;
    QPointer<TFormN> guard(this);
    QDialog::done(result);
    if (guard && outer)
        m_inDone = false;
}

void TFormN::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        if (m_cancel && m_cancel->isVisible() && m_cancel->isEnabled())
            m_cancel->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormN::closeEvent(QCloseEvent *event)
{
    if (!m_inDone && isVisible())
        m_closedByCloseBox = true;
    QDialog::closeEvent(event);
}
