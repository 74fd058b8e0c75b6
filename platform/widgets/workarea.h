#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QWidget;

namespace platform {

// The desktop area of the primary screen that panels and task bars leave
// free, in global coordinates. Empty when there is no screen at all.
QRect workArea();

// The frame the window system draws around a window. Before a window is
// shown its own frame is unknown; then another shown window's frame stands
// in for it, and with none, no frame.
QMargins frameMargins(const QWidget *window);

// `outer` (a window with its frame) moved inside `area`; with `shrink`, cut
// to the area's size first where it is larger, otherwise left at the area's
// left or top edge.
QRect fitInto(QRect outer, const QRect &area, bool shrink);

// Each time the window is shown, once it is on screen and its real frame is
// known, moves it back inside the work area if the frame pushed it out; with
// `shrink` a window larger than the area is also cut to it.
void keepInWorkArea(QWidget *window, bool shrink);

// Calls `framed` each time the window has been shown and the window system
// has framed it, when its real frame can be read. A child of the window.
class FrameWatcher : public QObject
{
public:
    FrameWatcher(QWidget *window, std::function<void()> framed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_framed;
    bool m_pending = false;
};

} // namespace platform
