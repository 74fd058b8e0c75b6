#include "platform/os/launch.h"

#include <QProcess>

namespace platform {

bool startCommandLine(const QString &commandLine)
{
    const QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return false;
    return QProcess::startDetached(parts.first(), parts.mid(1));
}

} // namespace platform
