/*
 * Measures text, paints or clears the background of bitmaps, images and widgets, and shows a
 * colour grid enlarged in a modal window. Text size comes from a canvas's text rectangle, and the
 * screen-font overloads build a throwaway canvas first. Clear and Transparent ask surfaceCanvas
 * for a picture surface and fall back to the widget palette when there is none. BitmapRis copies a
 * bitmap into a grid and hands it to the grid overload.
 */
#include "lumvar/drawing/ncanvas.h"

#include "platform/os/apptitle.h"
#include "platform/widgets/application.h"
#include "platform/widgets/canvas.h"

#include <QDialog>
#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

namespace {

// The surface behind Sender: a picture with its canvas, or none.
platform::Canvas *surfaceCanvas(QObject *Sender, int &W, int &H)
{
    // A bitmap is tested before an image. W and H are set only when a surface is found.
    if (auto *bitmap = qobject_cast<platform::Bitmap *>(Sender)) {
        W = bitmap->width();
        H = bitmap->height();
        return bitmap->canvas();
    }
    if (auto *image = qobject_cast<platform::Image *>(Sender)) {
        W = image->width();
        H = image->height();
        return image->canvas();
    }
    return nullptr;
}

} // namespace

void NCanvas::Bounds(TCanvas *Canvas, const QString &Text, int &Width, int &Height) const
{
    // Both outputs are zero when there is no canvas.
    Width = 0;
    Height = 0;
    if (!Canvas)
        return;
    const QRect r = Canvas->textRect(Text);
    Width = r.width();
    Height = r.height();
}

void NCanvas::Bounds(const QString &Text, int &Width, int &Height, int FontSize, TFontStyles FontStyle,
                     const TFontName &FontName) const
{
    platform::Canvas canvas;
    // An empty face name means the dialog font face. Each style flag sets the matching font
    // attribute.
    canvas.font = platform::designFont(FontName.isEmpty() ? QStringLiteral("MS Sans Serif") : FontName, FontSize);
    canvas.font.setBold(FontStyle.testFlag(fsBold));
    canvas.font.setItalic(FontStyle.testFlag(fsItalic));
    canvas.font.setUnderline(FontStyle.testFlag(fsUnderline));
    canvas.font.setStrikeOut(FontStyle.testFlag(fsStrikeOut));
    Bounds(&canvas, Text, Width, Height);
}

int NCanvas::BoundsWidth(TCanvas *Canvas, const QString &Text) const
{
    int w = 0;
    int h = 0;
    Bounds(Canvas, Text, w, h);
    return w;
}

int NCanvas::BoundsHeight(TCanvas *Canvas, const QString &Text) const
{
    int w = 0;
    int h = 0;
    Bounds(Canvas, Text, w, h);
    return h;
}

int NCanvas::BoundsWidth(const QString &Text, int FontSize, TFontStyles FontStyle, const TFontName &FontName) const
{
    int w = 0;
    int h = 0;
    Bounds(Text, w, h, FontSize, FontStyle, FontName);
    return w;
}

int NCanvas::BoundsHeight(const QString &Text, int FontSize, TFontStyles FontStyle, const TFontName &FontName) const
{
    int w = 0;
    int h = 0;
    Bounds(Text, w, h, FontSize, FontStyle, FontName);
    return h;
}

void NCanvas::Clear(QObject *Sender, TColor Color) const
{
    int W = 0;
    int H = 0;
    if (platform::Canvas *canvas = surfaceCanvas(Sender, W, H)) {
        canvas->penColor = Color;
        canvas->setBrushColor(Color);
        // The rectangle is filled and outlined in Color, covering the whole W×H surface.
        canvas->rectangle(0, 0, W, H);
        return;
    }
    // A widget keeps no picture of its own: its background takes the colour.
    if (auto *widget = qobject_cast<QWidget *>(Sender)) {
        QPalette pal = widget->palette();
        pal.setColor(widget->backgroundRole(), platform::toQColor(Color));
        widget->setPalette(pal);
        // Without auto-fill the palette colour would not be painted behind the widget.
        widget->setAutoFillBackground(true);
    }
}

void NCanvas::Transparent(QObject *Sender, TColor Color) const
{
    int W = 0;
    int H = 0;
    if (platform::Canvas *canvas = surfaceCanvas(Sender, W, H)) {
        // Clamped to the canvas, so a picture reporting a larger size is not read past its canvas.
        W = std::min(W, canvas->width());
        H = std::min(H, canvas->height());
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y)
                if (canvas->pixel(x, y) == Color)
                    canvas->setPixel(x, y, platform::NoColor);
        return;
    }
    if (auto *widget = qobject_cast<QWidget *>(Sender)) {
        // Only undoes a background that Clear-style auto-fill set to exactly Color. Any other
        // background is left as it is.
        if (widget->autoFillBackground()
            && platform::fromQColor(widget->palette().color(widget->backgroundRole())) == Color)
            widget->setAutoFillBackground(false);
    }
}

void NCanvas::BitmapRis(const TBitmap *Bitmap, quint8 Delta) const
{
    TArrayColor2 grid;
    if (Bitmap) {
        const QImage &img = Bitmap->image();
        // The grid is indexed [x][y]. A null bitmap gives an empty grid and so a zero-size window.
        grid.resize(img.width());
        for (int x = 0; x < img.width(); ++x) {
            grid[x].resize(img.height());
            for (int y = 0; y < img.height(); ++y)
                grid[x][y] = platform::fromQColor(img.pixelColor(x, y));
        }
    }
    BitmapRis(grid, Delta);
}

void NCanvas::BitmapRis(const TArrayColor2 &Color, quint8 Delta) const
{
    const int nx = int(Color.size());
    // The height comes from the first column. Longer columns are cut to it, and shorter ones leave
    // their missing cells blank.
    const int ny = nx > 0 ? int(Color.at(0).size()) : 0;
    QDialog form;
    form.setObjectName(QStringLiteral("BitmapRis"));
    form.setWindowTitle(platform::applicationTitle());
    // A 16×16 grid with Delta 8 gives a 128×128 window. Delta 0 gives a zero-size window.
    form.setFixedSize(Delta * nx, Delta * ny);
    auto *image = new platform::Image(&form);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(0, 0, Delta * nx, Delta * ny);
    platform::Canvas *canvas = image->canvas();
    for (int i = 0; i < nx; ++i) {
        // A ragged grid draws what each column has.
        for (int j = 0; j < Color.at(i).size() && j < ny; ++j) {
            canvas->penColor = Color.at(i).at(j);
            canvas->setBrushColor(Color.at(i).at(j));
            canvas->rectangle(Delta * i, Delta * j, Delta * (i + 1), Delta * (j + 1));
        }
    }
    // Blocks until the window is closed. The form and its image are freed when the call returns.
    form.exec();
}
