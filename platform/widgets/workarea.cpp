/*
 * Keeps top-level windows inside the primary screen's available area once the window manager has
 * framed them. keepInWorkArea attaches at most one WorkAreaKeeper to a window and finds it again
 * by object name. The keeper is a FrameWatcher whose callback, clamp, runs the real frame
 * rectangle through fitInto against workArea and then resizes or moves the widget. FrameWatcher
 * hears the widget's Show, starts listening to its QWindow, and waits for the first exposure plus
 * one event-loop turn before calling back. frameMargins gives a frame size even before a window is
 * shown.
 */
#include "platform/widgets/workarea.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

// Each margin is the gap between frame and client rectangle. For example, a frame at (0,0) of
// 810x630 around a client at (5,25) of 800x600 gives 5, 25, 5, 5; an unframed window gives null
// margins.
QMargins marginsOf(const QWidget *w)
{
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// Found by name: without Q_OBJECT a typed findChild would take any child for it.
const QString KeeperName = QStringLiteral("platform::WorkAreaKeeper");

// Keeps one window inside the work area each time it is framed.
class WorkAreaKeeper : public FrameWatcher
{
public:
    // The callback captures this, but it only runs later from FrameWatcher's timer, after
    // construction is complete.
    WorkAreaKeeper(QWidget *window, bool shrink)
        : FrameWatcher(window, [this] { clamp(); })
        , m_window(window)
        , m_shrink(shrink)
    {
        setObjectName(KeeperName);
    }

private:
    void clamp()
    {
        // The QPointer turns null once the window is destroyed; a hidden window is left alone.
        if (!m_window || !m_window->isVisible())
            return;
        const QRect outer = m_window->frameGeometry();
        const QRect fitted = fitInto(outer, workArea(), m_shrink);
        if (fitted.size() != outer.size()) {
            // The client loses exactly what the frame rectangle lost, so the frame thickness is
            // kept: a frame 1000 tall fitted to 900 turns a 960-tall client into 860.
            const QSize client = m_window->size() - (outer.size() - fitted.size());
            // A fixed-size window (minimum equal to maximum) would keep its old bounds through
            // resize, so it is given a new fixed size instead.
            if (m_window->minimumSize() == m_window->maximumSize())
                m_window->setFixedSize(client);
            else
                m_window->resize(client);
        }
        // For a top-level widget, move places the frame's top-left, which is the corner fitInto
        // computed.
        if (fitted.topLeft() != outer.topLeft())
            m_window->move(fitted.topLeft());
    }

    QPointer<QWidget> m_window;
    bool m_shrink;
};

} // namespace

QRect workArea()
{
    // Only the primary screen counts, wherever the window actually is.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins frameMargins(const QWidget *window)
{
    if (window && window->isVisible())
        return marginsOf(window);
    // Takes the first visible top-level window whose margins are not all zero.
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || !other->isWindow())
            continue;
        const QMargins m = marginsOf(other);
        if (!m.isNull())
            return m;
    }
    return QMargins();
}

QRect fitInto(QRect outer, const QRect &area, bool shrink)
{
    // With no screen the rectangle comes back unchanged.
    if (area.isEmpty())
        return outer;
    if (shrink) {
        outer.setWidth(std::min(outer.width(), area.width()));
        outer.setHeight(std::min(outer.height(), area.height()));
    }
    int left = outer.left();
    int top = outer.top();
    // The far edge is clamped before the near one, so a window wider than the area ends at its
    // left. With an area 1920 wide at 0, a left of 1800 and a width of 400 becomes 1520; a width
    // of 2000 gives -80, then 0.
    if (left > area.left() + area.width() - outer.width())
        left = area.left() + area.width() - outer.width();
    if (left < area.left())
        left = area.left();
    if (top > area.top() + area.height() - outer.height())
        top = area.top() + area.height() - outer.height();
    if (top < area.top())
        top = area.top();
    outer.moveTo(left, top);
    return outer;
}

FrameWatcher::FrameWatcher(QWidget *window, std::function<void()> framed)
    : QObject(window)
    , m_window(window)
    , m_framed(std::move(framed))
{
    window->installEventFilter(this);
}

bool FrameWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // Removing before installing keeps a window shown again from getting the filter twice;
    // m_pending limits the callback to the first exposure after each Show.
    if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle()) {
        m_window->windowHandle()->removeEventFilter(this);
        m_window->windowHandle()->installEventFilter(this);
        m_pending = true;
    } else if (m_pending && watched == m_window->windowHandle() && event->type() == QEvent::Expose
               && m_window->windowHandle()->isExposed()) {
        m_pending = false;
        // The frame may be read only after the window manager has taken the
        // window; one more turn of the loop lets it.
        QTimer::singleShot(0, this, [this] {
            if (m_window && m_window->isVisible())
                m_framed();
        });
    }
    // Events are only watched and are never consumed.
    return false;
}

void keepInWorkArea(QWidget *window, bool shrink)
{
    // A second call finds the existing keeper and does nothing, so the shrink value from the first
    // call stays in force.
    if (window && !window->findChild<QObject *>(KeeperName, Qt::FindDirectChildrenOnly))
        new WorkAreaKeeper(window, shrink);
}

} // namespace platform
