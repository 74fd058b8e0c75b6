#include "lumvar/drawing/ncanvas.h"

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPushButton>

namespace {

const char *const GlyphNames[] = {
    nullptr, "BBOK", "BBCANCEL", "BBHELP", "BBYES", "BBNO", "BBCLOSE", "BBABORT", "BBRETRY", "BBIGNORE", "BBALL",
};

} // namespace

// The glyphs are compiled into this static library; a program linking it
// keeps them only when something registers them, which the first call does.
static void initGlyphResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(glyphs);
        return true;
    }();
    (void)done;
}

// Read as the bitmaps they are: left to guess, the reader would first load
// every image-format plug-in installed to ask each whether it reads them.
static QImage readGlyph(const char *name)
{
    QImageReader reader(QStringLiteral(":/glyphs/%1.bmp").arg(QLatin1String(name)), "bmp");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

void NCanvas::BitBtnGlyph(QPushButton *&BitBtn, TBitBtnKind Kind) const
{
    if (!BitBtn)
        return;
    initGlyphResources();
    if (Kind == bkCustom) {
        BitBtn->setIcon(QIcon());
    } else if (Kind > bkCustom && Kind <= bkAll) {
        const QImage pair = readGlyph(GlyphNames[Kind]);
        if (!pair.isNull() && pair.width() >= 2) {
            // Two images side by side: normal, then disabled. The bottom-left
            // pixel's colour is transparent, as bitmap buttons take it.
            const int w = pair.width() / 2;
            QIcon icon;
            for (int i = 0; i < 2; ++i) {
                QImage img = pair.copy(i * w, 0, w, pair.height()).convertToFormat(QImage::Format_ARGB32);
                const QRgb key = img.pixel(0, img.height() - 1);
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x)
                        if (img.pixel(x, y) == key)
                            img.setPixel(x, y, qRgba(0, 0, 0, 0));
                icon.addPixmap(QPixmap::fromImage(img), i == 0 ? QIcon::Normal : QIcon::Disabled);
            }
            BitBtn->setIcon(icon);
            BitBtn->setIconSize(QSize(w, pair.height()));
        }
    }
    BitBtn->setProperty("NumGlyphs", 2);
}
