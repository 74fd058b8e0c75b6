/*
 * Formats a double in general notation with up to 15 significant digits and the user's decimal
 * separator. NaN, the infinities and zero get fixed texts first. Otherwise printf's %e output is
 * split into a digit string and an exponent, and trailing zeros are dropped from the digits. The
 * exponent then picks scientific, leading-zero or plain fixed layout.
 */
#include "lumvar/dialogs/generalformat.h"

#include "platform/os/locale.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

QString generalFormat(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0.0)
        return QStringLiteral("0");
    constexpr int Precision = 15;
    char buffer[64];
    // 14 decimals after the lead digit make 15 significant digits, and the sign is added
    // separately: 1234.5 gives "1.23450000000000e+03".
    std::snprintf(buffer, sizeof buffer, "%.*e", Precision - 1, std::fabs(value));
    // buffer: d.dddddddddddddde±x
    QString digits;
    for (const char *p = buffer; *p && *p != 'e'; ++p) {
        if (*p != '.')
            digits += QLatin1Char(*p);
    }
    // atoi reads the signed exponent after 'e', 3 in that example.
    const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    // "123450000000000" shrinks to "12345"; a lone digit is kept.
    while (digits.size() > 1 && digits.back() == u'0')
        digits.chop(1);
    const QChar point = platform::decimalSeparator();
    QString text = value < 0 ? QStringLiteral("-") : QString();
    // 1.5e-7 gives "1,5E-7" with a comma separator; 1e20 has digits "1" and gives "1E20".
    if (exponent >= Precision || exponent < -4) {
        text += digits.front();
        if (digits.size() > 1)
            text += point + digits.mid(1);
        text += u'E';
        text += QString::number(exponent);
        return text;
    }
    // 0.00125 has exponent -3: "0," then two zeros then "125" gives "0,00125".
    if (exponent < 0) {
        text += u'0';
        text += point;
        text += QString(-exponent - 1, u'0');
        text += digits;
        return text;
    }
    // 1200 has digits "12" and exponent 3, padded with two zeros to "1200".
    if (digits.size() <= exponent + 1)
        return text + digits + QString(exponent + 1 - digits.size(), u'0');
    // 1234.5 splits after four digits into "1234", the separator and "5".
    return text + digits.left(exponent + 1) + point + digits.mid(exponent + 1);
}
