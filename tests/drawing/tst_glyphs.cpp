/*
 * Checks that NCanvas::BitBtnGlyph gives a QPushButton an icon for every standard button kind,
 * with normal and disabled pixmaps at the expected size and a "NumGlyphs" property of 2, and that
 * the custom kind empties the icon again.
 */
#include "lumvar/drawing/ncanvas.h"

#include <QPushButton>
#include <QTest>

// Only the date-and-canvas area is used here: the glyphs must come with it,
// whatever program links it.
class tst_Glyphs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyKind_data();
    void everyKind();
    void customClears();
};

void tst_Glyphs::everyKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("size"); // one of the two images side by side
    const char *const names[] = {"OK", "Cancel", "Help", "Yes", "No", "Close", "Abort", "Retry", "Ignore", "All"};
    // Row names are looked up by k - bkOK, so the ten names must follow the kinds' order from bkOK
    // to bkAll with no gaps.
    for (int k = bkOK; k <= bkAll; ++k)
        QTest::newRow(names[k - bkOK]) << k << (k == bkAll ? QSize(18, 19) : QSize(18, 18));
}

void tst_Glyphs::everyKind()
{
    QFETCH(int, kind);
    QFETCH(QSize, size);
    QPushButton button;
    QPushButton *b = &button;
    NCanvas().BitBtnGlyph(b, TBitBtnKind(kind));
    QVERIFY(!button.icon().isNull());
    // Every kind expects 18x18 except bkAll, which expects 18x19.
    QCOMPARE(button.iconSize(), size);
    QVERIFY(!button.icon().pixmap(size, QIcon::Normal).isNull());
    QVERIFY(!button.icon().pixmap(size, QIcon::Disabled).isNull());
    QCOMPARE(button.property("NumGlyphs").toInt(), 2);
}

void tst_Glyphs::customClears()
{
    QPushButton button;
    QPushButton *b = &button;
    NCanvas().BitBtnGlyph(b, bkCancel);
    QVERIFY(!button.icon().isNull());
    // Setting bkCustom after bkCancel removes the icon, but NumGlyphs is still 2.
    NCanvas().BitBtnGlyph(b, bkCustom);
    QVERIFY(button.icon().isNull());
    QCOMPARE(button.property("NumGlyphs").toInt(), 2);
}

QTEST_MAIN(tst_Glyphs)
#include "tst_glyphs.moc"
