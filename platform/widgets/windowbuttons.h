#pragma once

class QWidget;

namespace platform {

// A top-level window with no title-bar buttons at all, under every window
// manager: it asks for no close, minimise, maximise or resize function and
// for a border alone, since some window managers take the decoration hints
// only as "all or nothing" and draw every button on any title bar. The
// window manager's close request (its menu, a key, a pager) is refused too:
// such a window ends only by its own buttons.
void withoutTitleBarButtons(QWidget *window);

} // namespace platform
