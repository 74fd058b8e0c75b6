/*
 * Checks NNumber's arithmetic: addition and multiplication of decimal texts of any length,
 * factorial as a decimal text capped at 8192 digits, the common denominator and sum of int
 * fractions, quadratic equations in three forms, a cube root and a proportion. Rows for the
 * long-number operations run with both argument orders, so they also show that the order of
 * arguments does not change the result. mulAgreesWithAdd and factorialLimits check results against
 * each other instead of fixed values: a product must equal a repeated sum, and n! must equal
 * (n-1)! times n. Output parameters start at sentinel values so each test sees that they were
 * written.
 */
#include "lumvar/text/nnumber.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <climits>
#include <cmath>

class tst_LongMath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberAdd_data();
    void numberAdd();
    void numberMul_data();
    void numberMul();
    void mulAgreesWithAdd();
    void factorial_data();
    void factorial();
    void factorialLimits();
    void commonDenominator_data();
    void commonDenominator();
    void fractionAdding_data();
    void fractionAdding();
    void quadratic();
    void vertex();
    void parabola_data();
    void parabola();
    void cubeRootAndProportion();

private:
    NNumber N;
};

void tst_LongMath::numberAdd_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("expected");
    // 999 + 1 carries through every digit and makes the result one digit longer.
    QTest::newRow("carry grows") << "999"
                                 << "1"
                                 << "1000";
    QTest::newRow("zeros") << "0"
                           << "0"
                           << "0";
    // Every non-digit character reads as the digit 0, so "12a" is 120 and 120 + 1 = 121.
    QTest::newRow("letter counts as 0") << "12a"
                                        << "1"
                                        << "121";
    // The minus sign is a non-digit too: "-5" reads as 05, so the sum is 10.
    QTest::newRow("minus counts as 0") << "-5"
                                       << "5"
                                       << "10";
    QTest::newRow("leading zeros dropped") << "0007"
                                           << "003"
                                           << "10";
    // Two empty texts still give "0", never an empty result.
    QTest::newRow("empty") << ""
                           << ""
                           << "0";
    // 2^64 - 1 plus 1, past the range of any built-in integer.
    QTest::newRow("beyond 64 bits") << "18446744073709551615"
                                    << "1"
                                    << "18446744073709551616";
    // 300 nines plus one carries across the whole text and gives 1 followed by 300 zeros.
    QTest::newRow("long carry chain") << QString(300, u'9') << "1" << QStringLiteral("1") + QString(300, u'0');
}

void tst_LongMath::numberAdd()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, expected);
    QCOMPARE(N.NumberAdd(a, b), expected);
    // The swapped call must give the same text.
    QCOMPARE(N.NumberAdd(b, a), expected);
}

void tst_LongMath::numberMul_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("expected");
    // 123 × 456 = 56088.
    QTest::newRow("schoolbook") << "123"
                                << "456"
                                << "56088";
    QTest::newRow("zero factor") << "0"
                                 << "98765"
                                 << "0";
    // 1001 × 1001 = 1002001; zero digits in the middle must keep their places.
    QTest::newRow("zeros inside") << "1001"
                                  << "1001"
                                  << "1002001";
    // 2^32 × 2^32 = 2^64, again past 64 bits.
    QTest::newRow("beyond 64 bits") << "4294967296"
                                    << "4294967296"
                                    << "18446744073709551616";
    // 99999 × 99999 = 9999800001, where every partial product carries.
    QTest::newRow("all nines") << "99999"
                               << "99999"
                               << "9999800001";
    // "1x" reads as 10, and 10 × 2 = 20.
    QTest::newRow("letters count as 0") << "1x"
                                        << "2"
                                        << "20";
    // An empty factor counts as 0 and gives "0".
    QTest::newRow("empty") << ""
                           << "5"
                           << "0";
}

void tst_LongMath::numberMul()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, expected);
    QCOMPARE(N.NumberMul(a, b), expected);
    QCOMPARE(N.NumberMul(b, a), expected);
}

// Multiplying by n is adding n times: the two must agree on long texts.
void tst_LongMath::mulAgreesWithAdd()
{
    const QString x = QStringLiteral("98765432109876543210987654321");
    QString sum = QStringLiteral("0");
    // After k rounds sum holds k copies of x, so it must equal x × k for each k from 1 to 23; the
    // multiplier becomes two digits at k = 10.
    for (int k = 1; k <= 23; ++k) {
        sum = N.NumberAdd(sum, x);
        QCOMPARE(N.NumberMul(x, QString::number(k)), sum);
    }
}

void tst_LongMath::factorial_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // 0!, 1! and any negative n all give "1".
    QTest::newRow("0") << 0 << "1";
    QTest::newRow("1") << 1 << "1";
    QTest::newRow("-5") << -5 << "1";
    QTest::newRow("10") << 10 << "3628800";
    QTest::newRow("20") << 20 << "2432902008176640000";
    // 25! is past 64 bits.
    QTest::newRow("25") << 25 << "15511210043330985984000000";
}

void tst_LongMath::factorial()
{
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(N.Factorial(n), expected);
}

void tst_LongMath::factorialLimits()
{
    // 2728! has 8191 digits and is exact: n! / n = (n-1)! checked by multiplying back.
    QElapsedTimer timer;
    timer.start();
    // The time is only logged, never compared with a limit.
    const QString f2728 = N.Factorial(2728);
    const qint64 ms = timer.elapsed();
    qInfo("Factorial(2728) took %lld ms", ms);
    // 8191 digits is one below the 8192-digit cap, so 2728! is still exact.
    QCOMPARE(f2728.size(), 8191);
    QCOMPARE(N.NumberMul(N.Factorial(2727), QStringLiteral("2728")), f2728);
    // Five divides into 2728 545 times, 25 109 times, 125 21 times and 625 4 times: 545 + 109 + 21
    // + 4 = 679.
    QVERIFY(f2728.endsWith(QString(679, u'0'))); // one zero per factor of five
    QVERIFY(!f2728.endsWith(QString(680, u'0')));

    // Past 8192 digits only the lowest 8192 remain.
    const QString f3000 = N.Factorial(3000);
    QVERIFY(f3000.size() <= 8192);
    // 2999! is itself capped, yet its lowest 8192 digits are exact, and the low digits of a
    // product depend only on the low digits of its factors; the cut may begin with zeros, so they
    // are stripped before comparing.
    const QString full = N.NumberMul(N.Factorial(2999), QStringLiteral("3000"));
    QCOMPARE(f3000, QString(full.right(8192)).remove(QRegularExpression(QStringLiteral("^0+"))));

    // Once the trailing zeros fill the buffer the value is 0, and it stays
    // so without walking every factor up to the largest int (the suite's
    // time limit would catch that).
    QCOMPARE(N.Factorial(40000), QStringLiteral("0"));
    // Even INT_MAX must come back at once as "0".
    QCOMPARE(N.Factorial(INT_MAX), QStringLiteral("0"));
}

void tst_LongMath::commonDenominator_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("expected");
    // FractionCommonDenominator gives the least common multiple: 4 and 6 give 12.
    QTest::newRow("4 6") << 4 << 6 << 12;
    QTest::newRow("6 4") << 6 << 4 << 12;
    QTest::newRow("coprime") << 7 << 5 << 35;
    QTest::newRow("multiple") << 3 << 9 << 9;
    // The sign is dropped: -4 and 6 still give 12.
    QTest::newRow("negative") << -4 << 6 << 12;
    // A zero argument gives 0.
    QTest::newRow("zero") << 0 << 6 << 0;
    // Two primes whose product, 2146654199, lies just below INT_MAX = 2147483647, so the result
    // must be built without overflow.
    QTest::newRow("large primes stay quick") << 46327 << 46337 << 2146654199;
}

void tst_LongMath::commonDenominator()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, expected);
    QCOMPARE(N.FractionCommonDenominator(a, b), expected);
}

void tst_LongMath::fractionAdding_data()
{
    QTest::addColumn<int>("a1");
    QTest::addColumn<int>("b1");
    QTest::addColumn<int>("a2");
    QTest::addColumn<int>("b2");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    // 1/6 + 1/4 = 2/12 + 3/12 = 5/12.
    QTest::newRow("sixths and quarters") << 1 << 6 << 1 << 4 << 5 << 12;
    // 1/2 + 1/2 = 2/2, reduced to 1/1.
    QTest::newRow("halves make one") << 1 << 2 << 1 << 2 << 1 << 1;
    // A zero sum keeps the common denominator 4 instead of being reduced to 0/1.
    QTest::newRow("zero numerator stays unreduced") << 1 << 4 << -1 << 4 << 0 << 4;
    // 1/3 - 1/2 = 2/6 - 3/6 = -1/6.
    QTest::newRow("negative result") << 1 << 3 << -1 << 2 << -1 << 6;
    // A negative denominator moves its sign to the numerator: 1/-2 + 1/3 gives -1/6.
    QTest::newRow("negative denominator") << 1 << -2 << 1 << 3 << -1 << 6;
    // A zero denominator makes both outputs 0 and the returned value NaN.
    QTest::newRow("zero denominator") << 1 << 0 << 1 << 2 << 0 << 0;
}

void tst_LongMath::fractionAdding()
{
    QFETCH(int, a1);
    QFETCH(int, b1);
    QFETCH(int, a2);
    QFETCH(int, b2);
    QFETCH(int, a);
    QFETCH(int, b);
    // 99 is a value no row expects, so both outputs must really be written.
    int ra = 99;
    int rb = 99;
    const double value = N.FractionAdding(a1, b1, a2, b2, ra, rb);
    QCOMPARE(ra, a);
    QCOMPARE(rb, b);
    // The returned value is a / b as a double, or NaN when the denominator is 0.
    if (b == 0)
        QVERIFY(std::isnan(value));
    else
        QCOMPARE(value, double(a) / b);
}

void tst_LongMath::quadratic()
{
    double D = -1;
    double x1 = -1;
    double x2 = -1;
    // x² - 3x + 2: D = 9 - 8 = 1, roots (3 ± 1) / 2, the larger one in x1.
    QVERIFY(N.EqualationQuadratic(1, -3, 2, D, x1, x2));
    QCOMPARE(D, 1.0);
    QCOMPARE(x1, 2.0);
    QCOMPARE(x2, 1.0);
    // With a = 0 the equation is not quadratic: false is returned, D is still b² - 4ac = 9, and
    // both roots are set to 0.
    QVERIFY(!N.EqualationQuadratic(0, 3, 2, D, x1, x2));
    QCOMPARE(D, 9.0);
    QCOMPARE(x1, 0.0);
    QCOMPARE(x2, 0.0);
    // x² + 1 has D = -4 and no real roots, so false is returned.
    QVERIFY(!N.EqualationQuadratic(1, 0, 1, D, x1, x2));
    QCOMPARE(D, -4.0);
    // D = 0 still counts as solved, with both roots -1.
    QVERIFY(N.EqualationQuadratic(1, 2, 1, D, x1, x2)); // one double root
    QCOMPARE(x1, -1.0);
    QCOMPARE(x2, -1.0);
}

void tst_LongMath::vertex()
{
    double xe = 5;
    // This form gives the vertex x = -b / (2a) = 8 / 4 = 2.
    QVERIFY(N.EqualationQuadratic(2.0, -8.0, xe));
    QCOMPARE(xe, 2.0);
    // With a = 0 there is no vertex: false, and xe is set to 0.
    QVERIFY(!N.EqualationQuadratic(0.0, 1.0, xe));
    QCOMPARE(xe, 0.0);
}

void tst_LongMath::parabola_data()
{
    QTest::addColumn<QList<double>>("points");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<double>>("abc");
    // The points (0,1), (1,2) and (2,5) lie on y = x² + 1.
    QTest::newRow("through three points") << QList<double>{0, 1, 1, 2, 2, 5} << true << QList<double>{1, 0, 1};
    QTest::newRow("order does not matter") << QList<double>{2, 5, 0, 1, 1, 2} << true << QList<double>{1, 0, 1};
    // Three points on a line give a = 0 and still count as a success.
    QTest::newRow("a line is a flat parabola") << QList<double>{0, 1, 1, 3, 2, 5} << true << QList<double>{0, 2, 1};
    // Two points with the same x give false and reset a, b and c from 9 to 0.
    QTest::newRow("first two share x") << QList<double>{1, 1, 1, 2, 2, 5} << false << QList<double>{0, 0, 0};
    QTest::newRow("last two share x") << QList<double>{0, 1, 2, 2, 2, 5} << false << QList<double>{0, 0, 0};
}

void tst_LongMath::parabola()
{
    QFETCH(QList<double>, points);
    QFETCH(bool, ok);
    QFETCH(QList<double>, abc);
    double a = 9;
    double b = 9;
    double c = 9;
    QCOMPARE(N.EqualationQuadratic(points[0], points[1], points[2], points[3], points[4], points[5], a, b, c), ok);
    QCOMPARE(a, abc[0]);
    QCOMPARE(b, abc[1]);
    QCOMPARE(c, abc[2]);
}

void tst_LongMath::cubeRootAndProportion()
{
    // The cube root keeps the sign of a negative argument.
    QCOMPARE(N.Sqrt3(-8), -2.0);
    QCOMPARE(N.Sqrt3(27), 3.0);
    QCOMPARE(N.Sqrt3(0), 0.0);
    // Gives the first argument times the third over the second: 3 × 8 / 4 = 6; a zero second
    // argument gives 0.
    QCOMPARE(N.ProportionY1(3, 4, 8), 6.0);
    QCOMPARE(N.ProportionY1(3, 0, 8), 0.0);
}

QTEST_MAIN(tst_LongMath)
#include "tst_longmath.moc"
