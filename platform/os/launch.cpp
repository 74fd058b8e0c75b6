/*
 * Turns a command line into native argument bytes for startProgram. The line is split first, then
 * placeholders are replaced inside each split argument, and finally every argument is encoded with
 * toNativeName. Because of that order, a replaced value can neither split an argument nor be
 * expanded again.
 */
#include "platform/os/launch.h"

#include "platform/os/nativename.h"

#include <QProcess>

#include <algorithm>

namespace platform {

namespace {

bool startParts(const QStringList &parts)
{
    // A blank line splits into no parts, and an empty program name has nothing to look up, so both
    // fail before any encoding is done.
    if (parts.isEmpty() || parts.first().isEmpty())
        return false;
    QByteArrayList arguments;
    arguments.reserve(parts.size());
    for (const QString &part : parts)
        arguments.append(toNativeName(part));
    return startProgram(arguments);
}

} // namespace

bool startCommandLine(const QString &commandLine)
{
    return startParts(QProcess::splitCommand(commandLine));
}

QStringList expandCommandLine(const QString &commandLine, const Placeholders &placeholders)
{
    QStringList parts = QProcess::splitCommand(commandLine);
    for (QString &part : parts) {
        // One pass, so nothing put in is looked at again.
        QString out;
        qsizetype i = 0;
        while (i < part.size()) {
            // Empty keys are skipped because they would match at every position without advancing
            // i. When one key is a prefix of another, the one earlier in the list wins: with keys
            // "%f" then "%fn", the text "%fn" becomes the first value followed by "n".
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
    return startParts(expandCommandLine(commandLine, placeholders));
}

} // namespace platform
