/*
 * Reads angle text made of a sign and up to three numbers, each followed by a unit mark, into
 * decimal degrees and radians, and writes radians back as degrees or hours. Decode does the
 * parsing for both StrToRadian and Test. The Format methods scale radians by 180/π or 12/π and all
 * end in FormatString, which builds its pieces with component. The string overloads read their
 * number through NNumber::StrToFloat. Test reports bad minutes, seconds or range through
 * notifyError, and Degree moves an angle into a 360-wide window that starts at d0.
 */
#include "lumvar/text/nradian.h"
#include "lumvar/text/nnumber.h"
#include "lumvar/text/notice.h"
#include "lumvar/text/nstring.h"
#include "platform/os/locale.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

// Fixed notation with the user's decimal separator; the integer part (what
// stands before the separator) padded on the left with pad to digits.
QString component(double value, int decimals, QChar pad, int digits)
{
    // Example with separator ',': value 5.25, decimals 2, pad ' ' and digits 3 give 5,25, which is
    // padded to two spaces before 5,25.
    QString text = platform::formatFixed(value, decimals);
    qsizetype integer = text.indexOf(platform::decimalSeparator());
    if (integer < 0)
        integer = text.size();
    if (integer < digits)
        text.prepend(QString(digits - integer, pad));
    return text;
}

// Rounded to decimals places, ties to even.
double roundTo(double value, int decimals)
{
    // nearbyint follows the default rounding mode, so ties go to even: 0.125 to 2 places gives
    // 0.12.
    const double p = std::pow(10.0, decimals);
    return std::nearbyint(value * p) / p;
}

TSysCharSet numberCharacters()
{
    // A space counts as a number character, so it joins the buffer and StrToFloat then drops it: 1
    // 000 reads as 1000.
    TSysCharSet set;
    for (char c : {' ', ',', '.', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'})
        set.set(static_cast<unsigned char>(c));
    return set;
}

} // namespace

double NRadian::Decode(const QString &str, QChar &zn, double &d, double &m, double &s, QString &dms) const
{
    zn = u'+';
    QString rest = str;
    qsizetype first = 0;
    while (first < rest.size() && rest[first] == u' ')
        ++first;
    // Only one sign is taken, and only after leading spaces. Without a sign the spaces stay and
    // fall into the first number.
    if (first < rest.size() && (rest[first] == u'+' || rest[first] == u'-')) {
        zn = rest[first];
        rest.remove(0, first + 1);
    }
    d = 0;
    m = 0;
    s = 0;
    dms.clear();
    static const TSysCharSet numbers = numberCharacters();
    double *parts[] = {&d, &m, &s};
    QString buffer;
    int j = 0;
    for (qsizetype i = 0; i < rest.size() && j < 3; ++i) {
        const QChar c = rest[i];
        const bool number = charInSet(c, numbers);
        // A run of number characters ends at a mark or at the end of the text. Each run fills the
        // next of d, m and s, any mark is kept in dms, and an empty run reads as 0. Example:
        // -12°30'15" gives 12, 30 and 15, marks °'" and -12.504166...; a plain 45 gives d = 45
        // with no marks.
        if (number) {
            buffer += c;
            if (i + 1 < rest.size())
                continue;
        }
        *parts[j] = NNumber().StrToFloat(buffer);
        buffer.clear();
        if (!number)
            dms += c;
        ++j;
    }
    const double value = d + m / 60 + s / 3600;
    return zn == u'-' ? -value : value;
}

double NRadian::StrToRadian(const QString &str, int delta) const
{
    QChar zn;
    double d = 0;
    double m = 0;
    double s = 0;
    QString dms;
    // delta is the number of units in a half turn: 90 with delta 180 and 6 with delta 12 both give
    // π/2.
    return Decode(str, zn, d, m, s, dms) / delta * Pi;
}

double NRadian::Degree(double d, double d0) const
{
    if (!std::isfinite(d) || !std::isfinite(d0))
        return std::nan("");
    // Stepping keeps the plain cases exact. Far away, or where the numbers
    // are so large that a step of 360 rounds away, the remainder takes over.
    if (std::abs(d - d0) < 360.0 * 1024 && std::abs(d0) < 0x1p52) {
        // Brings d into [d0, d0 + 360): from d0 = 0, -30 becomes 330 and 725 becomes 5.
        while (d < d0)
            d += 360;
        while (d >= d0 + 360)
            d -= 360;
        return d;
    }
    double r = std::fmod(d - d0, 360.0);
    if (!std::isfinite(r))
        return std::nan("");
    if (r < 0)
        r += 360;
    const double result = d0 + r;
    // Rounding in d0 + r can land on d0 + 360, and d0 is returned in that case.
    return result >= d0 + 360 || result < d0 ? d0 : result;
}

QString NRadian::FormatString(double r, bool Sign, const QString &dms, QChar Null, quint8 NullC, quint8 Comma) const
{
    const QChar u1 = dms.isEmpty() ? QChar(u'°') : dms[0];
    const bool hasU2 = dms.size() >= 2;
    const bool hasU3 = dms.size() >= 3;
    QString sign;
    if (r < 0)
        sign = QStringLiteral("-");
    else if (Sign)
        sign = QStringLiteral("+");
    const double v = std::abs(r);

    // With one mark the whole value is a single component with Comma decimals, its integer part
    // padded with Null to NullC digits.
    if (!hasU2)
        return sign + component(v, Comma, Null, NullC) + u1;

    double deg = std::trunc(v);
    const double fraction = v - deg;
    if (!hasU3) {
        double min = roundTo(fraction * 60, Comma);
        // A minute that rounds up to 60 carries into the degrees: 10.9999 with Comma 0 gives
        // 11°00'.
        if (min >= 60) {
            min -= 60;
            deg += 1;
        }
        return sign + component(deg, 0, Null, NullC) + u1 + component(min, Comma, u'0', 2) + dms[1];
    }
    const double minutes = fraction * 60;
    double min = std::trunc(minutes);
    double sec = roundTo((minutes - min) * 60, Comma);
    // Seconds carry into minutes first, and minutes then carry into degrees.
    if (sec >= 60) {
        sec -= 60;
        min += 1;
    }
    if (min >= 60) {
        min -= 60;
        deg += 1;
    }
    return sign + component(deg, 0, Null, NullC) + u1 + component(min, 0, u'0', 2) + dms[1]
           + component(sec, Comma, u'0', 2) + dms[2];
}

QString NRadian::FormatDegree(double Rad, bool Sign, const QString &dms, quint8 NullC, quint8 Comma) const
{
    return FormatString(Rad / Pi * 180, Sign, dms, u' ', NullC, Comma);
}

QString NRadian::FormatHour(double Rad, const QString &dms, quint8 NullC, quint8 Comma) const
{
    // An hour is π/12 radians. Hours are padded with '0' and never get a '+'.
    return FormatString(Rad / Pi * 12, false, dms, u'0', NullC, Comma);
}

QString NRadian::FormatAuto(double Rad, int Delta, bool Sign, const QString &dms, quint8 NullC, quint8 Comma) const
{
    // A Delta above 24, such as 180, picks degrees; 12 or 24 picks hours.
    return Delta > 24 ? FormatDegree(Rad, Sign, dms, NullC, Comma) : FormatHour(Rad, dms, NullC, Comma);
}

QString NRadian::FormatDegree(const QString &Rad, bool Sign, const QString &dms, quint8 NullC, quint8 Comma) const
{
    return FormatDegree(NNumber().StrToFloat(Rad), Sign, dms, NullC, Comma);
}

QString NRadian::FormatHour(const QString &Rad, const QString &dms, quint8 NullC, quint8 Comma) const
{
    return FormatHour(NNumber().StrToFloat(Rad), dms, NullC, Comma);
}

QString NRadian::FormatAuto(const QString &Rad, int Delta, bool Sign, const QString &dms, quint8 NullC,
                            quint8 Comma) const
{
    return FormatAuto(NNumber().StrToFloat(Rad), Delta, Sign, dms, NullC, Comma);
}

bool NRadian::Test(const QString &str, const QString &name, const QString &ed, int a, int b, double &rad, int delta,
                   quint8 comma) const
{
    bool flag = true;
    QString label = name;
    if (label.endsWith(u':') || label.endsWith(u';'))
        label.chop(1);

    QChar zn;
    double d = 0;
    double m = 0;
    double s = 0;
    QString dms;
    rad = Decode(str, zn, d, m, s, dms);
    // rad holds the signed decimal value from Decode; d takes the sign only for the message.
    if (zn == u'-')
        d = -d;
    if (dms.isEmpty())
        dms = QStringLiteral("°");

    // Padded as whole texts: "07", "07,5".
    const QString minutesText = component(m, 0, u'0', 0).rightJustified(2, u'0');
    const QString secondsText = component(s, comma, u'0', 0).rightJustified(comma == 0 ? 2 : comma + 3, u'0');
    const QString crlf = QStringLiteral("\r\n");
    QString msg = QStringLiteral("В строке \"%1\" запись \"%2\" записана неправильно!").arg(label, str) + crlf;
    auto rangeLine = [&](const QString &unit, const QString &value, const QString &symbol, const QString &suffix) {
        msg += crlf
               + QStringLiteral("Количество %1 \"%2\" должно быть в пределах от 0%3 до 59%4%5!")
                     .arg(unit, value, symbol, suffix, symbol);
    };
    // The test is written negated so that NaN fails it too.
    if (!(m >= 0 && m < 60)) {
        rangeLine(QStringLiteral("минут"), minutesText, QStringLiteral("'"), QString());
        flag = false;
    }
    if (!(s >= 0 && s < 60)) {
        rangeLine(QStringLiteral("секунд"), secondsText, QStringLiteral("\""),
                  comma == 0 ? QString() : u',' + QString(comma, u'9'));
        flag = false;
    }
    // The limits a and b are inclusive, and they are checked only when minutes and seconds are in
    // range.
    if (flag && !(rad >= a && rad <= b)) {
        flag = false;
        msg += crlf
               + QStringLiteral("Значение \"%1\" должно быть в пределах от %2 до %3 %4!")
                     .arg(label, QString::number(a), QString::number(b), ed);
        // Over a limit only through its minutes or seconds.
        const double whole = std::trunc(d);
        // Example with limits 0 and 90: 90°30' gives 90.5, whose whole part 90 equals b, so the
        // message adds that the minutes must be 0 at 90°.
        if (whole == a || whole == b) {
            const QString at = platform::formatFixed(d, 0) + dms[0];
            auto zeroLine = [&](const QString &unit, const QString &value) {
                msg +=
                    crlf
                    + QStringLiteral("Количество %1 \"%2\" при %3 должно быть равно ТОЛЬКО 0!!!").arg(unit, value, at);
            };
            if (m != 0)
                zeroLine(QStringLiteral("минут"), minutesText);
            if (s != 0)
                zeroLine(QStringLiteral("секунд"), secondsText);
        }
    }
    if (!flag)
        lumvar::notifyError(QString(), msg);
    // rad is converted whatever the outcome, so the caller gets radians even after a failed test.
    rad = rad / delta * Pi;
    return flag;
}
