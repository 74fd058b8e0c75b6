/*
 * Checks the library's small helpers through the global Lumvar object: membership in lists and in
 * range texts, byte counts turned into unit texts, choosing a combo box item by text, building one
 * string from mixed values, turning a search text into a mask, and averaging two colours.
 * initTestCase creates the LumvarFixture before any Lumvar call and forces ',' as the decimal
 * separator, so expected texts such as "1,5 Кбайт" do not depend on the machine's locale. cleanup
 * puts ',' back after each test, and cleanupTestCase clears the override before releasing the
 * fixture. Where a helper has both a number and a text overload, each row goes through both.
 */
#include "platform/os/locale.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QVariant>

#include <string>

class tst_Helpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void affiliation();
    void affiliationRange_data();
    void affiliationRange();
    void byteTo();
    void byteAuto_data();
    void byteAuto();
    void comboBoxText();
    void makeStr();
    void matchesMasks_data();
    void matchesMasks();
    void meanColor_data();
    void meanColor();

private:
    // Holds the library set-up for the whole run; it is created in initTestCase and released in
    // cleanupTestCase only after the separator override is cleared.
    std::unique_ptr<LumvarFixture> fx;
};

void tst_Helpers::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
    platform::setDecimalSeparatorOverride(u',');
}

void tst_Helpers::cleanupTestCase()
{
    platform::setDecimalSeparatorOverride(QChar());
    fx.reset();
}

void tst_Helpers::cleanup()
{
    // Restores ',' after every test function, so a test that changes the separator cannot carry it
    // into the next one.
    platform::setDecimalSeparatorOverride(u',');
}

void tst_Helpers::affiliation()
{
    // Each Affiliation call asks whether the value equals some element of the list; an empty list
    // never matches.
    QVERIFY(Lumvar->AffiliationB(3, {1, 3}));
    QVERIFY(!Lumvar->AffiliationB(3, {}));
    QVERIFY(Lumvar->AffiliationI(-7, {0, -7}));
    QVERIFY(!Lumvar->AffiliationI(0, {}));
    QVERIFY(Lumvar->AffiliationS(QStringLiteral("Ab"), {QStringLiteral("x"), QStringLiteral("Ab")}));
    // String membership is case sensitive: "ab" does not match "Ab".
    QVERIFY(!Lumvar->AffiliationS(QStringLiteral("ab"), {QStringLiteral("Ab")}));
    QVERIFY(!Lumvar->AffiliationS(QStringLiteral("ab"), {}));
    // AffiliationSPos matches when an element occurs inside the text, here the ".txt" at its end;
    // case still has to match.
    QVERIFY(Lumvar->AffiliationSPos(QStringLiteral("file.txt"), {QStringLiteral(".doc"), QStringLiteral(".txt")}));
    QVERIFY(!Lumvar->AffiliationSPos(QStringLiteral("file.TXT"), {QStringLiteral(".txt")}));
    // An empty element would occur in every text; it must not match.
    QVERIFY(!Lumvar->AffiliationSPos(QStringLiteral("abc"), {QString()}));
    QVERIFY(!Lumvar->AffiliationSPos(QStringLiteral("abc"), {}));
}

void tst_Helpers::affiliationRange_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("range");
    QTest::addColumn<bool>("expected");
    // Items are separated by commas, each a single number or an inclusive "low-high" pair, with
    // spaces allowed around them.
    const QString r = QStringLiteral("1-5, 7, 10-12");
    QTest::newRow("in first range") << 3 << r << true;
    QTest::newRow("single value") << 7 << r << true;
    QTest::newRow("in last range") << 11 << r << true;
    QTest::newRow("gap") << 6 << r << false;
    QTest::newRow("range ends inclusive") << 12 << r << true;
    // Reading stops at the first empty item, so the 5 after ",," is never reached.
    QTest::newRow("empty item ends the list") << 5 << "1,,5" << false;
    QTest::newRow("reversed range") << 3 << "5-1" << false;
    // A missing low side reads as 0, so "-3" covers 0 to 3.
    QTest::newRow("empty side is 0") << 0 << "-3" << true;
    // Spaces inside an item are dropped, so "1 2" reads as 12.
    QTest::newRow("spaces inside numbers") << 12 << "1 2" << true;
    QTest::newRow("empty range") << 0 << "" << false;
    // After 2 the list ends with an empty item, which stops reading without undoing the match.
    QTest::newRow("trailing comma") << 2 << "2," << true;
}

void tst_Helpers::affiliationRange()
{
    QFETCH(int, n);
    QFETCH(QString, range);
    QFETCH(bool, expected);
    QCOMPARE(Lumvar->AffiliationRange(n, range), expected);
    QCOMPARE(Lumvar->AffiliationRange(QString::number(n), range), expected);
}

void tst_Helpers::byteTo()
{
    // Each conversion divides by a power of 1024: 1536 / 1024 = 1.5.
    QCOMPARE(Lumvar->ByteToKb(1536), 1.5);
    QCOMPARE(Lumvar->ByteToMb(3 * 1024 * 1024), 3.0);
    QCOMPARE(Lumvar->ByteToGb(qint64(1) << 31), 2.0);
    QCOMPARE(Lumvar->ByteToTb(qint64(1) << 41), 2.0);
}

void tst_Helpers::byteAuto_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QList<int>>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two forms") << qint64(1536) << QList<int>{1, 4, -2, 4} << "1,5 Кбайт (1 536 байт)";
    QTest::newRow("small: no second form") << qint64(999) << QList<int>{2, 3, -2, 4} << "999 Б";
    // 5000000 / 1048576 is about 4.77: with the total width set to 3 it is written "4,8", with
    // width 2 it rounds to "5".
    QTest::newRow("total width 3") << qint64(5000000) << QList<int>{23, 1, 99, 1} << "4,8 Мб";
    QTest::newRow("total width 2") << qint64(5000000) << QList<int>{22, 1, 99, 1} << "5 Мб";
    // 1000 bytes is below 1024 yet shown in kilobytes here: 1000 / 1024 = 0.977, written as
    // "0,98".
    QTest::newRow("decimal threshold") << qint64(1000) << QList<int>{2, 4, 99, 1} << "0,98 Кбайт";
    QTest::newRow("empty first form") << qint64(5000) << QList<int>{40, 4, -1, 2} << " (5000 бит)";
    QTest::newRow("no unit name") << qint64(2048) << QList<int>{0, 7, 99, 1} << "2";
    QTest::newRow("giga") << qint64(3) * 1024 * 1024 * 1024 << QList<int>{1, 3, 99, 1} << "3,0 ГБ";
    QTest::newRow("tera") << (qint64(1) << 41) << QList<int>{0, 2, 99, 1} << "2 Тбит";
    // A negative count never reaches a larger unit and stays in bytes.
    QTest::newRow("negative counts as small") << qint64(-5000) << QList<int>{-2, 4, 1, 4} << "-5000 байт";
}

void tst_Helpers::byteAuto()
{
    QFETCH(qint64, bytes);
    QFETCH(QList<int>, args);
    QFETCH(QString, expected);
    // Narrows each stored int to the qint8 the function takes.
    const auto c = [&](int i) { return qint8(args[i]); };
    QCOMPARE(Lumvar->ByteAutoToKMGb(bytes, c(0), c(1), c(2), c(3)), expected);
    QCOMPARE(Lumvar->ByteAutoToKMGb(QString::number(bytes), c(0), c(1), c(2), c(3)), expected);
}

void tst_Helpers::comboBoxText()
{
    QComboBox box;
    box.setEditable(true);
    // The list holds an empty item at index 2 and a lower-case "два" at index 3.
    box.addItems({QStringLiteral("Один"), QStringLiteral("Два"), QString(), QStringLiteral("два")});
    QComboBox *p = &box;
    // Matching ignores case and takes the first hit, so "ДВА" selects index 1, not 3.
    Lumvar->ComboBoxText(p, QStringLiteral("ДВА"));
    QCOMPARE(box.currentIndex(), 1);
    // A text found in no item leaves nothing selected but still shows the text in the editable
    // box.
    Lumvar->ComboBoxText(p, QStringLiteral("три"));
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(box.currentText(), QStringLiteral("три"));
    // An empty text selects the empty item at index 2.
    Lumvar->ComboBoxText(p, QString());
    QCOMPARE(box.currentIndex(), 2);
    QComboBox *none = nullptr;
    Lumvar->ComboBoxText(none, QStringLiteral("x")); // no control, nothing to do
}

void tst_Helpers::makeStr()
{
    QLabel label;
    const std::string eight = "ё8";
    const char *cstr = "c";
    const QString text = QStringLiteral("Текст");
    // The text forms are joined with no separator: bools become T and F, the double uses the ','
    // separator, the widget and the meta-object give their class names and the QVariant gives its
    // value.
    const QString s = Lumvar->MakeStr(42, qint64(-9000000000LL), true, false, 'x', 2.5, text, u'Ж', cstr, eight, &label,
                                      &QObject::staticMetaObject, QVariant(7), u"юни", quint8(200));
    QCOMPARE(s, QStringLiteral("42-9000000000TFx2,5ТекстЖcё8QLabelQObject7юни200"));
    QCOMPARE(Lumvar->MakeStr(), QString());
    QObject *nothing = nullptr;
    QCOMPARE(Lumvar->MakeStr(nothing, Qt::AlignLeft), QString()); // a null object and an enum add nothing
}

void tst_Helpers::matchesMasks_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<bool>("lower");
    QTest::addColumn<QString>("expected");
    // MatchesMasks changes s in place; the rows show a plain word wrapped in '*', a leading '*'
    // kept with only a trailing one added, a lone '?' left alone and an empty text turned into a
    // single '*'.
    QTest::newRow("word") << "abc" << false << "*abc*";
    QTest::newRow("extension") << "*.txt" << false << "*.txt*";
    QTest::newRow("question mark") << "?" << false << "?";
    QTest::newRow("empty") << "" << false << "*";
    // With lower set, Cyrillic letters are lowered too.
    QTest::newRow("lowered") << "ПАПКА" << true << "*папка*";
    QTest::newRow("kept") << "ПАПКА" << false << "*ПАПКА*";
}

void tst_Helpers::matchesMasks()
{
    QFETCH(QString, s);
    QFETCH(bool, lower);
    QFETCH(QString, expected);
    Lumvar->MatchesMasks(s, lower);
    QCOMPARE(s, expected);
}

void tst_Helpers::meanColor_data()
{
    QTest::addColumn<uint>("c1");
    QTest::addColumn<uint>("c2");
    QTest::addColumn<uint>("expected");
    // Each of the three low byte channels is averaged on its own, rounding down: (0xFF + 0x00) / 2
    // = 0x7F.
    QTest::newRow("white and black") << 0xFFFFFFu << 0x000000u << 0x7F7F7Fu;
    QTest::newRow("channels apart") << 0x0000FFu << 0xFF0000u << 0x7F007Fu;
    // The top byte of both inputs is ignored and the result's top byte is 0.
    QTest::newRow("top byte dropped") << 0xFF102030u << 0x80102030u << 0x102030u;
}

void tst_Helpers::meanColor()
{
    QFETCH(uint, c1);
    QFETCH(uint, c2);
    QFETCH(uint, expected);
    QCOMPARE(Lumvar->MeanColor(c1, c2), TColor(expected));
}

QTEST_MAIN(tst_Helpers)
#include "tst_helpers.moc"
