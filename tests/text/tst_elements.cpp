/*
 * Checks NString::CopyN, which takes one field from separated text by a 1-based byte index;
 * NString::SymbolChar, which returns a character by a 1-based position or a fallback; and the int
 * and double overloads of NNumber::MinMax, which clamp a value. Each test slot runs its table
 * through the member N or S.
 */
#include "lumvar/text/nnumber.h"
#include "lumvar/text/nstring.h"

#include <QTest>

#include <cmath>
#include <limits>

class tst_Elements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyN_data();
    void copyN();
    void copyNWalkStopsAtFirstEmptyField();
    void symbolChar_data();
    void symbolChar();
    void minMaxInt_data();
    void minMaxInt();
    void minMaxReal_data();
    void minMaxReal();

private:
    NNumber N;
    NString S;
};

void tst_Elements::copyN_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    // An index of 0 counts as 1, and an index past the last field gives an empty string.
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
    // Only the given separator splits the text, so "/" and spaces stay inside a field.
    QTest::newRow("other separators are text") << "a/b|c" << 1 << "a/b";
    QTest::newRow("folders with spaces") << "/home/u/My Docs|/tmp" << 1 << "/home/u/My Docs";
    QTest::newRow("cyrillic") << "Папка|Файл" << 2 << "Файл";

    // The 255th field is the last one a byte can reach.
    QStringList many;
    // Builds 300 fields, so field 255, the highest index a quint8 can hold, exists.
    for (int i = 1; i <= 300; ++i)
        many.append(QString::number(i));
    QTest::newRow("field 255") << many.join(u'|') << 255 << "255";
}

void tst_Elements::copyN()
{
    QFETCH(QString, s);
    QFETCH(int, index);
    QFETCH(QString, expected);
    QCOMPARE(S.CopyN(s, quint8(index), u'|'), expected);
}

// A caller walks indexes 1 to 255 and stops at the first empty field, so "/e" after the empty
// field "||" is never reached.
void tst_Elements::copyNWalkStopsAtFirstEmptyField()
{
    // How callers take a "|"-separated result apart.
    const QString list = QStringLiteral("/a|/b c|/d||/e");
    QStringList got;
    for (int i = 1; i <= 255; ++i) {
        const QString field = S.CopyN(list, quint8(i), u'|');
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
    // Positions below 1 read the first character, and positions past the end give the fallback
    // "#". At INT_MAX the lookup must still return the fallback.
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
    QCOMPARE(S.SymbolChar(s, i, u'#'), expected);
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
    // With min above max, the max bound decides: 5 clamped to [10, 1] gives 1.
    QTest::newRow("min above max gives max") << 5 << 10 << 1 << 1;
    QTest::newRow("extremes") << std::numeric_limits<int>::min() << 0 << std::numeric_limits<int>::max() << 0;
}

void tst_Elements::minMaxInt()
{
    QFETCH(int, n);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, expected);
    QCOMPARE(N.MinMax(n, min, max), expected);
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
    // NaN comes back as min, 2.0, and with min above max it comes back as max, 2.0, as it does for
    // ordinary values.
    QTest::newRow("nan is below min") << nan << 2.0 << 3.0 << 2.0;
    QTest::newRow("nan with min above max") << nan << 3.0 << 2.0 << 2.0;
    QTest::newRow("min above max gives max") << 5.0 << 10.0 << 1.0 << 1.0;
    // Infinities clamp to the nearer bound, like any other value out of range.
    QTest::newRow("infinity") << inf << 0.0 << 1.0 << 1.0;
    QTest::newRow("minus infinity") << -inf << 0.0 << 1.0 << 0.0;
}

void tst_Elements::minMaxReal()
{
    QFETCH(double, n);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, expected);
    QCOMPARE(N.MinMax(n, min, max), expected);
}

QTEST_MAIN(tst_Elements)
#include "tst_elements.moc"
