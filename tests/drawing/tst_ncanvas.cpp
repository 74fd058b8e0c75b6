/*
 * Tests NCanvas's text measurement, its clearing and making transparent of bitmaps, images,
 * widgets and plain objects, and its enlarged modal views. The measurement tests compare
 * multi-line, tabbed and resized text against the one-line width and height. For the modal views,
 * showView passes ModalDriver a callback that records the size of the widget it is handed, grabs
 * that widget's child named "Image1" and closes it. This lets open() return, so the caller can
 * check what was shown.
 */
#include "lumvar/drawing/ncanvas.h"
#include "modaldriver.h"
#include "platform/widgets/canvas.h"

#include <QFontInfo>
#include <QLabel>
#include <QTest>

namespace {

// What the modal enlarged view showed before it was closed.
struct ShownView
{
    QSize client;
    QImage picture;
};

ShownView showView(const std::function<void()> &open)
{
    ShownView shown;
    ModalDriver driver([&](QWidget *w) {
        shown.client = w->size();
        // If no child has that name, picture stays a null image and the later size checks fail.
        if (auto *image = w->findChild<platform::Image *>(QStringLiteral("Image1")))
            shown.picture = image->grab().toImage();
        w->close();
    });
    open();
    return shown;
}

} // namespace

class tst_NCanvas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boundsOnCanvas();
    void boundsWithFont();
    void defaultFaceIsASans();
    void clearSurfaces();
    void transparent();
    void bitmapRisGrid();
    void bitmapRisBitmap();

private:
    // One NCanvas serves every slot; each call gets its canvas or font arguments explicitly.
    NCanvas C;
};

void tst_NCanvas::boundsOnCanvas()
{
    platform::Bitmap bmp(50, 50);
    TCanvas *c = bmp.canvas();
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    C.Bounds(c, QStringLiteral("Среда"), w1, h1);
    QVERIFY(w1 > 10);
    QVERIFY(h1 > 5);
    // Two lines: the widest line's width, both lines' height, whatever the break.
    C.Bounds(c, QStringLiteral("Ср\r\nСреда"), w2, h2);
    QCOMPARE(w2, w1);
    QCOMPARE(h2, 2 * h1);
    // A bare "\n" also starts a new line, giving the same doubled height as "\r\n".
    QCOMPARE(C.BoundsHeight(c, QStringLiteral("Ср\nСреда")), 2 * h1);
    QCOMPARE(C.BoundsWidth(c, QStringLiteral("Среда")), w1);
    // Tabs are expanded, not measured as one glyph.
    QVERIFY(C.BoundsWidth(c, QStringLiteral("a\tb")) > C.BoundsWidth(c, QStringLiteral("a b")));
    // This changes the bitmap's canvas font, so only calls made after this point measure at 16
    // points.
    c->font.setPointSize(16);
    QVERIFY(C.BoundsHeight(c, QStringLiteral("Среда")) > h1);
    // A null canvas sets both outputs to 0, replacing the values from the earlier calls.
    C.Bounds(nullptr, QStringLiteral("x"), w1, h1);
    QCOMPARE(w1, 0);
    QCOMPARE(h1, 0);
}

void tst_NCanvas::boundsWithFont()
{
    const QString text = QStringLiteral("Понедельник");
    int w = 0, h = 0;
    C.Bounds(text, w, h, 8, TFontStyles(), QString());
    // An empty face name is expected to measure the same as "MS Sans Serif", in both width and
    // height.
    QCOMPARE(C.BoundsWidth(text, 8, TFontStyles(), QStringLiteral("MS Sans Serif")), w);
    QCOMPARE(C.BoundsHeight(text, 8, TFontStyles(), QStringLiteral("MS Sans Serif")), h);
    QVERIFY(C.BoundsWidth(text, 8, fsBold, QString()) > w);
    QVERIFY(C.BoundsHeight(text, 20, TFontStyles(), QString()) > h);
    // Three lines are exactly three times the height of one line at the same size.
    QCOMPARE(C.BoundsHeight(QStringLiteral("a\nb\nc"), 8, TFontStyles(), QString()),
             3 * C.BoundsHeight(QStringLiteral("a"), 8, TFontStyles(), QString()));
}

void tst_NCanvas::defaultFaceIsASans()
{
    platform::Canvas c;
    const QFontInfo info(c.font);
    QVERIFY2(info.family() != QLatin1String("MS Sans Serif"), qPrintable(info.family()));
    // A family name containing "Serif" passes only if it also contains "Sans".
    QVERIFY2(!info.family().contains(QLatin1String("Serif")) || info.family().contains(QLatin1String("Sans")),
             qPrintable(info.family()));
}

void tst_NCanvas::clearSurfaces()
{
    platform::Bitmap bmp(7, 5);
    // TColor keeps red in the low byte, so 0x0000FF reads back as QColor(255, 0, 0).
    C.Clear(&bmp, 0x0000FF);
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 5; ++y)
            QCOMPARE(bmp.canvas()->pixel(x, y), TColor(0x0000FF));
    QCOMPARE(bmp.image().pixelColor(3, 2), QColor(255, 0, 0));

    platform::Image image;
    image.resize(30, 20);
    // Clearing an Image gives it a picture the size of the widget, 30x20, filled up to its last
    // pixel (29, 19).
    C.Clear(&image, 0x00FF00);
    QCOMPARE(image.picture()->width(), 30);
    QCOMPARE(image.picture()->canvas()->pixel(29, 19), TColor(0x00FF00));
    QCOMPARE(image.grab().toImage().pixelColor(15, 10), QColor(0, 255, 0));

    QLabel label(QStringLiteral("x"));
    label.resize(40, 16);
    // 0xFF0000 is blue in TColor order, and the grab must be blue even at the label's corners.
    C.Clear(&label, 0xFF0000);
    const QImage shot = label.grab().toImage();
    QCOMPARE(shot.pixelColor(0, 0), QColor(0, 0, 255));
    QCOMPARE(shot.pixelColor(39, 15), QColor(0, 0, 255));

    QObject other;
    // Objects that are not drawable, and null, are only expected to be ignored without crashing.
    C.Clear(&other, 0xFF0000);
    C.Transparent(&other, 0xFF0000);
    C.Clear(nullptr, 0xFF0000);
}

void tst_NCanvas::transparent()
{
    platform::Bitmap bmp(4, 4);
    C.Clear(&bmp, 0xFFFFFF);
    bmp.canvas()->setPixel(1, 2, 0x123456);
    const QImage before = bmp.image();
    C.Transparent(&bmp, 0x00FF00); // not there: nothing changes
    QCOMPARE(bmp.image(), before);
    C.Transparent(&bmp, 0xFFFFFF);
    // Every pixel that matched becomes NoColor with alpha 0. The pixel set to another colour keeps
    // it.
    QCOMPARE(bmp.canvas()->pixel(0, 0), platform::NoColor);
    QCOMPARE(bmp.canvas()->pixel(3, 3), platform::NoColor);
    QCOMPARE(bmp.canvas()->pixel(1, 2), TColor(0x123456));
    QCOMPARE(bmp.image().pixelColor(0, 0).alpha(), 0);

    QLabel label;
    C.Clear(&label, 0xFF0000);
    C.Transparent(&label, 0x00FF00);
    // On a widget, a colour other than the one it was cleared with leaves its background filled.
    QVERIFY(label.autoFillBackground());
    C.Transparent(&label, 0xFF0000);
    QVERIFY(!label.autoFillBackground());
}

void tst_NCanvas::bitmapRisGrid()
{
    // 2 columns of 3: [x][y].
    const TArrayColor2 grid = {{0x0000FF, 0x00FF00, 0xFF0000}, {0x000000, 0xFFFFFF, 0x00FFFF}};
    // Two columns of three at scale 10 give a 20x30 view. Cell [i][j] covers x from 10i to 10i+9
    // and y from 10j to 10j+9, and both of those corners are checked.
    const ShownView shown = showView([&] { C.BitmapRis(grid, 10); });
    QCOMPARE(shown.client, QSize(20, 30));
    QCOMPARE(shown.picture.size(), QSize(20, 30));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            QCOMPARE(platform::fromQColor(shown.picture.pixelColor(10 * i, 10 * j)), grid[i][j]);
            QCOMPARE(platform::fromQColor(shown.picture.pixelColor(10 * i + 9, 10 * j + 9)), grid[i][j]);
        }
}

void tst_NCanvas::bitmapRisBitmap()
{
    platform::Bitmap bmp(3, 2);
    C.Clear(&bmp, 0xFFFFFF);
    bmp.canvas()->setPixel(2, 1, 0x0000FF);
    // A 3x2 bitmap at scale 4 gives 12x8. Pixel (2, 1) covers x 8..11 and y 4..7, so (9, 5) shows
    // its colour, while (1, 1) lies in white pixel (0, 0).
    const ShownView shown = showView([&] { C.BitmapRis(&bmp, 4); });
    QCOMPARE(shown.client, QSize(12, 8));
    QCOMPARE(platform::fromQColor(shown.picture.pixelColor(9, 5)), TColor(0x0000FF));
    QCOMPARE(platform::fromQColor(shown.picture.pixelColor(1, 1)), TColor(0xFFFFFF));
}

QTEST_MAIN(tst_NCanvas)
#include "tst_ncanvas.moc"
