#include "testsupport.h"

#include <QTest>

#include <cmath>
#include <limits>

class tst_Elements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<LumvarFixture>(); }
    void copyN_data();
    void copyN();
    void copyNWalkStopsAtFirstEmptyField();
    void symbolChar_data();
    void symbolChar();
    void minMaxInt_data();
    void minMaxInt();
    void minMaxReal_data();
    void minMaxReal();
    void arrayOf();
    void charInSet_data();
    void charInSet();

private:
    std::unique_ptr<LumvarFixture> fx;
};

void tst_Elements::copyN_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty text") << "" << 1 << "";
    QTest::newRow("0 counts as 1") << "abc" << 0 << "abc";
    QTest::newRow("only field") << "abc" << 1 << "abc";
    QTest::newRow("beyond the only field") << "abc" << 2 << "";
    QTest::newRow("first") << "a|b|c" << 1 << "a";
    QTest::newRow("middle") << "a|b|c" << 2 << "b";
    QTest::newRow("last runs to the end") << "aa|bb|cc" << 3 << "cc";
    QTest::newRow("beyond the last") << "a|b|c" << 4 << "";
    QTest::newRow("empty middle field") << "a||c" << 2 << "";
    QTest::newRow("field after an empty one") << "a||c" << 3 << "c";
    QTest::newRow("empty trailing field") << "a|b|" << 3 << "";
    QTest::newRow("empty leading field") << "|b" << 1 << "";
    QTest::newRow("leading separator shifts fields") << "|b" << 2 << "b";
    QTest::newRow("other separators are text") << "a/b|c" << 1 << "a/b";
    QTest::newRow("folders with spaces") << "/home/u/My Docs|/tmp" << 1 << "/home/u/My Docs";
    QTest::newRow("cyrillic") << "Папка|Файл" << 2 << "Файл";

    // The 255th field is the last one a byte can reach.
    QStringList many;
    for (int i = 1; i <= 300; ++i)
        many.append(QString::number(i));
    QTest::newRow("field 255") << many.join(u'|') << 255 << "255";
}

void tst_Elements::copyN()
{
    QFETCH(QString, s);
    QFETCH(int, index);
    QFETCH(QString, expected);
    QCOMPARE(Lumvar->S->CopyN(s, quint8(index), u'|'), expected);
}

void tst_Elements::copyNWalkStopsAtFirstEmptyField()
{
    // How callers take a "|"-separated result apart.
    const QString list = QStringLiteral("/a|/b c|/d||/e");
    QStringList got;
    for (int i = 1; i <= 255; ++i) {
        const QString field = Lumvar->S->CopyN(list, quint8(i), u'|');
        if (field.isEmpty())
            break;
        got.append(field);
    }
    QCOMPARE(got, (QStringList{"/a", "/b c", "/d"}));
}

void tst_Elements::symbolChar_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("i");
    QTest::addColumn<QChar>("expected");
    QTest::newRow("first") << "abc" << 1 << QChar(u'a');
    QTest::newRow("0 counts as 1") << "abc" << 0 << QChar(u'a');
    QTest::newRow("negative counts as 1") << "abc" << -5 << QChar(u'a');
    QTest::newRow("last") << "abc" << 3 << QChar(u'c');
    QTest::newRow("past the end") << "abc" << 4 << QChar(u'#');
    QTest::newRow("far past the end") << "abc" << std::numeric_limits<int>::max() << QChar(u'#');
    QTest::newRow("empty") << "" << 1 << QChar(u'#');
    QTest::newRow("empty at 0") << "" << 0 << QChar(u'#');
}

void tst_Elements::symbolChar()
{
    QFETCH(QString, s);
    QFETCH(int, i);
    QFETCH(QChar, expected);
    QCOMPARE(Lumvar->S->SymbolChar(s, i, u'#'), expected);
}

void tst_Elements::minMaxInt_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("expected");
    QTest::newRow("inside") << 7 << 1 << 10 << 7;
    QTest::newRow("below") << -3 << 1 << 10 << 1;
    QTest::newRow("above") << 11 << 1 << 10 << 10;
    QTest::newRow("on the edges") << 10 << 10 << 10 << 10;
    QTest::newRow("min above max gives max") << 5 << 10 << 1 << 1;
    QTest::newRow("extremes") << std::numeric_limits<int>::min() << 0 << std::numeric_limits<int>::max() << 0;
}

void tst_Elements::minMaxInt()
{
    QFETCH(int, n);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, expected);
    QCOMPARE(Lumvar->N->MinMax(n, min, max), expected);
}

void tst_Elements::minMaxReal_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("n");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("expected");
    QTest::newRow("inside") << 0.5 << 0.0 << 1.0 << 0.5;
    QTest::newRow("below") << -0.1 << 0.0 << 1.0 << 0.0;
    QTest::newRow("above") << 1.5 << 0.0 << 1.0 << 1.0;
    QTest::newRow("nan is below min") << nan << 2.0 << 3.0 << 2.0;
    QTest::newRow("nan with min above max") << nan << 3.0 << 2.0 << 2.0;
    QTest::newRow("min above max gives max") << 5.0 << 10.0 << 1.0 << 1.0;
    QTest::newRow("infinity") << inf << 0.0 << 1.0 << 1.0;
    QTest::newRow("minus infinity") << -inf << 0.0 << 1.0 << 0.0;
}

void tst_Elements::minMaxReal()
{
    QFETCH(double, n);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, expected);
    QCOMPARE(Lumvar->N->MinMax(n, min, max), expected);
}

void tst_Elements::arrayOf()
{
    // Every overload: inside, both edges, just outside each edge, empty.
    const QList<int> ints{10, 20, 30};
    QCOMPARE(Lumvar->ArrayOf(ints, 0, -1), 10);
    QCOMPARE(Lumvar->ArrayOf(ints, 2, -1), 30);
    QCOMPARE(Lumvar->ArrayOf(ints, 3, -1), -1);
    QCOMPARE(Lumvar->ArrayOf(ints, -1, -1), -1);
    QCOMPARE(Lumvar->ArrayOf(QList<int>(), 0, 7), 7);
    QCOMPARE(Lumvar->ArrayOf(QList<int>(), -1, 7), 7);

    const QList<bool> bools{true, false};
    QCOMPARE(Lumvar->ArrayOf(bools, 0, false), true);
    QCOMPARE(Lumvar->ArrayOf(bools, 1, true), false);
    QCOMPARE(Lumvar->ArrayOf(bools, 2, true), true);
    QCOMPARE(Lumvar->ArrayOf(QList<bool>(), 0, true), true);

    const QList<QChar> chars{u'x', u'Ж'};
    QCOMPARE(Lumvar->ArrayOf(chars, 1, u'?'), QChar(u'Ж'));
    QCOMPARE(Lumvar->ArrayOf(chars, -1, u'?'), QChar(u'?'));
    QCOMPARE(Lumvar->ArrayOf(QList<QChar>(), 0, u'?'), QChar(u'?'));

    const QStringList strings{"a", ""};
    QCOMPARE(Lumvar->ArrayOf(strings, 0, QStringLiteral("d")), QStringLiteral("a"));
    QCOMPARE(Lumvar->ArrayOf(strings, 1, QStringLiteral("d")), QString());
    QCOMPARE(Lumvar->ArrayOf(strings, 2, QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(Lumvar->ArrayOf(QStringList(), 0, QStringLiteral("d")), QStringLiteral("d"));

    QString called;
    const QList<TNotifyEvent> events{[&](QObject *) { called = "first"; }, TNotifyEvent()};
    const TNotifyEvent fallback = [&](QObject *) { called = "fallback"; };
    Lumvar->ArrayOf(events, 0, fallback)(nullptr);
    QCOMPARE(called, QStringLiteral("first"));
    QVERIFY(!Lumvar->ArrayOf(events, 1, fallback));
    Lumvar->ArrayOf(events, 2, fallback)(nullptr);
    QCOMPARE(called, QStringLiteral("fallback"));
    Lumvar->ArrayOf(QList<TNotifyEvent>(), -1, fallback)(nullptr);
    QCOMPARE(called, QStringLiteral("fallback"));
}

void tst_Elements::charInSet_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<bool>("expected");
    QTest::newRow("member") << QChar(u'.') << true;
    QTest::newRow("other member") << QChar(u',') << true;
    QTest::newRow("not a member") << QChar(u'1') << false;
    QTest::newRow("zero code") << QChar(u'\0') << false;
    QTest::newRow("top 8-bit member") << QChar(0xFF) << true;
    // Above 255 nothing is a member, whatever its low byte.
    QTest::newRow("Ю has the low byte of .") << QChar(u'Ю') << false;
    QTest::newRow("а has the low byte of 0") << QChar(u'а') << false;
    QTest::newRow("prime has the low byte of 2") << QChar(u'′') << false;
    QTest::newRow("U+01FF has the low byte of ÿ") << QChar(0x01FF) << false;
}

void tst_Elements::charInSet()
{
    QFETCH(QChar, c);
    QFETCH(bool, expected);
    TSysCharSet set;
    // Holds the low bytes of every wide character in the table.
    for (const char m : {'.', ',', '0', '2'})
        set.set(uchar(m));
    set.set(0xFF);
    QCOMPARE(Lumvar->CharInSet(c, set), expected);
}

QTEST_MAIN(tst_Elements)
#include "tst_elements.moc"
