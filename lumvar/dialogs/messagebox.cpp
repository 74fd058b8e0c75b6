/*
 * Shows modal message boxes with a single OK button for a text, an integer, a double or a boolean.
 * The number and boolean variants pick a caption ("Число" or "Логика") and turn the value into
 * text. They then pass both to MessageBoxS, which uses the application title when the caption is
 * empty. Doubles are rendered by the local generalFormat, 0.1 showing as "0,1" under a comma
 * separator.
 */
#include "lumvar/core/lumvar.h"

#include "platform/os/apptitle.h"
#include "platform/os/locale.h"

#include <QMessageBox>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// General format with up to 15 significant digits: fixed notation while the
// number has at most 15 digits before the point and is not below 1E-4,
// scientific ("1,5E-7", "1E20") otherwise; no trailing fraction zeros.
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
    std::snprintf(buffer, sizeof buffer, "%.*e", Precision - 1, std::fabs(value));
    // buffer: d.dddddddddddddde±x
    QString digits;
    for (const char *p = buffer; *p && *p != 'e'; ++p) {
        if (*p != '.')
            digits += QLatin1Char(*p);
    }
    const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    while (digits.size() > 1 && digits.back() == u'0')
        digits.chop(1);
    const QChar point = platform::decimalSeparator();
    QString text = value < 0 ? QStringLiteral("-") : QString();
    if (exponent >= Precision || exponent < -4) {
        text += digits.front();
        if (digits.size() > 1)
            text += point + digits.mid(1);
        text += u'E';
        text += QString::number(exponent);
        return text;
    }
    if (exponent < 0) {
        text += u'0';
        text += point;
        text += QString(-exponent - 1, u'0');
        text += digits;
        return text;
    }
    if (digits.size() <= exponent + 1)
        return text + digits + QString(exponent + 1 - digits.size(), u'0');
    return text + digits.left(exponent + 1) + point + digits.mid(exponent + 1);
}

} // namespace

void TLumvar::MessageBoxS(const QString &zagolowok, const QString &soobschenie) const
{
    QMessageBox box(QMessageBox::NoIcon, zagolowok.isEmpty() ? platform::applicationTitle() : zagolowok, soobschenie,
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MessageBoxS"));
    // Plain text, so a message containing "<" or tags is shown literally.
    box.setTextFormat(Qt::PlainText);
    // exec blocks until the user closes the box.
    box.exec();
}

void TLumvar::MessageBoxS(const QString &soobschenie) const
{
    // The empty caption makes the box use the application title.
    MessageBoxS(QString(), soobschenie);
}

void TLumvar::MessageBoxI(int chislo) const
{
    MessageBoxS(QStringLiteral("Число"), QString::number(chislo));
}

void TLumvar::MessageBoxR(double chislo) const
{
    MessageBoxS(QStringLiteral("Число"), generalFormat(chislo));
}

void TLumvar::MessageBoxB(bool value) const
{
    MessageBoxS(QStringLiteral("Логика"), value ? QStringLiteral("true") : QStringLiteral("false"));
}
