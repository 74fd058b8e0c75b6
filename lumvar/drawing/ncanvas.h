#pragma once

#include "lumvar/datetime/tdatetime.h"
#include "lumvar/text/nstring.h"

#include <QFlags>
#include <QList>
#include <QString>

class QObject;
class QPushButton;
namespace platform {
class Bitmap;
class Canvas;
} // namespace platform

using TCanvas = platform::Canvas;
using TBitmap = platform::Bitmap;
using TFontName = QString;
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// Day numbers of a month; colours by role; a grid of colours as [x][y].
using TArrayByte = QList<quint8>;
using TArrayColor = QList<TColor>;
using TArrayColor2 = QList<QList<TColor>>;

// Horz: weekdays in columns, weeks in rows. Vert: weekdays in rows.
enum TCalendarOrient { Horz = 0, Vert = 1 };

// Button kinds with their stock glyphs.
enum TBitBtnKind {
    bkCustom = 0,
    bkOK = 1,
    bkCancel = 2,
    bkHelp = 3,
    bkYes = 4,
    bkNo = 5,
    bkClose = 6,
    bkAbort = 7,
    bkRetry = 8,
    bkIgnore = 9,
    bkAll = 10,
};

// Drawing on canvases, calendars and button glyphs, reached as Lumvar->C.
class NCanvas
{
public:
    // The glyph pair (normal, disabled) comes from the program's resources
    // ":/glyphs/<NAME>.bmp"; a missing resource leaves the glyph as it was.
    void BitBtnGlyph(QPushButton *&BitBtn, TBitBtnKind Kind) const;

    // --- Canvas helpers ----------------------------------------------------
    // The pixel size of Text (each line break starts a line) in the canvas's
    // current font.
    void Bounds(TCanvas *Canvas, const QString &Text, int &Width, int &Height) const;
    // The same with the given font on the screen; an empty name is the
    // program's default face.
    void Bounds(const QString &Text, int &Width, int &Height, int FontSize, TFontStyles FontStyle,
                const TFontName &FontName) const;
    int BoundsWidth(TCanvas *Canvas, const QString &Text) const;
    int BoundsHeight(TCanvas *Canvas, const QString &Text) const;
    int BoundsWidth(const QString &Text, int FontSize, TFontStyles FontStyle, const TFontName &FontName) const;
    int BoundsHeight(const QString &Text, int FontSize, TFontStyles FontStyle, const TFontName &FontName) const;
    // Sender: a bitmap, an image control, or any other widget (a form, a
    // label), whose background then takes the colour. Anything else is left.
    void Clear(QObject *Sender, TColor Color) const;
    // Every pixel of Color loses its colour. A widget without a picture loses
    // its background when that background is Color.
    void Transparent(QObject *Sender, TColor Color) const;
    // The picture, or the grid of colours, enlarged Delta times in a modal window.
    void BitmapRis(const TBitmap *Bitmap, quint8 Delta) const;
    void BitmapRis(const TArrayColor2 &Color, quint8 Delta) const;

    // --- Calendar ----------------------------------------------------------
    // One month as a table of day cells below a title band and a band of
    // weekday captions, Monday first. Colour roles by index, an index past
    // the end taking the default: 0 title, 1 weekday band, 2 ordinary day, 3
    // the day of Date, 4 rest day, 5 festive day, 6 the day numbered Move, 7
    // the shortened-day marker. D31 folds a sixth week into the first week
    // line. Short: 0 triangle, 1 dot, other values no marker. Leaves the
    // canvas's font, pen and brush as the drawing set them.
    void Calendar(TCanvas *Canvas, int Left, int Top, int dx, int dy, int MonthLeft, int Year, int Month, int FontSize,
                  const TArrayColor &BrushColor, const TArrayColor &FontColor, bool D31, bool YearVis,
                  TCalendarOrient Orient, TDateTime Date, const QString &Rest, const TArrayByte &Festive,
                  const TArrayByte &Shortened, const TArrayByte &AddRest, const TArrayByte &AddWork, quint8 Move,
                  quint8 Short) const;
    // The day lists as texts of day.month fields separated by "|"
    // ("1.1|7.1|8.3"); the fields of other months are left out.
    void Calendar(TCanvas *Canvas, int Left, int Top, int dx, int dy, int MonthLeft, int Year, int Month, int FontSize,
                  const TArrayColor &BrushColor, const TArrayColor &FontColor, bool D31, bool YearVis,
                  TCalendarOrient Orient, TDateTime Date, const QString &Rest, const QString &Festive,
                  const QString &Shortened, const QString &AddRest, const QString &AddWork, quint8 Move,
                  quint8 Short) const;
    // The rules of Year from the registry key "Calendar\<Year>"; FestiveReserve
    // stands in for a missing or empty "Festive".
    void CalendarReg(TCanvas *Canvas, int Left, int Top, int dx, int dy, int MonthLeft, int Year, int Month,
                     int FontSize, const TArrayColor &BrushColor, const TArrayColor &FontColor, bool D31, bool YearVis,
                     TCalendarOrient Orient, TDateTime Date, const QString &FestiveReserve, quint8 Move,
                     quint8 Short) const;
    // Rest: entries "N:w,w,..." separated by "|", each naming the rest
    // weekdays (1 = Monday) from day number N on; later entries win. Empty:
    // Saturday and Sunday. A weekday that is not a number is reported and
    // skipped.
    bool CalendarRestDay(const QString &Rest, TDateTime Date) const;
};
