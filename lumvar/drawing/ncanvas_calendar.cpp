/*
 * Draws one month as a coloured calendar table on a canvas, and decides which days are weekly rest
 * days. The main Calendar paints each day cell first, then the weekday band, the title band, the
 * outer frame and the inner grid lines over them. The string overload turns day.month lists into
 * day numbers with daysOfMonth before calling it. CalendarReg reads the same lists for the year
 * from the registry and hands them to the string overload. CalendarRestDay is asked once per drawn
 * day.
 */
#include "lumvar/datetime/datecodec.h"
#include "lumvar/datetime/datewords.h"
#include "lumvar/datetime/ndatetime.h"
#include "lumvar/drawing/ncanvas.h"
#include "lumvar/text/nnumber.h"
#include "lumvar/text/notice.h"
#include "platform/os/registry.h"
#include "platform/widgets/canvas.h"

#include <algorithm>
#include <cmath>

using namespace lumvar::datetime;

namespace {

// Indexes into BrushColor and FontColor. ShortRole colours the shortened-day marker and also that
// day's number.
enum Role { TitleRole = 0, WeekdayRole, OrdinaryRole, DateRole, RestRole, FestiveRole, MoveRole, ShortRole };

// One default brush per role, in Role order. It is used when BrushColor has no entry at that
// index.
constexpr TColor DefaultBrush[8] = {0xFFFFFF, 0x00FFFF, 0xFFFFFF, 0x00FF00, 0xFF66FF, 0x0000FF, 0x00FFFF, 0xFF66FF};
constexpr TColor DefaultFont = 0x000000;

// Falls back for any index the array does not reach. For example, a BrushColor of three entries
// colours the title, the weekday band and ordinary days, and leaves the other five roles at their
// defaults.
TColor roleColor(const TArrayColor &colors, int role, TColor fallback)
{
    return role < colors.size() ? colors.at(role) : fallback;
}

// The text in the box of one cell whose top left is (x, y): vertically
// centred, horizontally too when asked.
void cellText(TCanvas *canvas, int x, int y, int dx, int dy, const QString &text, bool centred)
{
    // Offsets never drop below 1. With dx = 20 and a text 12 wide, the left edge is x + 4. A text
    // wider than the cell starts at x + 1 and spills to the right.
    int tw = 0;
    int th = 0;
    NCanvas().Bounds(canvas, text, tw, th);
    const int left = centred ? x + std::max(1, (dx - tw) / 2) : x;
    canvas->textOut(left, y + std::max(1, (dy - th) / 2), text);
}

// Keeps the day (first dot field) of every field whose month (second dot field) equals Month.
// "1.1|7.1|8.3" with Month 1 gives [1, 7]. Reading stops at the first field that comes back empty,
// or after 255 fields. Duplicates are kept.
TArrayByte daysOfMonth(const QString &list, int Month)
{
    TArrayByte days;
    for (int k = 1; k <= 255; ++k) {
        const QString field = NString().CopyN(list, quint8(k), u'|');
        if (field.isEmpty())
            break;
        const qint64 month = NNumber().StrToInt(NString().CopyN(field, 2, u'.'));
        const qint64 day = NNumber().StrToInt(NString().CopyN(field, 1, u'.'));
        if (month == Month)
            days.append(quint8(day));
    }
    return days;
}

// A weekday of the rest rule that does not read as a number.
void reportWeekday(const QString &piece)
{
    // Goes through lumvar::notifyError with the bad piece quoted in the message. Drawing carries
    // on.
    lumvar::notifyError(QString(), QStringLiteral("Не могу перевести '%1' в целое число.").arg(piece), QString());
}

} // namespace

// Starts with Saturday and Sunday (indices 6 and 7) as rest days. Each entry whose start number is
// not after Date replaces the whole set, so entry order decides, not the size of N. With
// "0:6,7|45000:7", a Date of 45100 is a rest day only on Sunday.
bool NCanvas::CalendarRestDay(const QString &Rest, TDateTime Date) const
{
    const int w = NDateTime().DayOfTheWeek(Date);
    bool rest[8] = {false, false, false, false, false, false, true, true};
    QString entries = Rest;
    while (!entries.isEmpty()) {
        QString entry = NString().CopyDelete(entries, u'|');
        const qint64 from = NNumber().StrToInt(NString().CopyDelete(entry, u':'));
        // An entry that starts after Date is skipped even when it is the last one, so an earlier
        // entry stays in force.
        if (Date < double(from))
            continue;
        // Clears the set before filling it. An entry "N:" with no weekdays therefore leaves no
        // rest days at all.
        std::fill(std::begin(rest), std::end(rest), false);
        while (!entry.isEmpty()) {
            const QString piece = NString().CopyDelete(entry, u',');
            bool ok = false;
            const int day = piece.toInt(&ok);
            if (!ok) {
                reportWeekday(piece);
                continue;
            }
            // Numbers outside 1..7 are dropped without a report.
            if (day >= 1 && day <= 7)
                rest[day] = true;
        }
    }
    return w >= 1 && w <= 7 && rest[w];
}

void NCanvas::Calendar(TCanvas *Canvas, int Left, int Top, int dx, int dy, int MonthLeft, int Year, int Month,
                       int FontSize, const TArrayColor &BrushColor, const TArrayColor &FontColor, bool D31,
                       bool YearVis, TCalendarOrient Orient, TDateTime Date, const QString &Rest,
                       const TArrayByte &Festive, const TArrayByte &Shortened, const TArrayByte &AddRest,
                       const TArrayByte &AddWork, quint8 Move, quint8 Short) const
{
    // A null canvas draws nothing.
    if (!Canvas)
        return;
    // The table starts one pixel inside Left/Top, leaving room for the two-pixel frame drawn
    // later.
    const int X0 = Left + 1;
    const int Y0 = Top + 1;
    auto brushOf = [&](int role) { return roleColor(BrushColor, role, DefaultBrush[role]); };
    auto fontOf = [&](int role) { return roleColor(FontColor, role, DefaultFont); };

    Canvas->fontCharset = 0;
    // The font is never smaller than 8 points.
    Canvas->font.setPointSize(std::max(FontSize, 8));

    // The cell must hold the widest two-letter caption.
    int w = 0;
    int h = 0;
    Bounds(Canvas, QStringLiteral("СР"), w, h);
    // Cells grow to fit the caption, and are kept at least two pixels wider than tall. With a
    // caption of 18×13 and dx = 10, dy = 20, dy stays 20 and dx becomes 22.
    dx = std::max(dx, w);
    dy = std::max(dy, h + 3);
    if (dy + 2 > dx)
        dx = dy + 2;

    Canvas->penWidth = 1;
    Canvas->penColor = 0xFFFFFF;
    Canvas->setBrushColor(0xFFFFFF);
    // Whites out the full 8×8-cell area in either orientation, so anything drawn earlier at this
    // spot is erased.
    Canvas->rectangle(X0 - 1, Y0 - 1, X0 + 8 * dx + 2, Y0 + 8 * dy + 2);

    // Keeps only the day part of Date. A non-finite Date becomes NaN, which never compares equal,
    // so no cell takes the date colour.
    const double dateDay = std::isfinite(Date) ? std::trunc(Date) : std::nan("");
    // c counts week columns for Vert (column 0 holds the weekday band). r counts week rows for
    // Horz (row 0 is the title, row 1 the weekday band).
    int c = 1;
    int r = 2;
    for (int d = 1; d <= 31; ++d) {
        TDateTime day = 0;
        // The loop ends at the first day the month does not have.
        if (!encodeDate(Year, Month, d, day))
            break;
        const int wd = weekdayOfDay(qint64(day));
        // Each Monday after the first day starts a new week line.
        if (wd == 1 && d >= 2) {
            ++c;
            ++r;
        }
        // Folds the sixth week back onto the first line. A 31-day month starting on Sunday places
        // days 30 and 31 in the Monday and Tuesday cells of the first week, which are empty.
        if (D31 && c == 6) {
            c = 1;
            r = 2;
        }
        const quint8 n = quint8(d);
        // Later tests override earlier ones. Precedence runs: rest rule, AddWork, AddRest, Date,
        // Festive, Move. A festive day that is also Date shows the festive colour. Move 0 matches
        // no day.
        int role = OrdinaryRole;
        if (CalendarRestDay(Rest, day))
            role = RestRole;
        if (AddWork.contains(n))
            role = OrdinaryRole;
        if (AddRest.contains(n))
            role = RestRole;
        if (day == dateDay)
            role = DateRole;
        if (Festive.contains(n))
            role = FestiveRole;
        if (n == Move)
            role = MoveRole;

        // Pen and fill share a colour, so cells show no border of their own. The grid lines drawn
        // later separate them.
        Canvas->penColor = brushOf(role);
        Canvas->setBrushColor(brushOf(role));
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        // Horz places the weekday as the column and the week as the row. Vert places the week as
        // the column and the weekday as the row.
        if (Orient == Horz) {
            x1 = X0 + (wd - 1) * dx;
            y1 = Y0 + r * dy;
            x2 = X0 + wd * dx;
            y2 = Y0 + (r + 1) * dy;
        } else {
            x1 = X0 + c * dx;
            y1 = Y0 + wd * dy;
            x2 = X0 + (c + 1) * dx;
            y2 = Y0 + (wd + 1) * dy;
        }
        Canvas->rectangle(x1, y1, x2 + 1, y2 + 1);

        // A shortened day's number takes the ShortRole font colour even when Short draws no
        // marker. With dx = 24, the triangle has legs of 8 in the top-right corner. The dot has
        // radius 3, centred at (x2 - 4, y1 + 5).
        if (Shortened.contains(n)) {
            role = ShortRole;
            Canvas->penColor = brushOf(role);
            Canvas->setBrushColor(brushOf(role));
            if (Short == 0) {
                const int k = dx / 3;
                Canvas->polygon({QPoint(x2 - k, y1), QPoint(x2, y1), QPoint(x2, y1 + k)});
            } else if (Short == 1) {
                const int k = dx / 8;
                const int cx = x2 - k - 1;
                const int cy = y1 + k + 2;
                Canvas->ellipse(cx - k, cy - k, cx + k, cy + k);
            }
        }
        Canvas->fontColor = fontOf(role);
        // A clear brush keeps the number from painting a box over the cell fill or marker.
        Canvas->brushStyle = platform::BrushStyle::Clear;
        cellText(Canvas, x1, y1 + 1, dx, dy, QString::number(d), true);
    }

    // The table size in cells. Horz has 7 columns, and 7 rows with D31, otherwise the last week
    // row plus one. Vert has 8 rows, and 6 columns with D31, otherwise the last week column plus
    // one.
    const int C = Orient == Horz ? 7 : (D31 ? 6 : c + 1);
    const int R = Orient == Vert ? 8 : (D31 ? 7 : r + 1);

    Canvas->penColor = 0x000001;
    // The bands and outer frame use a two-pixel pen. The inner grid below goes back to one.
    Canvas->penWidth = 2;
    Canvas->setBrushColor(brushOf(WeekdayRole));
    Canvas->fontColor = fontOf(WeekdayRole);
    if (Orient == Horz)
        Canvas->rectangle(X0, Y0 + dy, X0 + C * dx + 2, Y0 + 2 * dy + 1);
    else
        Canvas->rectangle(X0, Y0 + dy, X0 + dx + 2, Y0 + R * dy + 2);
    // Captions are read from index 1, Monday first.
    for (int i = 0; i < 7; ++i) {
        const QString caption = WeekdayShortCap[i + 1].toString();
        if (Orient == Horz)
            cellText(Canvas, X0 + i * dx, Y0 + dy, dx, dy, caption, true);
        else
            cellText(Canvas, X0, Y0 + (i + 1) * dy + 1, dx, dy, caption, true);
    }

    Canvas->setBrushColor(brushOf(TitleRole));
    Canvas->fontColor = fontOf(TitleRole);
    Canvas->rectangle(X0, Y0, X0 + C * dx + 2, Y0 + dy + 1);
    // A month outside 1..12 gets an empty title. YearVis appends the year after a dash. The title
    // is placed MonthLeft pixels in and is not centred.
    QString title = Month >= 1 && Month <= 12 ? MonthNames[Month].toString() : QString();
    if (YearVis)
        title = QStringLiteral("%1 - %2 год").arg(title).arg(Year);
    cellText(Canvas, X0 + MonthLeft, Y0, dx, dy, title, false);

    // Closes the outer frame around the C×R table, ending one pixel above the start so the corner
    // has no gap.
    Canvas->moveTo(X0, Y0);
    Canvas->lineTo(X0 + C * dx + 1, Y0);
    Canvas->lineTo(X0 + C * dx + 1, Y0 + R * dy + 1);
    Canvas->lineTo(X0, Y0 + R * dy + 1);
    Canvas->lineTo(X0, Y0 - 1);

    Canvas->penWidth = 1;
    // Inner lines skip the edges that the band rectangles already draw. These are column 1 and row
    // 2 in Vert, and row 2 in Horz.
    const int firstColumn = Orient == Horz ? 1 : 2;
    const int lastColumn = Orient == Horz ? 6 : C - 1;
    for (int i = firstColumn; i <= lastColumn; ++i) {
        Canvas->moveTo(X0 + i * dx, Y0 + dy);
        Canvas->lineTo(X0 + i * dx, Y0 + R * dy);
    }
    const int firstRow = Orient == Horz ? 3 : 2;
    const int lastRow = Orient == Horz ? R - 1 : 7;
    for (int j = firstRow; j <= lastRow; ++j) {
        Canvas->moveTo(X0, Y0 + j * dy);
        Canvas->lineTo(X0 + C * dx, Y0 + j * dy);
    }
}

void NCanvas::Calendar(TCanvas *Canvas, int Left, int Top, int dx, int dy, int MonthLeft, int Year, int Month,
                       int FontSize, const TArrayColor &BrushColor, const TArrayColor &FontColor, bool D31,
                       bool YearVis, TCalendarOrient Orient, TDateTime Date, const QString &Rest,
                       const QString &Festive, const QString &Shortened, const QString &AddRest, const QString &AddWork,
                       quint8 Move, quint8 Short) const
{
    // Rest is passed through as text. The other four lists are reduced to the day numbers of
    // Month.
    Calendar(Canvas, Left, Top, dx, dy, MonthLeft, Year, Month, FontSize, BrushColor, FontColor, D31, YearVis, Orient,
             Date, Rest, daysOfMonth(Festive, Month), daysOfMonth(Shortened, Month), daysOfMonth(AddRest, Month),
             daysOfMonth(AddWork, Month), Move, Short);
}

void NCanvas::CalendarReg(TCanvas *Canvas, int Left, int Top, int dx, int dy, int MonthLeft, int Year, int Month,
                          int FontSize, const TArrayColor &BrushColor, const TArrayColor &FontColor, bool D31,
                          bool YearVis, TCalendarOrient Orient, TDateTime Date, const QString &FestiveReserve,
                          quint8 Move, quint8 Short) const
{
    // A value that cannot be read becomes empty. An empty Rest falls back to the Saturday/Sunday
    // default, and an empty Festive is replaced by FestiveReserve.
    const QString key = QStringLiteral("Software\\Calendar\\") + QString::number(Year);
    const QString rest = platform::registry::readString(key, QStringLiteral("Rest")).value_or(QString());
    QString festive = platform::registry::readString(key, QStringLiteral("Festive")).value_or(QString());
    if (festive.isEmpty())
        festive = FestiveReserve;
    const QString shortened = platform::registry::readString(key, QStringLiteral("Shortened")).value_or(QString());
    const QString addRest = platform::registry::readString(key, QStringLiteral("AddRest")).value_or(QString());
    const QString addWork = platform::registry::readString(key, QStringLiteral("AddWork")).value_or(QString());
    Calendar(Canvas, Left, Top, dx, dy, MonthLeft, Year, Month, FontSize, BrushColor, FontColor, D31, YearVis, Orient,
             Date, rest, festive, shortened, addRest, addWork, Move, Short);
}
