/*
 * Small TLumvar utilities: membership tests over lists and range strings, byte sizes in binary
 * units with Russian unit names, combo box selection, mask widening, colour averaging and the
 * pieces MakeStr appends. Byte sizes all go through sizeText, which ByteAutoToKMGb calls once for
 * the main form and again for the bracketed one.
 */
#include "lumvar/core/lumvar.h"
#include "platform/os/locale.h"

#include <QComboBox>
#include <QMetaObject>
#include <QObject>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

// Unit names by unit (bytes .. tera) and naming style 1..4.
const char16_t *const ByteUnitNames[5][4] = {
    {u"б", u"бит", u"Б", u"байт"},     {u"Кб", u"Кбит", u"КБ", u"Кбайт"}, {u"Мб", u"Мбит", u"МБ", u"Мбайт"},
    {u"Гб", u"Гбит", u"ГБ", u"Гбайт"}, {u"Тб", u"Тбит", u"ТБ", u"Тбайт"},
};

// c picks the number format and m the unit name column. A c outside -2..39 gives an empty string.
// For example, bytes 1536 with c 1 and m 4 give unit 1 and v 1.5, shown with one decimal followed
// by "Кбайт".
QString sizeText(qint64 bytes, int c, int m)
{
    double v = static_cast<double>(bytes);
    int unit = 0;
    // Decimal thresholds, binary divisors: 1000 bytes show as 0.98 kilo.
    const qint64 thresholds[] = {1000LL, 1000000LL, 1000000000LL, 1000000000000LL};
    // Each threshold passed raises the unit and recomputes v from the original bytes. For
    // 1,000,000 bytes the loop stops at unit 2 with v about 0.95.
    for (int u = 0; u < 4 && bytes >= thresholds[u]; ++u) {
        unit = u + 1;
        v = static_cast<double>(bytes) / std::pow(1024.0, unit);
    }
    // Under 1000 bytes even c = -1 or -2 becomes 0, so small sizes always print as whole bytes
    // with no decimals.
    if (bytes < 1000)
        c = 0;
    QString number;
    if (c == -2)
        number = Lumvar->N->IntToStrGroup(bytes);
    else if (c == -1)
        number = QString::number(bytes);
    else if (c >= 0 && c <= 19)
        number = platform::formatFixed(v, c);
    else if (c >= 20 && c <= 39) {
        // c - 20 is the total width; the integer digits and one decimal point are taken off it to
        // leave the decimals, never below 0. For c 25 and v 1.5, width is 1, so 3 decimals.
        const int width = static_cast<int>(QString::number(static_cast<qint64>(std::trunc(v))).size());
        number = platform::formatFixed(v, std::max(0, (c - 20) - width - 1));
    } else
        return QString();
    if (m < 1 || m > 4)
        return number;
    // The exact forms (c < 0) always name plain bytes, because the number shown is bytes, not v.
    return number + u' ' + QString::fromUtf16(ByteUnitNames[c < 0 ? 0 : unit][m - 1]);
}

} // namespace

bool TLumvar::AffiliationB(quint8 n, const QList<quint8> &p) const
{
    return p.contains(n);
}

bool TLumvar::AffiliationI(int n, const QList<int> &p) const
{
    return p.contains(n);
}

bool TLumvar::AffiliationS(const QString &s, const QStringList &p) const
{
    return p.contains(s, Qt::CaseSensitive);
}

bool TLumvar::AffiliationSPos(const QString &s, const QStringList &p) const
{
    return std::any_of(p.cbegin(), p.cend(), [&s](const QString &e) { return !e.isEmpty() && s.contains(e); });
}

// Items are tried left to right and the first hit wins. For n 7 and "1-5,7", the first item gives
// lo 1 and hi 5 and fails; the second gives lo = hi = 7 and succeeds.
bool TLumvar::AffiliationRange(int n, const QString &range) const
{
    QString rest = range;
    rest.remove(u' ');
    while (!rest.isEmpty()) {
        const QString item = S->CopyDelete(rest, u',');
        // An empty item stops the scan with false, so no item after it is tried.
        if (item.isEmpty())
            return false;
        const qsizetype dash = item.indexOf(u'-');
        const qint64 lo = N->StrToInt(dash < 0 ? item : item.left(dash));
        const qint64 hi = dash < 0 ? lo : N->StrToInt(item.mid(dash + 1));
        if (lo <= n && n <= hi)
            return true;
    }
    return false;
}

bool TLumvar::AffiliationRange(const QString &n, const QString &range) const
{
    return AffiliationRange(static_cast<int>(N->StrToInt(n)), range);
}

double TLumvar::ByteToKb(qint64 bytes) const
{
    return static_cast<double>(bytes) / 1024.0;
}

double TLumvar::ByteToMb(qint64 bytes) const
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

double TLumvar::ByteToGb(qint64 bytes) const
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0);
}

double TLumvar::ByteToTb(qint64 bytes) const
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0 * 1024.0);
}

QString TLumvar::ByteAutoToKMGb(qint64 bytes, qint8 count, qint8 measurement, qint8 count2, qint8 measurement2) const
{
    const QString first = sizeText(bytes, count, measurement);
    // The bracketed second form is added only for a valid count2 and only from 1000 bytes on.
    if (count2 >= -2 && count2 <= 39 && bytes >= 1000)
        return QStringLiteral("%1 (%2)").arg(first, sizeText(bytes, count2, measurement2));
    return first;
}

QString TLumvar::ByteAutoToKMGb(const QString &bytes, qint8 count, qint8 measurement, qint8 count2,
                                qint8 measurement2) const
{
    return ByteAutoToKMGb(N->StrToInt(bytes), count, measurement, count2, measurement2);
}

void TLumvar::ComboBoxText(QComboBox *&ComboBox, const QString &Text) const
{
    if (!ComboBox)
        return;
    ComboBox->setEditText(Text);
    // MatchFixedString without a case flag compares ignoring case. Index -1 means no such item.
    const int index = ComboBox->findText(Text, Qt::MatchFixedString);
    ComboBox->setCurrentIndex(index);
    // Selecting nothing clears the edit field; the caller's text stays shown.
    if (index < 0)
        ComboBox->setEditText(Text);
}

void TLumvar::MatchesMasks(QString &s, bool Lower) const
{
    if (s.isEmpty())
        s = QStringLiteral("*");
    // After the empty case has become "*", both ends already qualify and nothing is added. "abc"
    // becomes "*abc*"; "?x" gets only a trailing "*".
    if (s.front() != u'*' && s.front() != u'?')
        s.prepend(u'*');
    if (s.back() != u'*' && s.back() != u'?')
        s.append(u'*');
    if (Lower)
        s = S->AnsiLowerCase(s, 1, 0);
}

TColor TLumvar::MeanColor(TColor Color1, TColor Color2) const
{
    TColor r = 0;
    // The three low bytes are averaged one at a time, rounding down, and any bits above them are
    // dropped. For example, 0x0000FF and 0x000001 give 0x000080.
    for (int shift = 0; shift <= 16; shift += 8) {
        const TColor c1 = (Color1 >> shift) & 0xFF;
        const TColor c2 = (Color2 >> shift) & 0xFF;
        r |= ((c1 + c2) / 2) << shift;
    }
    return r;
}

QString TLumvar::MakeStrReal(double v)
{
    return platform::formatGeneral(v);
}

QString TLumvar::MakeStrText8(const char *text, qsizetype size)
{
    return QString::fromUtf8(text, size);
}

QString TLumvar::MakeStrObject(const QObject *o)
{
    return o ? QString::fromLatin1(o->metaObject()->className()) : QString();
}

QString TLumvar::MakeStrVariant(const QVariant &v)
{
    return v.toString();
}
