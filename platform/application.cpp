/*
 * Keeps the program's title in a function-local static that the two title functions read and
 * replace, and makes sans-serif fonts whose two named families fall back to installed ones.
 */
#include "platform/application.h"

#include <QStringList>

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

QFont designFont(const QString &family, int pointSize)
{
    // A static initialiser runs the substitutions once per process, on the first call, before any
    // font is built.
    static const bool once = [] {
        const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed"),
                                  QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"),
                                  QStringLiteral("Sans Serif")};
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
        QFont::insertSubstitutions(QStringLiteral("Tahoma"), sans);
        return true;
    }();
    (void)once;
    QFont f(family, pointSize);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace platform
