/*
 * Checks typed dates and times by splitting them at their separators, turning the pieces into
 * numbers and letting encodeDate and encodeTime accept or reject them. TestDateTimeStatus joins
 * the two checks: a failed date sets bit 1 and a failed time sets bit 2, and report turns that
 * status into a message dialog titled for the date, the time or both. The overloads without DT
 * drop the value, and the Msg forms add the dialog on failure.
 */
#include "lumvar/datetime/datecodec.h"
#include "lumvar/datetime/ndatetime.h"
#include "lumvar/text/nnumber.h"
#include "lumvar/text/notice.h"

using namespace lumvar::datetime;

namespace {

// Splits "a<sep>b<sep>c" into its three pieces; false when the first or the
// second piece is empty or the second separator is missing.
bool split3(const QString &s, QChar sep, QString &a, QString &b, QString &c)
{
    const qsizetype p1 = s.indexOf(sep);
    // −1 means no separator and 0 an empty first piece.
    if (p1 < 1)
        return false;
    const qsizetype p2 = s.indexOf(sep, p1 + 1);
    if (p2 < 3)
        return false;
    a = s.left(p1);
    b = s.mid(p1 + 1, p2 - p1 - 1);
    // The third piece is everything after the second separator, further separators included.
    c = s.mid(p2 + 1);
    return true;
}

// status follows the bits of TestDateTimeStatus: 1 date, 2 time, 3 both; 0 shows nothing, so
// callers may pass any status.
void report(int status, const QString &s)
{
    switch (status) {
    case 1:
        lumvar::notifyError(QStringLiteral("Ввод даты"), QStringLiteral("Дата \"%1\" записана неправильно!").arg(s),
                            QString());
        break;
    case 2:
        lumvar::notifyError(QStringLiteral("Ввод времени"), QStringLiteral("Время \"%1\" записано неправильно!").arg(s),
                            QString());
        break;
    case 3:
        lumvar::notifyError(QStringLiteral("Ввод даты и времени"),
                            QStringLiteral("Дата и время \"%1\" записаны неправильно!").arg(s), QString());
        break;
    default:
        break;
    }
}

} // namespace

bool NDateTime::TestDate(const QString &s, TDateTime &DT) const
{
    DT = 0.0;
    QString day;
    QString month;
    QString year;
    if (!split3(s, u'.', day, month, year))
        return false;
    const NNumber number;
    const NNumber *n = &number;
    // encodeDate decides whether the numbers form a real date; "05.03.2024" passes day 5, month 3
    // and year 2024.
    return encodeDate(n->StrToInt(year), n->StrToInt(month), n->StrToInt(day), DT);
}

bool NDateTime::TestDate(const QString &s) const
{
    TDateTime dt = 0;
    return TestDate(s, dt);
}

bool NDateTime::TestTime(const QString &s, TDateTime &DT) const
{
    DT = 0.0;
    QString hour;
    QString minute;
    QString second;
    if (!split3(s, u':', hour, minute, second))
        return false;
    const NNumber number;
    const NNumber *n = &number;
    // Only the first two characters of the seconds are read and milliseconds are 0, so
    // "12:30:45.500" gives 12:30:45.
    return encodeTime(n->StrToInt(hour), n->StrToInt(minute), n->StrToInt(second.left(2)), 0, DT);
}

bool NDateTime::TestTime(const QString &s) const
{
    TDateTime dt = 0;
    return TestTime(s, dt);
}

int NDateTime::TestDateTimeStatus(const QString &s, TDateTime &DT) const
{
    // The text is split at the first blank; without one, the whole text is the date and the time
    // is midnight.
    const qsizetype blank = s.indexOf(u' ');
    const QString datePart = blank < 0 ? s : s.left(blank);
    const QString timePart = blank < 0 ? QString() : s.mid(blank + 1);
    TDateTime date = 0;
    TDateTime time = 0;
    int status = 0;
    if (!TestDate(datePart, date))
        status |= 1;
    // An empty time part is not checked and leaves the time 0.
    if (!timePart.isEmpty() && !TestTime(timePart, time))
        status |= 2;
    // The value is built only when both parts passed, e.g. "05.03.2024 25:00:00" gives status 2
    // and DT 0.
    DT = status == 0 ? combine(date, time) : 0.0;
    return status;
}

bool NDateTime::TestDateTime(const QString &s, TDateTime &DT) const
{
    return TestDateTimeStatus(s, DT) == 0;
}

bool NDateTime::TestDateTime(const QString &s) const
{
    TDateTime dt = 0;
    return TestDateTime(s, dt);
}

bool NDateTime::TestDateMsg(const QString &s, TDateTime &DT) const
{
    const bool ok = TestDate(s, DT);
    if (!ok)
        report(1, s);
    return ok;
}

bool NDateTime::TestDateMsg(const QString &s) const
{
    TDateTime dt = 0;
    return TestDateMsg(s, dt);
}

bool NDateTime::TestTimeMsg(const QString &s, TDateTime &DT) const
{
    const bool ok = TestTime(s, DT);
    if (!ok)
        report(2, s);
    return ok;
}

bool NDateTime::TestTimeMsg(const QString &s) const
{
    TDateTime dt = 0;
    return TestTimeMsg(s, dt);
}

bool NDateTime::TestDateTimeMsg(const QString &s, TDateTime &DT) const
{
    const int status = TestDateTimeStatus(s, DT);
    // report ignores status 0, so it is called without a check.
    report(status, s);
    return status == 0;
}

bool NDateTime::TestDateTimeMsg(const QString &s) const
{
    TDateTime dt = 0;
    return TestDateTimeMsg(s, dt);
}
