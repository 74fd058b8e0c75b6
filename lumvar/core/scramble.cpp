// Scrambling of short texts: it hides a text from a casual glance, nothing
// more. Both reversible forms carry what undoes them (a fixed table, a key
// in the text itself).
#include "lumvar/core/lumvar.h"
#include "platform/os/random.h"
#include "platform/os/sysinfo.h"

#include <QList>

#include <algorithm>

namespace {

// The substitution of PIN method 1: the character at an index of Plain
// stands for the one at the same index of Scrambled. Plain holds the digits,
// the Latin letters and the Cyrillic letters А-я (without Ё and ё) in code
// order; Scrambled[i] = Plain[(5 * i + 37) % 126], a permutation of the same
// 126 characters that moves every one of them. Stored texts depend on it:
// never change it.
const QString Plain = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                     "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя");
const QString Scrambled = QStringLiteral("bglqvАЕКПФЩЮгинтчь16BGLQVafkpuzДЙОУШЭвзмсцы05AFKPUZejotyГИНТЧЬбжлрхъя"
                                         "49EJOTYdinsxВЗМСЦЫаекпфщю38DINSXchmrwБЖЛРХЪЯдйоушэ27CHMRW");

QString substitute(const QString &s, const QString &from, const QString &to)
{
    QString r = s;
    for (QChar &c : r) {
        const qsizetype i = from.indexOf(c);
        if (i >= 0)
            c = to.at(i);
    }
    return r;
}

// Positions count from 1: t(i) is the sum of code + position from i to the
// end, each t(i) in turn, then their sum plus the length. Unsigned, so an
// absurdly long text wraps instead of overflowing.
QString digest(const QString &s)
{
    const qsizetype n = s.size();
    QList<quint64> t(n);
    quint64 suffix = 0;
    for (qsizetype i = n; i >= 1; --i) {
        suffix += s.at(i - 1).unicode() + quint64(i);
        t[i - 1] = suffix;
    }
    QString r;
    quint64 total = quint64(n);
    for (const quint64 v : std::as_const(t)) {
        r += QString::number(v);
        total += v;
    }
    return r + QString::number(total);
}

// The most bits whose every value fits in w decimal digits; 16 at most,
// a character's full width.
int bitsFor(int w)
{
    int limit = 1;
    for (int k = 0; k < w; ++k)
        limit *= 10;
    int bits = 0;
    while (bits < 16 && (1 << (bits + 1)) - 1 < limit)
        ++bits;
    return bits;
}

QString padded(int v, int w)
{
    return QStringLiteral("%1").arg(v, w, 10, QChar(u'0'));
}

QString scramble(const QString &s)
{
    int m = 0;
    for (const QChar c : s)
        m = std::max(m, int(c.unicode()));
    int w = 2;
    while (w < 5 && m > (1 << bitsFor(w)) - 1)
        ++w;
    const int largest = (1 << bitsFor(w)) - 1;
    const int key = int(u' ') + platform::random(largest - int(u' '));
    QString r = QString::number(w) + padded(key, w);
    r.reserve(1 + w * (s.size() + 1));
    for (const QChar c : s)
        r += padded(int(c.unicode()) ^ key, w);
    return r;
}

QString unscramble(const QString &s)
{
    qint64 w = Lumvar->N->StrToInt(s.left(1));
    if (w < 2 || w > 5)
        w = 5;
    const qint64 key = Lumvar->N->StrToInt(s.mid(1, w));
    QString r;
    for (qsizetype pos = 1 + w; pos < s.size(); pos += w)
        r += QChar(char16_t((Lumvar->N->StrToInt(s.mid(pos, w)) ^ key) & 0xFFFF));
    return r;
}

} // namespace

QString TLumvar::PIN(int nomer, const QString &s, bool shifr) const
{
    switch (std::clamp(nomer, 1, 3)) {
    case 1:
        return shifr ? substitute(s, Plain, Scrambled) : substitute(s, Scrambled, Plain);
    case 2:
        return digest(s);
    default:
        return WordXor(s, shifr);
    }
}

QString TLumvar::WordXor(const QString &s, bool activ) const
{
    if (s.isEmpty())
        return QString();
    return activ ? scramble(s) : unscramble(s);
}

QString TLumvar::WordXorOSCompUser() const
{
    const platform::SystemVersion v = platform::systemVersion();
    return WordXor(QStringLiteral("%1.%2\r\n%3\r\n%4")
                       .arg(v.majorVersion)
                       .arg(v.minorVersion)
                       .arg(WinComputerName(), WinUserName()),
                   true);
}
