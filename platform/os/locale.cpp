/*
 * Provides case-insensitive comparison and number formatting by the user's locale. The comparison
 * keeps one collator across calls and rebuilds it only when the current locale's name differs from
 * the one it was built for. Numbers are first formatted with '.' and then get the separator from
 * decimalSeparator, which a set override takes precedence over.
 */
#include "platform/os/locale.h"

#include <QCollator>
#include <QLocale>

namespace platform {

namespace {
QChar separatorOverride;
} // namespace

int compareTextIgnoreCase(QStringView a, QStringView b)
{
    // These statics are shared by every call, so the collator is built once per locale name rather
    // than on each comparison.
    static QCollator collator;
    static QString builtFor;
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::Russian, QLocale::Russia);
    if (builtFor != locale.name()) {
        collator = QCollator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        builtFor = locale.name();
    }
    return collator.compare(a, b);
}

QChar decimalSeparator()
{
    if (!separatorOverride.isNull())
        return separatorOverride;
    const QString point = QLocale::system().decimalPoint();
    // Only the first character of the locale's decimal point string is used.
    return point.isEmpty() ? QChar(u'.') : point.front();
}

QString formatFixed(double v, int decimals)
{
    // QString::number always writes '.', so 3.5 with 2 decimals gives "3.50", which becomes "3,50"
    // under a comma separator.
    QString r = QString::number(v, 'f', decimals);
    const QChar sep = decimalSeparator();
    if (sep != u'.')
        r.replace(u'.', sep);
    return r;
}

QString formatGeneral(double v)
{
    QString r = QString::number(v, 'g', 15);
    const QChar sep = decimalSeparator();
    if (sep != u'.')
        r.replace(u'.', sep);
    return r;
}

void setDecimalSeparatorOverride(QChar separator)
{
    separatorOverride = separator;
}

} // namespace platform
