#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace platform {

// Case-insensitive comparison by the user's locale. A process in the plain C
// locale compares as a Russian one would: the program's texts are Russian,
// and code-point order would put Ё after Я.
int compareTextIgnoreCase(QStringView a, QStringView b);

// The decimal separator of the user's locale, read anew at every call; "."
// when the locale names none.
QChar decimalSeparator();

// Fixed notation with decimals places and the user's decimal separator.
QString formatFixed(double v, int decimals);

// The general float-to-text form: up to 15 significant digits, exponent
// beyond 15 digits or below 1e-5, the user's decimal separator.
QString formatGeneral(double v);

// Test seam: decimalSeparator() returns this character instead of the
// locale's. A null QChar restores the locale. Never used by the product.
void setDecimalSeparatorOverride(QChar separator);

} // namespace platform
