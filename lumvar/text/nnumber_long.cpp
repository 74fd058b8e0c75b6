#include "lumvar/text/nnumber.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

namespace {

// What the number reader makes of one character: its digit, or 0.
int digitOf(QChar c)
{
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
}

// Most significant first, leading zeros dropped; "0" when nothing is left.
QString digitsText(const std::vector<std::uint32_t> &digits)
{
    QString r;
    r.reserve(static_cast<qsizetype>(digits.size()));
    for (std::uint32_t d : digits) {
        if (r.isEmpty() && d == 0)
            continue;
        r += QChar(char16_t(u'0' + d));
    }
    return r.isEmpty() ? QStringLiteral("0") : r;
}

std::int64_t gcd64(std::int64_t a, std::int64_t b)
{
    return std::gcd(a < 0 ? -a : a, b < 0 ? -b : b);
}

} // namespace

QString NNumber::NumberAdd(const QString &a, const QString &b) const
{
    const qsizetype n = std::max(a.size(), b.size()) + 1;
    std::vector<std::uint32_t> sum(static_cast<size_t>(n), 0);
    std::uint32_t carry = 0;
    for (qsizetype k = 1; k < n; ++k) {
        const qsizetype ia = a.size() - k;
        const qsizetype ib = b.size() - k;
        const std::uint32_t v = (ia >= 0 ? digitOf(a[ia]) : 0) + (ib >= 0 ? digitOf(b[ib]) : 0) + carry;
        sum[static_cast<size_t>(n - k)] = v % 10;
        carry = v / 10;
    }
    sum[0] = carry;
    return digitsText(sum);
}

QString NNumber::NumberMul(const QString &a, const QString &b) const
{
    if (a.isEmpty() || b.isEmpty())
        return QStringLiteral("0");
    // Column sums stay far below 2^64: at most 81 per digit pair.
    std::vector<std::uint64_t> columns(static_cast<size_t>(a.size() + b.size()), 0);
    for (qsizetype i = 0; i < a.size(); ++i) {
        const int da = digitOf(a[i]);
        if (da == 0)
            continue;
        for (qsizetype l = 0; l < b.size(); ++l)
            columns[static_cast<size_t>(i + l + 1)] += static_cast<std::uint64_t>(da * digitOf(b[l]));
    }
    std::vector<std::uint32_t> digits(columns.size(), 0);
    std::uint64_t carry = 0;
    for (size_t k = columns.size(); k-- > 0;) {
        const std::uint64_t v = columns[k] + carry;
        digits[k] = static_cast<std::uint32_t>(v % 10);
        carry = v / 10;
    }
    return digitsText(digits);
}

QString NNumber::Factorial(int n) const
{
    // 8192 decimal digits as base-10^9 limbs, lowest first: 910 full limbs and
    // a top limb that keeps only its two low digits.
    constexpr int Digits = 8192;
    constexpr std::uint32_t Base = 1000000000;
    constexpr int Limbs = (Digits + 8) / 9;
    constexpr std::uint32_t TopModulus = 100; // 10^(8192 - 910 * 9)
    static_assert((Limbs - 1) * 9 + 2 == Digits);

    std::vector<std::uint32_t> value(Limbs, 0);
    value[0] = 1;
    int used = 1; // limbs that may be non-zero
    int low = 0;  // limbs below this are zero for good (trailing zeros)
    for (int i = 2; i <= n; ++i) {
        std::uint64_t carry = 0;
        for (int k = low; k < used; ++k) {
            const std::uint64_t v = std::uint64_t(value[k]) * std::uint64_t(i) + carry;
            value[k] = static_cast<std::uint32_t>(v % Base);
            carry = v / Base;
        }
        while (carry != 0 && used < Limbs) {
            value[used++] = static_cast<std::uint32_t>(carry % Base);
            carry /= Base;
        }
        value[Limbs - 1] %= TopModulus;
        while (low < used && value[low] == 0)
            ++low;
        // Once the kept digits are all zero, every further factor keeps them so.
        if (low == used)
            return QStringLiteral("0");
    }
    QString r;
    r.reserve(used * 9);
    for (int k = used - 1; k >= 0; --k)
        r += QString::number(value[k]).rightJustified(9, u'0');
    // The top limb may have been cut to zeros.
    qsizetype first = 0;
    while (first < r.size() - 1 && r[first] == u'0')
        ++first;
    return r.mid(first);
}

int NNumber::FractionCommonDenominator(int a, int b) const
{
    if (a == 0 || b == 0)
        return 0;
    const std::int64_t ua = a < 0 ? -std::int64_t(a) : a;
    const std::int64_t ub = b < 0 ? -std::int64_t(b) : b;
    // Past the int range the multiple wraps, like the rest of the integer maths.
    return static_cast<int>(ua / gcd64(ua, ub) * ub);
}

double NNumber::FractionAdding(int a1, int b1, int a2, int b2, int &a, int &b) const
{
    if (b1 == 0 || b2 == 0) {
        a = 0;
        b = 0;
        return std::numeric_limits<double>::quiet_NaN();
    }
    // Signs move to the numerators so the common denominator is positive.
    std::int64_t n1 = b1 < 0 ? -std::int64_t(a1) : a1;
    std::int64_t d1 = b1 < 0 ? -std::int64_t(b1) : b1;
    std::int64_t n2 = b2 < 0 ? -std::int64_t(a2) : a2;
    std::int64_t d2 = b2 < 0 ? -std::int64_t(b2) : b2;
    const std::int64_t den = d1 / gcd64(d1, d2) * d2;
    std::int64_t num = n1 * (den / d1) + n2 * (den / d2);
    std::int64_t reduced = den;
    if (num != 0) {
        const std::int64_t g = gcd64(num, den);
        num /= g;
        reduced /= g;
    }
    a = static_cast<int>(num);
    b = static_cast<int>(reduced);
    return static_cast<double>(num) / static_cast<double>(reduced);
}

bool NNumber::EqualationQuadratic(double a, double b, double c, double &D, double &x1, double &x2) const
{
    x1 = 0;
    x2 = 0;
    D = b * b - 4 * a * c;
    if (D < 0 || a == 0)
        return false;
    const double root = std::sqrt(D);
    x1 = (root - b) / (2 * a);
    x2 = (-b - root) / (2 * a);
    return true;
}

bool NNumber::EqualationQuadratic(double a, double b, double &xe) const
{
    xe = 0;
    if (a == 0)
        return false;
    xe = -b / (2 * a);
    return true;
}

bool NNumber::EqualationQuadratic(double x1, double y1, double x2, double y2, double x3, double y3, double &a,
                                  double &b, double &c) const
{
    a = 0;
    b = 0;
    c = 0;
    const double g = x3 - x2;
    const double h = x1 - x3;
    const double k = x2 - x1;
    const double den = x1 * x1 * g + x2 * x2 * h + x3 * x3 * k;
    if (den == 0 || k == 0)
        return false;
    a = (g * y1 + h * y2 + k * y3) / den;
    b = (y2 - y1 + (x1 * x1 - x2 * x2) * a) / k;
    c = y1 - a * x1 * x1 - b * x1;
    return true;
}

double NNumber::Sqrt3(double X) const
{
    return std::cbrt(X);
}

double NNumber::ProportionY1(double X1, double X2, double Y2) const
{
    return X2 == 0 ? 0.0 : X1 / X2 * Y2;
}
