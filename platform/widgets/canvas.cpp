/*
 * Draws on a QImage in the manner of window-system device calls, with colours packed as
 * 0x00BBGGRR. Each Canvas drawing call opens its own QPainter on the target image, loads it with
 * the current pen, brush and font, draws, ends it, and then reports the change through the
 * callback. Bitmap owns a QImage together with a Canvas that points at it. The Image widget
 * repaints whenever that canvas reports a change, and it gives the picture the widget's size on
 * the first canvas request while the picture is empty.
 */
#include "platform/widgets/canvas.h"

#include "platform/widgets/application.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace platform {

QColor toQColor(Color c)
{
    // Red is the low byte, so 0x0000FF reads as red and 0xFF0000 as blue; the top byte is ignored.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

Color fromQColor(const QColor &c)
{
    // Only a fully transparent pixel reads as NoColor; partial alpha is dropped and the colour is
    // kept.
    if (c.alpha() == 0)
        return NoColor;
    return Color(c.red()) | (Color(c.green()) << 8) | (Color(c.blue()) << 16);
}

namespace {

// One text line per line break, whatever its kind.
QString unifyLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

Canvas::Canvas(QImage *target)
    : font(designFont(QStringLiteral("MS Sans Serif"), 8))
    , image(target)
{
}

void Canvas::setBrushColor(Color c)
{
    brush = c;
    brushStyle = BrushStyle::Solid;
}

int Canvas::width() const
{
    return image ? image->width() : 0;
}

int Canvas::height() const
{
    return image ? image->height() : 0;
}

// Pen, brush and font are read afresh on each call, so a change to those fields takes effect on
// the next shape. A false result means the painter was never begun, and the caller must neither
// end it nor report a change.
bool Canvas::begin(QPainter &p) const
{
    if (!image || image->isNull())
        return false;
    if (!p.begin(image))
        return false;
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(toQColor(penColor));
    // A pen width below 1 is drawn as 1.
    pen.setWidth(penWidth < 1 ? 1 : penWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(brushStyle == BrushStyle::Solid ? QBrush(toQColor(brush)) : QBrush(Qt::NoBrush));
    QFont f = font;
    // Glyphs are drawn without antialiasing too, so text pixels stay exactly in the font colour.
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoAntialias));
    p.setFont(f);
    return true;
}

void Canvas::done() const
{
    // With no callback set, a change goes unreported.
    if (changed)
        changed();
}

void Canvas::rectangle(int x1, int y1, int x2, int y2)
{
    QPainter p;
    if (!begin(p))
        return;
    // The right and bottom edges are exclusive. For example, (0,0,10,5) becomes QRect(0,0,9,4),
    // and its 1-pixel outline covers x 0..9 and y 0..4. A shape under 1 pixel wide or tall draws
    // nothing but is still reported as a change.
    if (x2 - x1 >= 1 && y2 - y1 >= 1)
        p.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    p.end();
    done();
}

void Canvas::ellipse(int x1, int y1, int x2, int y2)
{
    QPainter p;
    if (!begin(p))
        return;
    if (x2 - x1 >= 1 && y2 - y1 >= 1)
        p.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    p.end();
    done();
}

void Canvas::polygon(const QList<QPoint> &points)
{
    QPainter p;
    if (!begin(p))
        return;
    // The outline is closed back to the first point and filled with the brush.
    p.drawPolygon(points.constData(), int(points.size()));
    p.end();
    done();
}

void Canvas::lineTo(int x, int y)
{
    QPainter p;
    const QPoint from = pos;
    // The position moves to the end point even when there is no image to draw on.
    pos = QPoint(x, y);
    if (!begin(p))
        return;
    const QPoint to(x, y);
    if (from != to) {
        // Stop one pixel short, as the system's line does.
        const QPoint d = to - from;
        const int n = std::max(std::abs(d.x()), std::abs(d.y()));
        // The last pixel drawn is one step back along the line. For example, from (0,0) to (4,2),
        // n is 4 and last is (4*3/4, 2*3/4) = (3,1) by integer division.
        const QPoint last(from.x() + d.x() * (n - 1) / n, from.y() + d.y() * (n - 1) / n);
        p.drawLine(from, last);
    }
    p.end();
    done();
}

void Canvas::textOut(int x, int y, const QString &text)
{
    QPainter p;
    if (!begin(p))
        return;
    const QRect r = textRect(text).translated(x, y);
    // The cell is textRect's size placed at (x, y); a Clear brush leaves the background as it was.
    if (brushStyle == BrushStyle::Solid)
        p.fillRect(r, toQColor(brush));
    p.setPen(toQColor(fontColor));
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, unifyLineBreaks(text));
    p.end();
    done();
}

QRect Canvas::textRect(const QString &text) const
{
    const QString t = unifyLineBreaks(text);
    // The metrics are taken against the image when there is one, so the image's resolution counts.
    const QFontMetrics fm = image && !image->isNull() ? QFontMetrics(font, image) : QFontMetrics(font);
    // Empty text still takes one line's height, with no width.
    if (t.isEmpty())
        return QRect(0, 0, 0, fm.height());
    const QRect r = fm.boundingRect(QRect(0, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, t);
    return QRect(0, 0, r.width(), r.height());
}

Color Canvas::pixel(int x, int y) const
{
    if (!image || !image->valid(x, y))
        return NoColor;
    return fromQColor(image->pixelColor(x, y));
}

void Canvas::setPixel(int x, int y, Color c)
{
    if (!image || !image->valid(x, y))
        return;
    // Writing NoColor stores a fully transparent pixel, which pixel() reads back as NoColor. A
    // point outside the image changes nothing and reports nothing.
    image->setPixelColor(x, y, c == NoColor ? QColor(0, 0, 0, 0) : toQColor(c));
    done();
}

Bitmap::Bitmap(int width, int height, QObject *parent)
    : QObject(parent)
    , paint(&picture)
{
    setSize(width, height);
}

void Bitmap::setSize(int width, int height)
{
    // Negative sizes become 0, and an unchanged size returns without touching the picture.
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == picture.width() && height == picture.height())
        return;
    QImage next(width, height, QImage::Format_ARGB32);
    next.fill(Qt::white);
    if (!picture.isNull() && !next.isNull()) {
        QPainter p(&next);
        // Source mode copies the old pixels, alpha included, instead of blending them onto the
        // white. Whatever lies past the new size is cut off.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, picture);
    }
    picture = next;
}

Image::Image(QWidget *parent)
    : QWidget(parent)
{
    // Every canvas change schedules a repaint of the widget.
    bitmap.canvas()->setOnChange([this] { update(); });
}

Canvas *Image::canvas()
{
    // The size is taken only while the picture is empty, so later widget resizes leave the picture
    // as it is.
    if (bitmap.width() == 0 || bitmap.height() == 0)
        bitmap.setSize(width(), height());
    return bitmap.canvas();
}

void Image::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, bitmap.image());
}

} // namespace platform
