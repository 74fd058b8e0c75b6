/*
 * Drives the coordinate dialog and its helper calls through QtTest. It checks the unit words, the
 * reading of angle texts into radians, the edit masks and layout, and how typing in either kind of
 * field updates the other. Each dialog test builds a TFormCoordinate with equatorial() and arms a
 * ModalDriver whose lambda acts on the dialog while it is open. It then calls Form42Coordinate and
 * inspects both what the lambda captured and what was written back into the coordinate. The
 * fixture and a comma decimal separator are set once for the whole case, so every expected radian
 * text is written with a comma.
 */
#include "modaldriver.h"
#include "notices.h"
#include "testsupport.h"

#include "lumvar/dialogs/tformn.h"
#include "platform/os/locale.h"
#include "platform/widgets/maskedit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace {

// Right ascension in hours and declination in degrees, as an astronomer
// would set them up.
TFormCoordinate equatorial(quint8 comma = 0)
{
    TFormCoordinate c;
    // No colon here, while BetaName has one: on acceptance a colon is appended (see
    // typingAnAngleUpdatesRadians), and refusal messages quote a name without its colon.
    c.AlfaName = QStringLiteral("Прямое восхождение");
    c.BetaName = QStringLiteral("Склонение:");
    c.AlfaStr = QStringLiteral("1");
    // Radian texts are written with the comma separator pinned in initTestCase, so this reads as
    // minus one half.
    c.BetaStr = QStringLiteral("-0,5");
    c.AlfaChar = u'h';
    c.BetaChar = u'°';
    c.Alfa0 = 0;
    c.Alfa1 = 24;
    c.Beta0 = -90;
    c.Beta1 = 90;
    // The number of units that equals pi radians: test() checks hours as a / 12 * pi and degrees
    // as b / 180 * pi, so 6.5h becomes 6.5 / 12 * pi, about 1.7017 rad.
    c.AlfaDelta = 12;
    c.BetaDelta = 180;
    c.Comma = comma;
    return c;
}

// k is 1 for the first coordinate and 2 for the second. Controls are found by object name and the
// result is used without a null check, so a renamed control fails the test outright.
platform::MaskEdit *angle(QWidget *w, int k)
{
    return w->findChild<platform::MaskEdit *>(QStringLiteral("MaskEdit%1").arg(k));
}

QLineEdit *radian(QWidget *w, int k)
{
    return w->findChild<QLineEdit *>(QStringLiteral("LabeledEdit%1").arg(k));
}

QLabel *radianLabel(QWidget *w, int k)
{
    return w->findChild<QLabel *>(QStringLiteral("LabeledEdit%1Label").arg(k));
}

QPushButton *button(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(QLatin1String(name));
}

// Reads the Fokus flag from the dialog's own Coord. It is true on opening and after radians were
// typed, and false after an angle was typed; the tests show it decides whether OK checks the angle
// fields or the radian labels.
bool fokus(QWidget *w)
{
    return qobject_cast<TFormN *>(w)->Coord.Fokus;
}

// Replaces a field's text as a user does: select all, delete, type.
void typeInto(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    // Each character goes as its own key event carrying only text, so the mask edit places it slot
    // by slot; for the hour mask, 063000 fills 06h30'00" and is read as 6.5 hours.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The expected form of a radian text, with the pinned separator, as the dialog fills its radian
// fields from a value.
QString general(double v)
{
    return platform::formatGeneral(v);
}

} // namespace

class tst_Form42Coordinate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void grad_data();
    void grad();
    void test_data();
    void test();
    void masks_data();
    void masks();
    void geometry();
    void startingTexts();
    void typingAnAngleUpdatesRadians();
    void typingRadiansUpdatesOnlyLabels();
    void okRefusesBadValues_data();
    void okRefusesBadValues();
    void refusalKeepsValues();

private:
    // Made once in initTestCase and reset last in cleanupTestCase, after the separator override
    // has been undone.
    std::unique_ptr<LumvarFixture> fx;
};

void tst_Form42Coordinate::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
    // Radian texts are written with the user's separator; pin it.
    platform::setDecimalSeparatorOverride(u',');
}

void tst_Form42Coordinate::cleanupTestCase()
{
    // A null QChar undoes the override; this is done before the fixture goes, the reverse of the
    // setup order.
    platform::setDecimalSeparatorOverride(QChar());
    fx.reset();
}

void tst_Form42Coordinate::grad_data()
{
    // Only 'h' and 'H' map to the hours word, and only '°' maps to the degrees word; any other
    // character, the null one included, gives an empty string.
    QTest::addColumn<QChar>("c");
    QTest::addColumn<QString>("word");
    QTest::newRow("h") << QChar(u'h') << QStringLiteral("часов");
    QTest::newRow("H") << QChar(u'H') << QStringLiteral("часов");
    QTest::newRow("degree") << QChar(u'°') << QStringLiteral("градусов");
    QTest::newRow("other") << QChar(u'x') << QString();
    QTest::newRow("null") << QChar() << QString();
}

void tst_Form42Coordinate::grad()
{
    QFETCH(QChar, c);
    QFETCH(QString, word);
    QCOMPARE(Lumvar->Form42Grad(c), word);
}

void tst_Form42Coordinate::test_data()
{
    QTest::addColumn<QString>("me1");
    QTest::addColumn<QString>("me2");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("a"); // units
    QTest::addColumn<double>("b");
    QTest::addColumn<QString>("reported"); // start of the one message, empty for none

    // 6h30' is 6.5 hours and -45°15' is -45.25 degrees; both are within their limits, so nothing
    // is reported.
    QTest::newRow("both valid") << "6h30'00\""
                                << "-45°15'00\"" << true << 6.5 << -45.25 << QString();
    // 25h is beyond the 24-hour limit, so the call fails at the first text. ra still holds 25
    // hours in radians, rb keeps its starting 0, and just one message appears.
    QTest::newRow("first out of range: second not checked")
        << "25h00'00\""
        << "95°00'00\"" << false << 25.0 << 0.0
        << QStringLiteral("В строке \"Прямое восхождение\" запись \"25h00'00\"\" записана неправильно!");
    // 75 minutes is refused, yet rb is filled before the check: 10 + 75 / 60 = 11.25 degrees. The
    // message quotes BetaName without its colon.
    QTest::newRow("second minutes wrong")
        << "1h00'00\""
        << "10°75'00\"" << false << 1.0 << 11.25
        << QStringLiteral("В строке \"Склонение\" запись \"10°75'00\"\" записана неправильно!");
}

void tst_Form42Coordinate::test()
{
    QFETCH(QString, me1);
    QFETCH(QString, me2);
    QFETCH(bool, ok);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(QString, reported);

    const TFormCoordinate c = equatorial();
    double ra = 0.0;
    double rb = 0.0;
    {
        // Scoped so that it collects only the messages of the first call.
        Notices notices;
        QCOMPARE(Lumvar->Form42Test(me1, me2, c, ra, rb), ok);
        if (reported.isEmpty()) {
            QVERIFY(notices.isEmpty());
        } else {
            QCOMPARE(notices.size(), 1);
            QVERIFY2(notices.texts().first().startsWith(reported), qPrintable(notices.texts().first()));
        }
    }
    // The double outputs are filled even when the call fails: units divided by AlfaDelta or
    // BetaDelta, times pi.
    QVERIFY(std::abs(ra - a / 12 * M_PI) < 1e-12);
    QVERIFY(std::abs(rb - b / 180 * M_PI) < 1e-12);

    QString sa, sb;
    // Takes the repeated messages of the second call, which are not checked again.
    Notices quiet;
    // The QString overload gives the same verdict and writes the same radians as general() texts.
    QCOMPARE(Lumvar->Form42Test(me1, me2, c, sa, sb), ok);
    QCOMPARE(sa, general(ra));
    QCOMPARE(sb, general(rb));
}

void tst_Form42Coordinate::masks_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<int>("lo");
    QTest::addColumn<int>("hi");
    QTest::addColumn<int>("comma");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("width");

    // '#' leads the mask only when a limit is negative. The digit slots before the unit follow the
    // larger limit's magnitude: 90 and 24 give two, 360 three, 7 one and 0 one. Comma adds that
    // many decimal digits after the seconds and 6 pixels each to the 80-pixel width, giving 86 for
    // one and 92 for two.
    QTest::newRow("declination") << QChar(u'°') << -90 << 90 << 0 << QStringLiteral("!#99\\°99\\'99\\\";1;_") << 80;
    QTest::newRow("hours with decimals") << QChar(u'h') << 0 << 24 << 2 << QStringLiteral("!99\\h99\\'99\\,99\\\";1;_")
                                         << 92;
    QTest::newRow("full circle") << QChar(u'°') << 0 << 360 << 0 << QStringLiteral("!999\\°99\\'99\\\";1;_") << 80;
    QTest::newRow("small negative upper limit")
        << QChar(u'°') << 5 << -7 << 1 << QStringLiteral("!#9\\°99\\'99\\,9\\\";1;_") << 86;
    QTest::newRow("zero limits: one digit")
        << QChar(u'h') << 0 << 0 << 0 << QStringLiteral("!9\\h99\\'99\\\";1;_") << 80;
}

void tst_Form42Coordinate::masks()
{
    QFETCH(QChar, c);
    QFETCH(int, lo);
    QFETCH(int, hi);
    QFETCH(int, comma);
    QFETCH(QString, mask);
    QFETCH(int, width);

    TFormCoordinate coord = equatorial(quint8(comma));
    coord.AlfaChar = c;
    coord.Alfa0 = lo;
    coord.Alfa1 = hi;
    // Keeps the count of units per pi in step with the unit character, as equatorial() does for
    // its two coordinates.
    coord.AlfaDelta = c == u'h' ? 12 : 180;
    QString shown;
    int shownWidth = 0;
    // Reads the first angle field while the dialog is open, then cancels it, so Form42Coordinate
    // returns false.
    ModalDriver driver([&](QWidget *w) {
        shown = angle(w, 1)->editMask();
        shownWidth = angle(w, 1)->width();
        button(w, "CancelButton")->click();
    });
    QVERIFY(!Lumvar->Form42Coordinate(coord));
    QCOMPARE(shown, mask);
    QCOMPARE(shownWidth, width);
}

void tst_Form42Coordinate::geometry()
{
    // Comma 2 makes each angle field 92 pixels wide, the f used below.
    TFormCoordinate coord = equatorial(2);
    QRect label1, label2, angle1, angle2, radian1, radian2, ok, cancel, text1;
    QSize client;
    bool okDefault = false;
    bool escapeKeptOpen = false;
    QString title, tip;
    ModalDriver driver([&](QWidget *w) {
        title = w->windowTitle();
        client = w->size();
        label1 = w->findChild<QLabel *>(QStringLiteral("AlfaLabel"))->geometry();
        label2 = w->findChild<QLabel *>(QStringLiteral("BetaLabel"))->geometry();
        angle1 = angle(w, 1)->geometry();
        angle2 = angle(w, 2)->geometry();
        radian1 = radian(w, 1)->geometry();
        radian2 = radian(w, 2)->geometry();
        text1 = radianLabel(w, 1)->geometry();
        tip = radian(w, 2)->toolTip();
        ok = button(w, "OKButton")->geometry();
        cancel = button(w, "CancelButton")->geometry();
        okDefault = button(w, "OKButton")->isDefault();
        QTest::keyClick(w, Qt::Key_Escape);
        escapeKeptOpen = w->isVisible();
        button(w, "CancelButton")->click();
    });
    QVERIFY(!Lumvar->Form42Coordinate(coord));

    QCOMPARE(title, QStringLiteral("Точное значение координат"));
    QCOMPARE(label1.topLeft(), QPoint(8, 8));
    QCOMPARE(label2.topLeft(), QPoint(8, 32));
    // The labels start at 8, and the angle fields begin 4 pixels after the wider label: x = width
    // + 12.
    const int x = std::max(label1.width(), label2.width()) + 12;
    // 80 pixels plus 6 for each decimal digit, the same widths masks_data expects.
    const int f = 2 * 6 + 80;
    QCOMPARE(angle1, QRect(x, 8, f, 25));
    QCOMPARE(angle2, QRect(x, 32, f, 25));
    // The radian fields sit 8 pixels to the right of the angle fields and are 130 pixels wide.
    QCOMPARE(radian1, QRect(x + f + 8, 8, 130, 25));
    QCOMPARE(radian2, QRect(x + f + 8, 32, 130, 25));
    QCOMPARE(text1.left(), radian1.right() + 1 + 3);
    QCOMPARE(tip, QStringLiteral("Значение выражено в радианах"));
    // Right of the radian fields the client leaves an angle field's width plus 8 for the labels
    // that show each radian value as an angle.
    const int width = radian2.right() + 1 + f + 8;
    // The buttons sit at y 56 and are 25 high with 8 below them, so the client is 89 high.
    QCOMPARE(client, QSize(width, 56 + 25 + 8));
    // OK and Cancel are 75 wide, 8 apart and centred on the client width.
    QCOMPARE(ok, QRect(width / 2 - 75 - 4, 56, 75, 25));
    QCOMPARE(cancel, QRect(width / 2 + 4, 56, 75, 25));
    QVERIFY(okDefault);
    // Escape leaves this dialog open; the Cancel click that follows ends it.
    QVERIFY(escapeKeptOpen);
}

void tst_Form42Coordinate::startingTexts()
{
    TFormCoordinate coord = equatorial();
    QStringList angles, labels, radians;
    bool startFokus = false;
    ModalDriver driver([&](QWidget *w) {
        for (int k = 1; k <= 2; ++k) {
            angles << angle(w, k)->text();
            radians << radian(w, k)->text();
            labels << radianLabel(w, k)->text();
        }
        startFokus = fokus(w);
        button(w, "CancelButton")->click();
    });
    QVERIFY(!Lumvar->Form42Coordinate(coord));
    // 1 rad = 3h49'11"; -0.5 rad = -28°38'52"; degrees may be negative, so signed.
    QCOMPARE(angles, (QStringList{"3h49'11\"", "-28°38'52\""}));
    QCOMPARE(labels, angles);
    // The radian fields show the given texts as they were passed, not reformatted.
    QCOMPARE(radians, (QStringList{"1", "-0,5"}));
    QVERIFY(startFokus);
}

void tst_Form42Coordinate::typingAnAngleUpdatesRadians()
{
    TFormCoordinate coord = equatorial();
    QString radian1, radian2, label1;
    bool afterTyping = true;
    ModalDriver driver([&](QWidget *w) {
        // Fills the six digit slots of the hour mask: 6h30'00", which is 6.5 hours.
        typeInto(angle(w, 1), QStringLiteral("063000"));
        radian1 = radian(w, 1)->text();
        radian2 = radian(w, 2)->text();
        label1 = radianLabel(w, 1)->text();
        afterTyping = fokus(w);
        button(w, "OKButton")->click();
    });
    QVERIFY(Lumvar->Form42Coordinate(coord));
    QCOMPARE(driver.leftOpen, 0);
    // 6.5 / 12 * pi, in the text form that general() produces.
    QCOMPARE(radian1, general(6.5 / 12 * M_PI));
    QCOMPARE(label1, QStringLiteral("6h30'00\""));
    // Every angle field is read again: the second one's radians are its own.
    QCOMPARE(radian2, general(-(28 + 38 / 60.0 + 52 / 3600.0) / 180 * M_PI));
    QVERIFY(!afterTyping);
    // On acceptance the radian text and value go back into the coordinate, and Fokus reads true,
    // though the dialog held false while the angle was being typed.
    QCOMPARE(coord.AlfaStr, radian1);
    QVERIFY(std::abs(coord.AlfaReal - 6.5 / 12 * M_PI) < 1e-12);
    // -28°38'52" read back equals -0.5 rad only to the nearest second, hence the looser 1e-5
    // tolerance.
    QVERIFY(std::abs(coord.BetaReal + 0.5) < 1e-5);
    QVERIFY(coord.Fokus);
    QCOMPARE(coord.AlfaName, QStringLiteral("Прямое восхождение:"));
    QCOMPARE(coord.BetaName, QStringLiteral("Склонение:"));
}

void tst_Form42Coordinate::typingRadiansUpdatesOnlyLabels()
{
    TFormCoordinate coord = equatorial();
    QString angle1, label1;
    bool afterTyping = false;
    ModalDriver driver([&](QWidget *w) {
        typeInto(angle(w, 1), QStringLiteral("999999")); // out of range, then left behind
        // 0,5 rad is 0.5 * 12 / pi = 1.90986 hours, which is 54.59 minutes past 1h, so the label
        // shows 1h54'35".
        typeInto(radian(w, 1), QStringLiteral("0,5"));
        angle1 = angle(w, 1)->text();
        label1 = radianLabel(w, 1)->text();
        afterTyping = fokus(w);
        button(w, "OKButton")->click();
    });
    Notices notices;
    QVERIFY(Lumvar->Form42Coordinate(coord));
    QCOMPARE(driver.leftOpen, 0);
    // The angle field keeps what was typed; "OK" checked the labels instead.
    QCOMPARE(angle1, QStringLiteral("99h99'99\""));
    QCOMPARE(label1, QStringLiteral("1h54'35\""));
    // Typing radians sets Fokus, so OK checks the label rather than the 99h99'99" still in the
    // angle field, and nothing is reported.
    QVERIFY(afterTyping);
    QVERIFY(notices.isEmpty());
    QCOMPARE(coord.AlfaStr, QStringLiteral("0,5"));
    QCOMPARE(coord.AlfaReal, 0.5);
}

void tst_Form42Coordinate::okRefusesBadValues_data()
{
    QTest::addColumn<int>("field"); // 1, 2: angle fields; 3, 4: radian fields
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reported");

    QTest::newRow("declination beyond 90")
        << 2 << "-95" << QStringLiteral("Значение \"Склонение\" должно быть в пределах от -90 до 90 градусов!");
    // +9030 is +90°30'; at 90° the minutes must be 0.
    QTest::newRow("minutes at the limit") << 2 << "+9030" << QStringLiteral("при 90° должно быть равно ТОЛЬКО 0!!!");
    // 7 rad is 7 * 12 / pi, about 26.7 hours, which is beyond 24.
    QTest::newRow("radians beyond 24 hours")
        << 3 << "7" << QStringLiteral("Значение \"Прямое восхождение\" должно быть в пределах от 0 до 24 часов!");
}

void tst_Form42Coordinate::okRefusesBadValues()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, reported);

    TFormCoordinate coord = equatorial();
    bool stayed = false;
    Notices notices;
    ModalDriver driver([&](QWidget *w) {
        // The MaskEdit pointer is converted to QLineEdit explicitly so that both branches of the
        // conditional have one type.
        QLineEdit *e = field <= 2 ? static_cast<QLineEdit *>(angle(w, field)) : radian(w, field - 2);
        typeInto(e, typed);
        button(w, "OKButton")->click();
        // A refused OK reports once and keeps the dialog open; Cancel then ends the run with
        // false.
        stayed = w->isVisible();
        button(w, "CancelButton")->click();
    });
    QVERIFY(!Lumvar->Form42Coordinate(coord));
    QVERIFY(stayed);
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.texts().first().contains(reported), qPrintable(notices.texts().first()));
}

void tst_Form42Coordinate::refusalKeepsValues()
{
    TFormCoordinate coord = equatorial();
    coord.AlfaName.clear();
    coord.AlfaReal = 7.0;
    coord.Fokus = false;
    ModalDriver driver([&](QWidget *w) {
        typeInto(angle(w, 1), QStringLiteral("100000"));
        w->close();
    });
    // Closing by the close box after typing a valid 10h00'00" writes nothing back. The empty name
    // gets no colon, and AlfaStr, AlfaReal and Fokus keep what they held.
    QVERIFY(!Lumvar->Form42Coordinate(coord));
    QCOMPARE(coord.AlfaName, QString());
    QCOMPARE(coord.BetaName, QStringLiteral("Склонение:"));
    QCOMPARE(coord.AlfaStr, QStringLiteral("1"));
    QCOMPARE(coord.AlfaReal, 7.0);
    QVERIFY(!coord.Fokus);
}

QTEST_MAIN(tst_Form42Coordinate)
#include "tst_form42coordinate.moc"
