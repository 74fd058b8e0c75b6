/*
 * Tests NCanvas's month-calendar drawing and its rest-day rule check with Qt Test. Each drawing
 * test paints a calendar onto a grey bitmap using fixed cell geometry. It then finds a day's cell
 * through the same geometry (placeOf, then cellRect) and reads that cell's main colour with fillOf
 * or looks for a colour with boxHolds. Table size comes from scanning for frame pixels
 * (frameRight, tableCells). Drawing holds defaults so each test sets only the arguments it checks.
 * The registry tests write one year's values first and then call CalendarReg for that year.
 */
#include "lumvar/drawing/ncanvas.h"
#include "notices.h"
#include "platform/os/registry.h"
#include "platform/widgets/canvas.h"
#include "tempconfighome.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QTest>

namespace {

constexpr int Left = 10;
constexpr int Top = 10;
// The cell grid starts one pixel inside the point handed to Calendar, so (Left, Top) = (10, 10)
// puts the first cell at (11, 11); minimumCell checks the same offset for a table drawn at (0, 0).
constexpr int X0 = Left + 1;
constexpr int Y0 = Top + 1;
constexpr int DX = 40;
constexpr int DY = 24;
// Colour that frameRight and tableCells look for; draw clears to 0x808080 first, so the background
// never matches it.
constexpr TColor Frame = 0x000001;

TDateTime at(int y, int m, int d)
{
    // Serial days since 30 December 1899, so at(2024, 1, 1) is 45292, the change date used in
    // restDay_data, and at(1899, 12, 27) is -3; adding a fraction gives a time of day.
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// Where a day lands: its weekday (1 = Monday) and its week line (0 = first).
struct Place
{
    int weekday;
    int week;
};

Place placeOf(int year, int month, int day, bool d31)
{
    const QDate first(year, month, 1);
    // Counts days from the Monday on or before the 1st: 1 March 2024 is a Friday (5), so day 9
    // gives (8 + 4) / 7 = 1, the second line.
    const int week = (day - 1 + first.dayOfWeek() - 1) / 7;
    return {QDate(year, month, day).dayOfWeek(), d31 && week == 5 ? 0 : week};
}

QRect cellRect(TCalendarOrient orient, Place p)
{
    // Horizontal: weekdays are columns and week lines start at row 2, under the title and caption
    // rows; 9 March 2024 (Saturday, week 1) is at (211, 83).
    if (orient == Horz)
        return QRect(X0 + (p.weekday - 1) * DX, Y0 + (p.week + 2) * DY, DX, DY);
    // Vertical: week lines start at column 1, after the caption column, and weekdays are rows 1 to
    // 7, under the title row.
    return QRect(X0 + (p.week + 1) * DX, Y0 + p.weekday * DY, DX, DY);
}

// The colour most of a box's inside shows: the fill, not its text or lines.
TColor fillOf(const QImage &img, const QRect &box)
{
    QHash<QRgb, int> counts;
    // Skips 3 pixels on each side so grid lines and edge pixels of neighbouring cells are not
    // counted.
    for (int x = box.left() + 3; x <= box.right() - 3; ++x)
        for (int y = box.top() + 3; y <= box.bottom() - 3; ++y)
            ++counts[img.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    // Only a strictly larger count replaces the best, so a colour needs more pixels than every one
    // seen before it.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return platform::fromQColor(QColor::fromRgba(best));
}

bool boxHolds(const QImage &img, const QRect &box, TColor color)
{
    // Unlike fillOf, this checks the whole box including its edges, and one matching pixel is
    // enough.
    for (int x = box.left(); x <= box.right(); ++x)
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (platform::fromQColor(img.pixelColor(x, y)) == color)
                return true;
    return false;
}

// The rightmost frame pixel on line y, 0 when there is none.
int frameRight(const QImage &img, int y)
{
    // Scans from right to left, so the outer frame is found before inner grid lines; column 0 is
    // never checked.
    for (int x = img.width() - 1; x > 0; --x)
        if (platform::fromQColor(img.pixelColor(x, y)) == Frame)
            return x;
    return 0;
}

// The table's size in cells, read off the outer frame.
QSize tableCells(const QImage &img)
{
    // Scans the middle of the title row, which spans the full width in both orientations.
    const int right = frameRight(img, Y0 + DY / 2);
    int bottom = 0;
    // Scans upward in the middle of the first column and stops at the first match, which is the
    // lowest frame line.
    for (int y = img.height() - 1; y >= 0 && bottom == 0; --y)
        if (platform::fromQColor(img.pixelColor(X0 + DX / 2, y)) == Frame)
            bottom = y;
    // Rounding allows for the line's own pixel: a right edge near 11 + 7 × 40 = 291 gives 280 / 40
    // = 7 columns.
    return QSize(qRound(double(right - X0) / DX), qRound(double(bottom - Y0) / DY));
}

// Calendar's arguments with test defaults: no colour arrays (so Calendar's defaults apply),
// non-compact, horizontal, no date, empty rest rule and empty day lists.
struct Drawing
{
    TArrayColor brush;
    TArrayColor font;
    bool d31 = false;
    TCalendarOrient orient = Horz;
    TDateTime date = 0;
    QString rest;
    TArrayByte festive, shortened, addRest, addWork;
    quint8 move = 0;
    quint8 shortShape = 0;
};

QImage draw(int year, int month, const Drawing &d)
{
    const NCanvas C;
    // 420 × 320 holds eight 40-pixel columns and eight 24-pixel rows from (11, 11).
    platform::Bitmap bmp(420, 320);
    C.Clear(&bmp, 0x808080);
    C.Calendar(bmp.canvas(), Left, Top, DX, DY, 4, year, month, 8, d.brush, d.font, d.d31, true, d.orient, d.date,
               d.rest, d.festive, d.shortened, d.addRest, d.addWork, d.move, d.shortShape);
    return bmp.image();
}

} // namespace

// Every test shares one NCanvas, and the registry values it reads are set up in each test before
// drawing.
class tst_Calendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void restDay_data();
    void restDay();
    void restDayBadWeekday();
    void roles_data();
    void roles();
    void defaultsBeyondTheArray();
    void tableSize_data();
    void tableSize();
    void compactFoldsSixthWeek();
    void invalidMonthDrawsFrameOnly();
    void minimumCell();
    void shortenedMarker_data();
    void shortenedMarker();
    void dayListTexts();
    void registryRules();
    void renderMarch2024();

private:
    NCanvas C;
    // CalendarReg reads the year's rules from the registry.
    TempConfigHome config;
};

void tst_Calendar::initTestCase()
{
    // The cells asked for must hold the captions, or the geometry above is off.
    platform::Bitmap probe(10, 10);
    probe.canvas()->font.setPointSize(8);
    int w = 0, h = 0;
    C.Bounds(probe.canvas(), QStringLiteral("СР"), w, h);
    // The h + 3 margin is the same one Calendar uses for its minimum row height; minimumCell
    // checks this.
    QVERIFY(w <= DX && h + 3 <= DY);
}

void tst_Calendar::restDay_data()
{
    // A rule is "N:weekdays" pieces joined by "|". The latest piece whose serial N is on or before
    // the date applies. Weekdays run 1 = Monday to 7, and an empty rule means Saturday and Sunday.
    QTest::addColumn<QString>("rule");
    QTest::addColumn<double>("date");
    QTest::addColumn<bool>("rest");
    QTest::newRow("empty: Saturday") << QString() << at(2024, 3, 9) << true;
    QTest::newRow("empty: Sunday") << QString() << at(2024, 3, 10) << true;
    QTest::newRow("empty: Friday") << QString() << at(2024, 3, 8) << false;
    QTest::newRow("0: Sunday works") << QStringLiteral("0:") << at(2024, 3, 10) << false;
    // The 9 is outside 1 to 7 and marks nothing, yet it reports no notice, unlike the letter in
    // restDayBadWeekday.
    QTest::newRow("0:1,9 Monday") << QStringLiteral("0:1,9") << at(2024, 3, 11) << true;
    QTest::newRow("0:1,9 Sunday") << QStringLiteral("0:1,9") << at(2024, 3, 10) << false;
    QTest::newRow("before the change") << QStringLiteral("0:6,7|45292:7") << at(2023, 12, 30) << true;
    QTest::newRow("after the change, Saturday") << QStringLiteral("0:6,7|45292:7") << at(2024, 1, 6) << false;
    QTest::newRow("after the change, Sunday") << QStringLiteral("0:6,7|45292:7") << at(2024, 1, 7) << true;
    // No piece has started, so the date is judged as under the empty rule and Saturday rests; the
    // 1899 row below is the same case, and a Wednesday does not rest.
    QTest::newRow("future entry not yet") << QStringLiteral("99999:1") << at(2024, 3, 9) << true;
    // The N part is read as 0, so the piece applies from the start and Wednesday 6 March rests.
    QTest::newRow("N without digits reads 0") << QStringLiteral("abc:3") << at(2024, 3, 6) << true;
    QTest::newRow("before 1899 an N of 0 is not reached") << QStringLiteral("0:3") << at(1899, 12, 27) << false;
}

void tst_Calendar::restDay()
{
    QFETCH(QString, rule);
    QFETCH(double, date);
    QFETCH(bool, rest);
    Notices notices;
    QCOMPARE(C.CalendarRestDay(rule, date), rest);
    // Valid rules, including the fallbacks above, must report nothing.
    QVERIFY(notices.isEmpty());
}

void tst_Calendar::restDayBadWeekday()
{
    // The bad piece is reported once and skipped; the others still count.
    Notices notices;
    // 11 March 2024 is a Monday, covered by the 1 before the bad piece.
    QVERIFY(C.CalendarRestDay(QStringLiteral("0:1,x,7"), at(2024, 3, 11)));
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.all.at(0).kind == lumvar::NoticeKind::Error);
    QVERIFY2(notices.all.at(0).text.contains(QLatin1String("'x'")), qPrintable(notices.all.at(0).text));
    QVERIFY(C.CalendarRestDay(QStringLiteral("0:1,x,7"), at(2024, 3, 10)));
    QVERIFY(!C.CalendarRestDay(QStringLiteral("0:1,x,7"), at(2024, 3, 12)));
}

void tst_Calendar::roles_data()
{
    QTest::addColumn<int>("orient");
    QTest::newRow("horizontal") << int(Horz);
    QTest::newRow("vertical") << int(Vert);
}

void tst_Calendar::roles()
{
    QFETCH(int, orient);
    Drawing d;
    d.orient = TCalendarOrient(orient);
    // Brush slots by role: title, captions, ordinary day, the date, rest day, festive, the day
    // under the pointer, then the shortened marker (see shortenedMarker).
    d.brush = {0x101010, 0x202020, 0x303030, 0x404040, 0x505050, 0x606060, 0x707070, 0x808081};
    d.date = at(2024, 3, 10) + 0.75; // a Sunday: the date wins over rest
    d.festive = {8, 23};
    d.addWork = {9, 23}; // 23 is festive too: festive wins
    d.addRest = {11};
    d.move = 8; // festive, but the pointer wins
    const QImage img = draw(2024, 3, d);
    const struct
    {
        int day;
        TColor fill;
    } expected[] = {
        {12, 0x303030}, // ordinary Tuesday
        {16, 0x505050}, // Saturday by the rule
        {9, 0x303030},  // Saturday made a working day
        {11, 0x505050}, // Monday made a rest day
        {10, 0x404040}, // the date
        {23, 0x606060}, // festive and working
        {8, 0x707070},  // under the pointer
    };
    for (const auto &e : expected) {
        const QRect box = cellRect(d.orient, placeOf(2024, 3, e.day, false));
        QCOMPARE(fillOf(img, box), e.fill);
    }
    // Bands: the title over its whole width, the captions' band.
    QCOMPARE(fillOf(img, QRect(X0 + 5 * DX, Y0, DX, DY)), TColor(0x101010));
    // Row 1, column 0 is a caption cell in both layouts: the Monday caption in the horizontal
    // layout and the caption column's first weekday in the vertical one.
    QCOMPARE(fillOf(img, QRect(X0, Y0 + DY + 1, DX, DY)), TColor(0x202020));
}

void tst_Calendar::defaultsBeyondTheArray()
{
    Drawing d;
    // Only the title slot is given; every later role must fall back to its default colour.
    d.brush = {0x00AA00};
    d.festive = {8};
    d.date = at(2024, 3, 5);
    const QImage img = draw(2024, 3, d);
    QCOMPARE(fillOf(img, QRect(X0 + 5 * DX, Y0, DX, DY)), TColor(0x00AA00));
    // Defaults seen here: captions 0x00FFFF, ordinary white, date 0x00FF00, rest 0xFF66FF, festive
    // 0x0000FF.
    QCOMPARE(fillOf(img, QRect(X0, Y0 + DY + 1, DX, DY)), TColor(0x00FFFF));
    QCOMPARE(fillOf(img, cellRect(Horz, placeOf(2024, 3, 4, false))), TColor(0xFFFFFF));
    QCOMPARE(fillOf(img, cellRect(Horz, placeOf(2024, 3, 5, false))), TColor(0x00FF00));
    QCOMPARE(fillOf(img, cellRect(Horz, placeOf(2024, 3, 9, false))), TColor(0xFF66FF));
    QCOMPARE(fillOf(img, cellRect(Horz, placeOf(2024, 3, 8, false))), TColor(0x0000FF));
    // Black numbers by default.
    QVERIFY(boxHolds(img, cellRect(Horz, placeOf(2024, 3, 4, false)), 0x000000));
}

void tst_Calendar::tableSize_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("d31");
    QTest::addColumn<int>("orient");
    QTest::addColumn<QSize>("cells"); // columns, rows
    // December 2024: 31 days from a Sunday, six week lines.
    QTest::newRow("Sunday start, horizontal") << 2024 << 12 << false << int(Horz) << QSize(7, 8);
    // The compact layout always draws five week lines, so December loses one row here while
    // February 2021 below gains one.
    QTest::newRow("Sunday start, horizontal, compact") << 2024 << 12 << true << int(Horz) << QSize(7, 7);
    QTest::newRow("Sunday start, vertical") << 2024 << 12 << false << int(Vert) << QSize(7, 8);
    // Vertical: the caption column plus six week columns is 7 wide, and the compact layout drops
    // to 6.
    QTest::newRow("Sunday start, vertical, compact") << 2024 << 12 << true << int(Vert) << QSize(6, 8);
    // February 2021: 28 days from a Monday, four week lines.
    QTest::newRow("February from Monday, horizontal") << 2021 << 2 << false << int(Horz) << QSize(7, 6);
    QTest::newRow("February from Monday, vertical") << 2021 << 2 << false << int(Vert) << QSize(5, 8);
    // Four week lines padded to five: 2 + 5 = 7 rows.
    QTest::newRow("February from Monday, compact") << 2021 << 2 << true << int(Horz) << QSize(7, 7);
}

void tst_Calendar::tableSize()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(bool, d31);
    QFETCH(int, orient);
    QFETCH(QSize, cells);
    Drawing d;
    d.d31 = d31;
    d.orient = TCalendarOrient(orient);
    QCOMPARE(tableCells(draw(year, month, d)), cells);
}

void tst_Calendar::compactFoldsSixthWeek()
{
    Drawing d;
    d.d31 = true;
    d.festive = {30};
    d.addRest = {31};
    const QImage img = draw(2024, 12, d);
    // 30 and 31 December sit in the first week line under Monday and Tuesday.
    QCOMPARE(fillOf(img, cellRect(Horz, Place{1, 0})), TColor(0x0000FF));
    QCOMPARE(fillOf(img, cellRect(Horz, Place{2, 0})), TColor(0xFF66FF));
    // The rest of that line before the 1st stays blank white.
    QCOMPARE(fillOf(img, cellRect(Horz, Place{3, 0})), TColor(0xFFFFFF));
    // The inset leaves out the grid lines, so any black found would be a day number.
    QVERIFY(!boxHolds(img, cellRect(Horz, Place{3, 0}).adjusted(3, 3, -3, -3), 0x000000));
}

void tst_Calendar::invalidMonthDrawsFrameOnly()
{
    Drawing d;
    d.festive = {1, 2, 3, 4, 5, 6, 7};
    const QImage img = draw(2024, 13, d);
    // Month 13 still gets the title row, the caption row and one empty week line, with no festive
    // fills in it.
    QCOMPARE(tableCells(img), QSize(7, 3));
    for (int wd = 1; wd <= 7; ++wd)
        QVERIFY(!boxHolds(img, cellRect(Horz, Place{wd, 0}), 0x0000FF));
}

void tst_Calendar::minimumCell()
{
    platform::Bitmap bmp(300, 300);
    C.Clear(&bmp, 0x808080);
    // Zero sizes at (0, 0) make Calendar choose the smallest cell that fits the captions.
    C.Calendar(bmp.canvas(), 0, 0, 0, 0, 0, 2021, 2, 8, {}, {}, false, false, Horz, 0, QString(), TArrayByte{},
               TArrayByte{}, TArrayByte{}, TArrayByte{}, 0, 0);
    int w = 0, h = 0;
    C.Bounds(bmp.canvas(), QStringLiteral("СР"), w, h);
    const int dy = h + 3;
    // For example, if w = 20 and h = 13, then dy = 16, dx = max(20, 18) = 20, and the frame is
    // expected near 1 + 140 + 1 = 142.
    const int dx = std::max(w, dy + 2);
    // The right frame line sits at X0 + 7 dx + 1 of a table at (1, 1).
    const int right = frameRight(bmp.image(), 1 + dy / 2);
    // One pixel of slack allows for the frame line's width.
    QVERIFY2(std::abs(right - (1 + 7 * dx + 1)) <= 1, qPrintable(QStringLiteral("%1 vs dx %2").arg(right).arg(dx)));
}

void tst_Calendar::shortenedMarker_data()
{
    QTest::addColumn<int>("shape");
    QTest::newRow("triangle") << 0;
    QTest::newRow("dot") << 1;
    QTest::newRow("none") << 2;
}

void tst_Calendar::shortenedMarker()
{
    QFETCH(int, shape);
    Drawing d;
    // Default-like fills for every role, with a distinct marker colour in slot 7; font slot 7 is
    // the shortened day's number colour.
    d.brush = {0xFFFFFF, 0x00FFFF, 0xFFFFFF, 0x00FF00, 0xFF66FF, 0x0000FF, 0x00FFFF, 0x00C000};
    d.font = {0, 0, 0, 0, 0, 0, 0, 0x0000C0};
    d.shortened = {7, 9}; // an ordinary Thursday and a Saturday
    d.shortShape = quint8(shape);
    const QImage img = draw(2024, 3, d);
    for (int day : {7, 9}) {
        const QRect box = cellRect(Horz, placeOf(2024, 3, day, false));
        const TColor fill = day == 7 ? 0xFFFFFF : 0xFF66FF;
        // The right edge just past the cell, since QRect::right() is left + DX - 1.
        const int x2 = box.left() + DX;
        const int y1 = box.top();
        // A point near the top-right corner, inside the triangle but away from the dot.
        const TColor corner = platform::fromQColor(img.pixelColor(x2 - 3, y1 + 2));
        if (shape == 0)
            QCOMPARE(corner, TColor(0x00C000));
        else
            QCOMPARE(corner, fill);
        if (shape == 1) {
            // With DX = 40, k = 5, so the dot is checked 6 pixels in from the right and 7 down.
            const int k = DX / 8;
            QCOMPARE(platform::fromQColor(img.pixelColor(x2 - k - 1, y1 + k + 2)), TColor(0x00C000));
        }
        // The other corners keep the day's own fill, and so does most of the cell.
        QCOMPARE(platform::fromQColor(img.pixelColor(box.left() + 3, y1 + 2)), fill);
        QCOMPARE(platform::fromQColor(img.pixelColor(x2 - 3, box.bottom() - 3)), fill);
        QCOMPARE(fillOf(img, box), fill);
        // The number takes the marker's text colour whatever the shape.
        QVERIFY(boxHolds(img, box, 0x0000C0));
    }
    // 6 March is not shortened, so the shortened text colour must not appear in its cell.
    QVERIFY(!boxHolds(img, cellRect(Horz, placeOf(2024, 3, 6, false)), 0x0000C0));
}

void tst_Calendar::dayListTexts()
{
    platform::Bitmap bmp(420, 320);
    // Day lists given as "day.month" text joined by "|"; a year part is accepted, entries for
    // other months are ignored, and nothing after an empty field is applied.
    C.Calendar(bmp.canvas(), Left, Top, DX, DY, 4, 2024, 1, 8, {}, {}, false, true, Horz, 0, QString(),
               QStringLiteral("1.1||3.1"), QStringLiteral("2.1.2024"), QStringLiteral("5.2|4.1"), QStringLiteral("6.1"),
               0, 0);
    const QImage img = bmp.image();
    auto fill = [&](int day) { return fillOf(img, cellRect(Horz, placeOf(2024, 1, day, false))); };
    QCOMPARE(fill(1), TColor(0x0000FF));
    QCOMPARE(fill(3), TColor(0xFFFFFF)); // after the empty field
    QCOMPARE(fill(4), TColor(0xFF66FF)); // extra rest day of January
    QCOMPARE(fill(5), TColor(0xFFFFFF)); // 5 February is not January's
    QCOMPARE(fill(6), TColor(0xFFFFFF)); // Saturday made a working day
    const QRect second = cellRect(Horz, placeOf(2024, 1, 2, false));
    // Without brushes, the shortened triangle on 2 January shows the default marker colour
    // 0xFF66FF.
    QCOMPARE(platform::fromQColor(img.pixelColor(second.left() + DX - 3, second.top() + 2)), TColor(0xFF66FF));
}

void tst_Calendar::registryRules()
{
    // One key per year holds that year's rest rule and day lists.
    const QString key = QStringLiteral("Software\\Calendar\\2030");
    QVERIFY(platform::registry::writeString(key, QStringLiteral("Rest"), QStringLiteral("0:7")));
    QVERIFY(platform::registry::writeString(key, QStringLiteral("Festive"), QStringLiteral("8.3")));
    QVERIFY(platform::registry::writeString(key, QStringLiteral("Shortened"), QStringLiteral("7.3")));
    QVERIFY(platform::registry::writeString(key, QStringLiteral("AddRest"), QStringLiteral("11.3")));
    QVERIFY(platform::registry::writeString(key, QStringLiteral("AddWork"), QStringLiteral("17.3")));
    auto drawReg = [this](int year, const QString &reserve) {
        platform::Bitmap bmp(420, 320);
        // The reserve string is a festive list that CalendarReg uses only when the year has no
        // values of its own.
        C.CalendarReg(bmp.canvas(), Left, Top, DX, DY, 4, year, 3, 8, {}, {}, false, true, Horz, 0, reserve, 0, 0);
        return bmp.image();
    };
    const QImage img = drawReg(2030, QStringLiteral("1.3"));
    auto fill = [&](int day) { return fillOf(img, cellRect(Horz, placeOf(2030, 3, day, false))); };
    QCOMPARE(fill(8), TColor(0x0000FF));
    QCOMPARE(fill(1), TColor(0xFFFFFF)); // the reserve is not used
    QCOMPARE(fill(9), TColor(0xFFFFFF)); // Saturday works under "0:7"
    QCOMPARE(fill(10), TColor(0xFF66FF));
    QCOMPARE(fill(11), TColor(0xFF66FF));
    QCOMPARE(fill(17), TColor(0xFFFFFF)); // Sunday made a working day
    const QRect seventh = cellRect(Horz, placeOf(2030, 3, 7, false));
    QCOMPARE(platform::fromQColor(img.pixelColor(seventh.left() + DX - 3, seventh.top() + 2)), TColor(0xFF66FF));

    // A year without values: the reserve festive list and the default rule.
    const QImage other = drawReg(2031, QStringLiteral("3.3"));
    QCOMPARE(fillOf(other, cellRect(Horz, placeOf(2031, 3, 3, false))), TColor(0x0000FF));
    // 8 March 2031 is a Saturday, resting under the default rule.
    QCOMPARE(fillOf(other, cellRect(Horz, placeOf(2031, 3, 8, false))), TColor(0xFF66FF));
}

void tst_Calendar::renderMarch2024()
{
    const QString key = QStringLiteral("Software\\Calendar\\2024");
    QVERIFY(platform::registry::writeString(key, QStringLiteral("Rest"), QString()));
    QVERIFY(platform::registry::writeString(
        key, QStringLiteral("Festive"), QStringLiteral("1.1|2.1|3.1|4.1|5.1|6.1|7.1|8.1|23.2|8.3|1.5|9.5|12.6|4.11")));
    QVERIFY(platform::registry::writeString(key, QStringLiteral("Shortened"),
                                            QStringLiteral("22.2|7.3|27.4|8.5|11.6|2.11")));
    QVERIFY(
        platform::registry::writeString(key, QStringLiteral("AddRest"), QStringLiteral("29.4|30.4|10.5|30.12|31.12")));
    QVERIFY(platform::registry::writeString(key, QStringLiteral("AddWork"), QStringLiteral("27.4|2.11|28.12")));
    platform::Bitmap bmp(300, 240);
    C.Clear(&bmp, 0xFFFFFF);
    // The date 5 March gets its highlight, and a pointer value of 20 marks that day too.
    C.CalendarReg(bmp.canvas(), 0, 0, 36, 26, 6, 2024, 3, 10, {}, {}, false, true, Horz, at(2024, 3, 5), QString(), 20,
                  0);
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/calendar-march-2024.png");
    // Only the save is checked; the PNG next to the test binary is for looking at by eye.
    QVERIFY(bmp.image().save(file));
    qInfo("calendar page: %s", qPrintable(file));
}

QTEST_MAIN(tst_Calendar)
#include "tst_calendar.moc"
