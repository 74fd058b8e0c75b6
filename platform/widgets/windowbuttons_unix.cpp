#include "platform/widgets/windowbuttons.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// The window manager hints of the Motif toolkit, the ones every X window
// manager reads for functions and decorations.
constexpr std::uint32_t HintFunctions = 1u << 0;
constexpr std::uint32_t HintDecorations = 1u << 1;
constexpr std::uint32_t FunctionMove = 1u << 2;
constexpr std::uint32_t DecorationBorder = 1u << 1;
constexpr std::uint32_t DecorationTitle = 1u << 3;

void writeHints(QWidget *window)
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    static constexpr char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (!reply)
        return;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    // The toolkit's own hints for a title without buttons keep the resize
    // function and leave the decorations to the window manager.
    const std::array<std::uint32_t, 5> hints{HintFunctions | HintDecorations, FunctionMove,
                                             DecorationBorder | DecorationTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom, atom, 32, hints.size(),
                        hints.data());
    xcb_flush(connection);
}

class NoButtons : public QObject
{
public:
    explicit NoButtons(QWidget *window)
        : QObject(window)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Show:
            // Sent before the window is mapped, after the toolkit set its own
            // hints for it: the window manager sees these from the start.
            if (window->isWindow())
                writeHints(window);
            break;
        case QEvent::Close:
            if (event->spontaneous()) {
                event->ignore();
                return true;
            }
            break;
        case QEvent::WindowStateChange:
            // Some window managers offer minimise on any title bar whatever
            // the hints say; a modal window out of sight leaves the program
            // blocked with nothing on the screen to answer, so it comes back.
            if (window->isWindow() && (window->windowState() & Qt::WindowMinimized)) {
                QMetaObject::invokeMethod(
                    window,
                    [window] {
                        if (window->windowState() & Qt::WindowMinimized)
                            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                    },
                    Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void titleBarWithoutButtons(QWidget *window)
{
    window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                           | Qt::WindowTitleHint);
    window->installEventFilter(new NoButtons(window));
}

} // namespace platform
