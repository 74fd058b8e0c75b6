#include "platform/widgets/workarea.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

QRect workArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace platform
