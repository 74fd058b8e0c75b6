#pragma once

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

namespace platform {

// A colour laid out as 0x00BBGGRR.
using Color = quint32;
// The value of a pixel that has no colour.
inline constexpr Color NoColor = 0x1FFFFFFF;

QColor toQColor(Color c);
// A fully transparent pixel reads as NoColor.
Color fromQColor(const QColor &c);

enum class BrushStyle { Solid, Clear };

// Drawing on a picture with the device calls of the window system: a current
// font, pen and brush, and shapes whose right and bottom edges lie outside.
// Every shape is filled with the brush (unless it is Clear) and outlined with
// the pen. Drawing is not antialiased, so colours stay exact.
class Canvas
{
public:
    explicit Canvas(QImage *target = nullptr);

    QImage *target() const { return image; }
    void setTarget(QImage *target) { image = target; }
    // Called after every change of the picture.
    void setOnChange(std::function<void()> onChange) { changed = std::move(onChange); }

    QFont font;
    Color fontColor = 0;
    // Kept for callers that set it; Unicode text needs no character set.
    int fontCharset = 1;
    Color penColor = 0;
    int penWidth = 1;
    Color brushColor() const { return brush; }
    // Setting a brush colour makes the brush solid again.
    void setBrushColor(Color c);
    BrushStyle brushStyle = BrushStyle::Solid;

    int width() const;
    int height() const;

    void rectangle(int x1, int y1, int x2, int y2);
    void ellipse(int x1, int y1, int x2, int y2);
    void polygon(const QList<QPoint> &points);
    void moveTo(int x, int y) { pos = QPoint(x, y); }
    // A line from the current position; the end point is not drawn.
    void lineTo(int x, int y);
    // The text's top left at (x, y); a solid brush fills the text's cell.
    void textOut(int x, int y, const QString &text);
    // The rectangle the text needs from (0, 0), tabs expanded and every line
    // break starting a line.
    QRect textRect(const QString &text) const;

    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);

private:
    bool begin(class QPainter &p) const;
    void done() const;

    QImage *image = nullptr;
    Color brush = 0xFFFFFF;
    QPoint pos;
    std::function<void()> changed;
};

// A picture in memory with its canvas.
class Bitmap : public QObject
{
    Q_OBJECT

public:
    explicit Bitmap(int width = 0, int height = 0, QObject *parent = nullptr);
    int width() const { return picture.width(); }
    int height() const { return picture.height(); }
    // New pixels are white; the picture keeps what fits.
    void setSize(int width, int height);
    Canvas *canvas() { return &paint; }
    const QImage &image() const { return picture; }

private:
    QImage picture;
    Canvas paint;
};

// A control that shows a picture. Its canvas draws on the picture, which
// takes the control's size when it is first drawn on while empty.
class Image : public QWidget
{
    Q_OBJECT

public:
    explicit Image(QWidget *parent = nullptr);
    Bitmap *picture() { return &bitmap; }
    Canvas *canvas();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Bitmap bitmap;
};

} // namespace platform
