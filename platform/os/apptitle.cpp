/*
 * Keeps the application title in a function-local static that the two functions read and replace.
 */
#include "platform/os/apptitle.h"

namespace platform {

namespace {
QString &title()
{
    static QString t;
    return t;
}
} // namespace

QString applicationTitle()
{
    return title();
}

void setApplicationTitle(const QString &t)
{
    title() = t;
}

} // namespace platform
