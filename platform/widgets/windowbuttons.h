#pragma once

class QWidget;

namespace platform {

// A top-level window with a title bar and a border but no title-bar buttons:
// it asks the window manager for the move function alone (no close,
// minimise, maximise or resize), so the window can still be dragged by its
// title and its caption is seen. Window managers that honour the function
// hint then draw no buttons; those that draw a close box anyway get their
// close request (box, menu, key, pager) refused: such a window ends only by
// its own buttons. A minimise they offer all the same is undone.
void titleBarWithoutButtons(QWidget *window);

} // namespace platform
