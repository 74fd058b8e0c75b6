#include "testsupport.h"

#include <QLabel>
#include <QTest>
#include <QWidget>

class tst_Lumvar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startupAndShutdown();
    void labelPosition_data();
    void labelPosition();
};

void tst_Lumvar::startupAndShutdown()
{
    QVERIFY(!Lumvar);
    {
        LumvarFixture fx;
        QVERIFY(Lumvar);
        QVERIFY(Lumvar->C && Lumvar->DT && Lumvar->F && Lumvar->FI);
        QVERIFY(Lumvar->N && Lumvar->R && Lumvar->S && Lumvar->SL);
        // Start-up only reads the library's files; it creates none.
        QVERIFY(QDir(fx.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    }
    QVERIFY(!Lumvar);
}

void tst_Lumvar::labelPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QPoint>("expected");
    // Control at (100, 50) 200 x 21; label 40 x 14.
    QTest::newRow("left, odd difference rounds up") << int(lpLeft) << int(Qt::AlignLeft) << QPoint(57, 53);
    QTest::newRow("right") << int(lpRight) << int(Qt::AlignLeft) << QPoint(303, 53);
    QTest::newRow("above, left aligned") << int(lpAbove) << int(Qt::AlignLeft) << QPoint(100, 33);
    QTest::newRow("above, right aligned") << int(lpAbove) << int(Qt::AlignRight) << QPoint(260, 33);
    QTest::newRow("below, centred") << int(lpBelow) << int(Qt::AlignHCenter) << QPoint(180, 74);
}

void tst_Lumvar::labelPosition()
{
    QFETCH(int, position);
    QFETCH(int, alignment);
    QFETCH(QPoint, expected);
    LumvarFixture fx;
    QWidget parent;
    QWidget control(&parent);
    control.setGeometry(100, 50, 200, 21);
    auto *label = new QLabel(&parent);
    label->setGeometry(0, 0, 40, 14);
    label->setAlignment(Qt::Alignment(alignment));
    Lumvar->LabelPosition(label, &control, TLabelPosition(position), 3);
    QCOMPARE(label->pos(), expected);
    QCOMPARE(label->size(), QSize(40, 14));
}

QTEST_MAIN(tst_Lumvar)
#include "tst_lumvar.moc"
