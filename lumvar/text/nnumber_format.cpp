/*
 * Turns numbers into display text: FormatReal trims a fixed-notation value, FormatPercent fits a
 * percentage into a width, IntToStrGroup splits digits into groups of three and IntToStrLen pads
 * with zeros. The fixed helper supplies the shared notation, with the platform's decimal separator
 * put in place of the point.
 */
#include "lumvar/text/nnumber.h"

#include <cmath>

namespace {

// Fixed notation with the given separator in place of the C point.
QString fixed(double r, int decimals, QChar sep)
{
    QString t = QString::asprintf("%.*f", decimals, r);
    if (sep != u'.')
        t.replace(u'.', sep);
    return t;
}

} // namespace

QString NNumber::FormatReal(double r, quint8 k) const
{
    QString t = fixed(r, k, LocaleDecimalSeparator());
    qsizetype p = t.indexOf(u',');
    const qsizetype point = t.indexOf(u'.');
    // Trimming starts at whichever of ',' and '.' comes first; with neither, as for k = 0, the
    // text is returned unchanged.
    if (p < 0 || (point >= 0 && point < p))
        p = point;
    if (p < 0)
        return t;
    qsizetype n = t.size();
    // Trailing zeros go, then the separator, but never anything before it: 2.500 becomes 2.5 and
    // 3.00 becomes 3.
    while (n > p && (t.at(n - 1) == u'0' || t.at(n - 1) == u',' || t.at(n - 1) == u'.'))
        --n;
    t.truncate(n);
    return t;
}

QString NNumber::FormatReal(const QString &r, quint8 k) const
{
    return FormatReal(StrToFloat(r), k);
}

QString NNumber::FormatPercent(double r, quint8 count) const
{
    // The width of the integer part's text; done on the text, since a
    // truncation to Int64 is undefined beyond its range.
    QString whole = QString::asprintf("%.0f", std::trunc(r));
    if (whole == QLatin1String("-0"))
        whole = QStringLiteral("0");
    const int w = int(whole.size());
    // One character is left for the separator: r = 12.345 with count 6 has a whole part of width
    // 2, so three decimals follow, giving 12.345%.
    const int precision = w >= count ? 0 : count - w - 1;
    return fixed(r, precision, LocaleDecimalSeparator()) + u'%';
}

QString NNumber::FormatPercent(double num, double den, quint8 count) const
{
    if (den == 0)
        return FormatPercent(0.0, count);
    return FormatPercent(num / den * 100, count);
}

QString NNumber::IntToStrGroup(qint64 n) const
{
    return IntToStrGroup(QString::number(n));
}

QString NNumber::IntToStrGroup(const QString &n) const
{
    const qsizetype len = n.size();
    const qsizetype first = n.startsWith(u'-') ? 2 : 1;
    QString t;
    t.reserve(len + len / 3);
    for (qsizetype i = 0; i < len; ++i) {
        // A space goes before each position whose distance from the end is a multiple of three,
        // but never before the first digit, which sits after any minus: 1234567 gives 1 234 567,
        // while -123 stays -123.
        if (i >= first && (len - i) % 3 == 0)
            t += u' ';
        t += n.at(i);
    }
    return t;
}

QString NNumber::IntToStrLen(qint64 n, quint8 len) const
{
    return QString::number(n).rightJustified(len, u'0');
}

QString NNumber::IntToStrLen(qint64 n, const QString &len) const
{
    return IntToStrLen(n, quint8(StrToInt(len) & 0xFF));
}

QString NNumber::IntToStrLen(const QString &n, quint8 len) const
{
    return IntToStrLen(StrToInt(n), len);
}

int NNumber::NumberLength(qint64 n) const
{
    return int(QString::number(n).size());
}
