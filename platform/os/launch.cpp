#include "platform/os/launch.h"

#include <QProcess>

#include <algorithm>

namespace platform {

bool startCommandLine(const QString &commandLine)
{
    const QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return false;
    return QProcess::startDetached(parts.first(), parts.mid(1));
}

QStringList expandCommandLine(const QString &commandLine, const Placeholders &placeholders)
{
    QStringList parts = QProcess::splitCommand(commandLine);
    for (QString &part : parts) {
        // One pass, so nothing put in is looked at again.
        QString out;
        qsizetype i = 0;
        while (i < part.size()) {
            const auto hit = std::find_if(placeholders.cbegin(), placeholders.cend(), [&](const auto &p) {
                return !p.first.isEmpty() && QStringView(part).sliced(i).startsWith(p.first);
            });
            if (hit != placeholders.cend()) {
                out += hit->second;
                i += hit->first.size();
            } else {
                out += part.at(i++);
            }
        }
        part = out;
    }
    return parts;
}

bool startCommandLine(const QString &commandLine, const Placeholders &placeholders)
{
    const QStringList parts = expandCommandLine(commandLine, placeholders);
    if (parts.isEmpty() || parts.first().isEmpty())
        return false;
    return QProcess::startDetached(parts.first(), parts.mid(1));
}

} // namespace platform
