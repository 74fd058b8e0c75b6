/*
 * Builds fonts by the names the design uses; the first call also registers a list of installed
 * sans faces to stand in for two of those names.
 */
#include "platform/widgets/application.h"

#include <QStringList>

namespace platform {

QFont designFont(const QString &family, int pointSize)
{
    // A function-local static, so the lambda runs on the first call only and the substitutions are
    // inserted once per process.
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
