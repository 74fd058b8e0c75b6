#include "lumvar/text/nnumber.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using u64 = std::uint64_t;

bool validBase(quint8 b)
{
    return b >= 2 && b <= 36;
}

// Not tested against the base: '9' in base 2 counts as 9.
int DigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'Z')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'z')
        return u - u'a' + 10;
    return 0;
}

QChar DigitChar(int v)
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return v >= 0 && v <= 35 ? QChar(alphabet[v]) : QChar(u'0');
}

int digitsPerByte(quint8 b)
{
    if (b == 2)
        return 8;
    if (b == 3)
        return 5;
    if (b <= 6)
        return 4;
    if (b <= 15)
        return 3;
    return 2;
}

int byteWidth(qint64 n)
{
    if (n >= std::numeric_limits<qint8>::min() && n <= std::numeric_limits<qint8>::max())
        return 1;
    if (n >= std::numeric_limits<qint16>::min() && n <= std::numeric_limits<qint16>::max())
        return 2;
    if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
        return 4;
    return 8;
}

// The plain positional digits of v in the alphabet's upper case.
QString unsignedDigits(u64 v, quint8 b)
{
    return QString::number(v, b).toUpper();
}

// Place values wrap modulo 2^64 like the sum, so long texts end and never trap.
u64 readDigits(const QString &s, quint8 a)
{
    u64 sum = 0;
    u64 place = 1;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        sum += static_cast<u64>(DigitValue(s[i])) * place;
        place *= a;
    }
    return sum;
}

// Whether the digits of s, read in base a without wrapping, reach 2^63.
bool atLeastHalf64(const QString &s, quint8 a)
{
    u64 sum = 0;
    u64 place = 1;
    bool placeOverflow = false;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        const u64 digit = static_cast<u64>(DigitValue(s[i]));
        if (digit != 0) {
            u64 term = 0;
            if (placeOverflow || __builtin_mul_overflow(digit, place, &term) || __builtin_add_overflow(sum, term, &sum))
                return true;
        }
        if (!placeOverflow && __builtin_mul_overflow(place, u64(a), &place))
            placeOverflow = true;
    }
    return sum >= (u64(1) << 63);
}

// Truncation toward zero that never leaves the 64-bit range.
qint64 truncToInt64(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (v <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(v);
}

} // namespace

QString NNumber::SystemNum10toB(qint64 n, quint8 b) const
{
    if (!validBase(b))
        return QString();
    if (n < 0)
        return SystemNumN10toB(n, b);
    return unsignedDigits(static_cast<u64>(n), b);
}

QString NNumber::SystemNum10to2(qint64 n) const
{
    return SystemNum10toB(n, 2);
}

QString NNumber::SystemNum10to16(qint64 n) const
{
    return SystemNum10toB(n, 16);
}

QString NNumber::SystemNumN10toB(qint64 n, quint8 b) const
{
    if (!validBase(b))
        return QString();
    const int count = byteWidth(n) * digitsPerByte(b);
    // A non-negative n that fits its byte width never needs more than count digits.
    if (n >= 0)
        return unsignedDigits(static_cast<u64>(n), b).rightJustified(count, u'0');
    QString r;
    r.reserve(count);
    // The magnitude in unsigned arithmetic, so the most negative value has one.
    u64 m = u64(0) - static_cast<u64>(n);
    unsigned carry = 1;
    for (int i = 0; i < count; ++i) {
        const unsigned e = static_cast<unsigned>(m % b);
        const unsigned f = (b - 1u - e) + carry;
        r.prepend(DigitChar(static_cast<int>(f % b)));
        carry = f / b;
        m /= b;
    }
    return r;
}

QString NNumber::SystemNum10toB(double n, quint8 b, quint8 c) const
{
    if (!validBase(b))
        return QString();
    QString r = SystemNum10toB(truncToInt64(n), b);
    if (c == 0)
        return r;
    r += u',';
    double ip = 0;
    double frac = std::isfinite(n) ? std::modf(n, &ip) : 0.0;
    for (int i = 0; i < c; ++i) {
        frac *= b;
        frac = std::modf(frac, &ip);
        // A negative value's digits fall outside the alphabet and print as "0".
        r += DigitChar(static_cast<int>(ip));
    }
    return r;
}

QString NNumber::SystemNum10toB(qint64 num, qint64 den, quint8 b, quint8 c) const
{
    if (den == 0 || !validBase(b))
        return QString();
    const bool negative = (num < 0) != (den < 0);
    const u64 unum = num < 0 ? u64(0) - static_cast<u64>(num) : static_cast<u64>(num);
    const u64 uden = den < 0 ? u64(0) - static_cast<u64>(den) : static_cast<u64>(den);
    const u64 q = unum / uden;
    // Wraps for the one quotient without a 64-bit value (the most negative / -1).
    const qint64 whole = static_cast<qint64>(negative ? u64(0) - q : q);
    QString r = SystemNum10toB(whole, b);
    if (c == 0)
        return r;
    r += u',';
    u64 rest = unum % uden;
    for (int i = 0; i < c; ++i) {
        // rest * b by repeated addition: rest and the partial sum both stay
        // below uden <= 2^63, so nothing overflows for any 64-bit den.
        int digit = 0;
        u64 next = 0;
        for (int k = 0; k < b; ++k) {
            next += rest;
            if (next >= uden) {
                next -= uden;
                ++digit;
            }
        }
        r += DigitChar(digit);
        rest = next;
    }
    return r;
}

qint64 NNumber::SystemNumAto10(const QString &s, quint8 a) const
{
    if (!validBase(a))
        return 0;
    return static_cast<qint64>(readDigits(s, a));
}

qint64 NNumber::SystemNum2to10(const QString &s) const
{
    return SystemNumAto10(s, 2);
}

qint64 NNumber::SystemNum16to10(const QString &s) const
{
    return SystemNumAto10(s, 16);
}

qint64 NNumber::SystemNumNAto10(const QString &s, quint8 a) const
{
    if (!validBase(a))
        return 0;
    const qint64 f = static_cast<qint64>(readDigits(s, a));
    const int per = digitsPerByte(a);
    const qsizetype width = (s.size() + per - 1) / per;
    // Past eight bytes there is no sign position: keep the low 64 bits.
    if (width == 0 || width > 8)
        return f;
    // At eight bytes the reading itself may pass 2^64 (base 10 writes 24
    // digits), so the sign is decided on the unwrapped value.
    if (width == 8 ? !atLeastHalf64(s, a) : f < (qint64(1) << (8 * width - 1)))
        return f;
    // f - a^L, without forming a^L: minus the complement's digits, minus 1.
    u64 complement = 0;
    u64 place = 1;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        complement += (static_cast<u64>(a) - 1u - static_cast<u64>(DigitValue(s[i]))) * place;
        place *= a;
    }
    return static_cast<qint64>(u64(0) - complement - 1u);
}

double NNumber::SystemNumRAto10(const QString &s, quint8 a) const
{
    if (!validBase(a))
        return 0;
    const qsizetype comma = s.indexOf(u',');
    const QString whole = comma < 0 ? s : s.left(comma);
    double r = static_cast<double>(static_cast<qint64>(readDigits(whole, a)));
    if (comma < 0)
        return r;
    double place = 1;
    for (qsizetype i = comma + 1; i < s.size(); ++i) {
        place /= a;
        r += DigitValue(s[i]) * place;
    }
    return r;
}

QString NNumber::SystemNumAtoB(const QString &s, quint8 a, quint8 b) const
{
    if (!validBase(a) || !validBase(b))
        return QString();
    const qint64 v = static_cast<qint64>(readDigits(s, a));
    return v <= 0 ? QStringLiteral("0") : unsignedDigits(static_cast<u64>(v), b);
}
