/*
 * Drives the NNumber base-conversion methods through Qt Test data-driven cases. Each *_data slot
 * fills a table of inputs, bases and expected results, and the matching slot fetches every row
 * with QFETCH and compares it with one call on the shared NNumber member. The rows pin down the
 * conventions the conversion code keeps. Negatives are written in a radix complement a whole
 * number of bytes wide, readers wrap on 64-bit overflow instead of failing, characters outside a
 * base still count as digits, and bases outside 2 to 36 give an empty string or zero.
 * complementRoundTrip checks that the complement writer and reader undo each other.
 */
#include "lumvar/text/nnumber.h"

#include <QTest>

#include <cmath>
#include <limits>

class tst_SystemNum : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toBase_data();
    void toBase();
    void complement_data();
    void complement();
    void complementRoundTrip();
    void real_data();
    void real();
    void fraction_data();
    void fraction();
    void fromBase_data();
    void fromBase();
    void fromComplement_data();
    void fromComplement();
    void realFromBase_data();
    void realFromBase();
    void baseToBase_data();
    void baseToBase();
    void invalidBases();
    void shorthands();

private:
    // Shared by every test slot; rows call it directly and nothing resets it between them.
    NNumber N;
};

void tst_SystemNum::toBase_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << qint64(0) << 10 << "0";
    QTest::newRow("255 hex") << qint64(255) << 16 << "FF";
    QTest::newRow("binary") << qint64(10) << 2 << "1010";
    // 35*36+10 = 1270, so the two base-36 digits are 35 (Z) and 10 (A).
    QTest::newRow("base 36 letters") << qint64(35 * 36 + 10) << 36 << "ZA";
    QTest::newRow("max") << std::numeric_limits<qint64>::max() << 16 << "7FFFFFFFFFFFFFFF";
    // A negative input goes to the complement writer, so -1 becomes the single byte FF. The last
    // row shows that positive input is not padded on this path.
    QTest::newRow("negative goes to complement") << qint64(-1) << 16 << "FF";
    QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << 16 << "8000000000000000";
    QTest::newRow("no padding for positive") << qint64(300) << 10 << "300";
}

void tst_SystemNum::toBase()
{
    QFETCH(qint64, n);
    QFETCH(int, b);
    QFETCH(QString, expected);
    QCOMPARE(N.SystemNum10toB(n, quint8(b)), expected);
}

void tst_SystemNum::complement_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("expected");
    QTest::newRow("-1 hex") << qint64(-1) << 16 << "FF";
    // -129 does not fit in one byte, so two bytes are used: 65536-129 = 65407 = FF7F.
    QTest::newRow("-129 needs two bytes") << qint64(-129) << 16 << "FF7F";
    QTest::newRow("-128 binary") << qint64(-128) << 2 << "10000000";
    // In base 3 a byte takes five digits, and the largest five-digit value 3^5-1 = 242 reads
    // 22222.
    QTest::newRow("-1 base 3 has five digits") << qint64(-1) << 3 << "22222";
    QTest::newRow("5 hex padded") << qint64(5) << 16 << "05";
    // Positives are padded on this path too: 300 needs two bytes, and each decimal byte takes
    // three digits, giving six.
    QTest::newRow("300 decimal two bytes") << qint64(300) << 10 << "000300";
    // One decimal byte is three digits, so -128 is written as 1000-128 = 872.
    QTest::newRow("-128 decimal") << qint64(-128) << 10 << "872";
    QTest::newRow("four bytes") << qint64(-40000) << 16 << "FFFF63C0";
    QTest::newRow("most negative binary")
        << std::numeric_limits<qint64>::min() << 2 << QString(u'1') + QString(63, u'0');
    QTest::newRow("most negative base 36") << std::numeric_limits<qint64>::min() << 36 << "ZZZY1XAZHGWXLRLS";
}

void tst_SystemNum::complement()
{
    QFETCH(qint64, n);
    QFETCH(int, b);
    QFETCH(QString, expected);
    QCOMPARE(N.SystemNumN10toB(n, quint8(b)), expected);
}

// What the complement writer produces, the complement reader must give back,
// in every base and at every width boundary.
void tst_SystemNum::complementRoundTrip()
{
    // Values sit on each side of the one-, two-, four- and eight-byte widths, plus both qint64
    // extremes.
    const qint64 values[] = {0,
                             1,
                             -1,
                             127,
                             -128,
                             128,
                             -129,
                             32767,
                             -32768,
                             32768,
                             -32769,
                             2147483647,
                             -2147483648LL,
                             2147483648LL,
                             -2147483649LL,
                             std::numeric_limits<qint64>::max(),
                             std::numeric_limits<qint64>::min(),
                             -123456789012LL};
    for (int b = 2; b <= 36; ++b) {
        if (b == 3)
            continue; // too few digits per byte for the whole range; see below
        for (qint64 v : values) {
            const QString text = N.SystemNumN10toB(v, quint8(b));
            QVERIFY2(N.SystemNumNAto10(text, quint8(b)) == v,
                     qPrintable(QStringLiteral("base %1 value %2 text %3").arg(b).arg(v).arg(text)));
        }
    }
    // Base 3 is checked only on these values, which round-trip even though five base-3 digits hold
    // fewer than 256 values.
    for (qint64 v : {qint64(-1), qint64(-115), qint64(127), qint64(-26281), qint64(-1339300753), qint64(5)})
        QCOMPARE(N.SystemNumNAto10(N.SystemNumN10toB(v, 3), 3), v);
}

void tst_SystemNum::real_data()
{
    QTest::addColumn<double>("n");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<QString>("expected");
    // 2 is 10 and .75 is .11 in binary, padded to three digits as 110. The separator is a comma.
    QTest::newRow("2.75 binary") << 2.75 << 2 << 3 << "10,110";
    QTest::newRow("no digits") << 2.75 << 2 << 0 << "10";
    // With one digit, 0.99 gives 9: extra digits are cut off.
    QTest::newRow("cut, not rounded") << 0.99 << 10 << 1 << "0,9";
    QTest::newRow("hex fraction") << 10.5 << 16 << 2 << "A,80";
    QTest::newRow("NaN reads as zero") << std::nan("") << 10 << 2 << "0,00";
    // Infinity is clamped to the qint64 maximum, and in the next row -1e300 is clamped to the
    // minimum.
    QTest::newRow("infinity clamps") << std::numeric_limits<double>::infinity() << 16 << 1 << "7FFFFFFFFFFFFFFF,0";
    QTest::newRow("huge negative clamps") << -1e300 << 16 << 0 << "8000000000000000";
    // The integer part -1 is written as the one-byte decimal complement 1000-1 = 999, and the
    // fraction digits come out as zeros.
    QTest::newRow("negative fraction digits are zeros") << -1.5 << 10 << 2 << "999,00";
}

void tst_SystemNum::real()
{
    QFETCH(double, n);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(QString, expected);
    QCOMPARE(N.SystemNum10toB(n, quint8(b), quint8(c)), expected);
}

void tst_SystemNum::fraction_data()
{
    QTest::addColumn<qint64>("num");
    QTest::addColumn<qint64>("den");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1/3") << qint64(1) << qint64(3) << 10 << 5 << "0,33333";
    QTest::newRow("7/2 binary") << qint64(7) << qint64(2) << 2 << 3 << "11,100";
    QTest::newRow("1/16 hex") << qint64(1) << qint64(16) << 16 << 2 << "0,10";
    QTest::newRow("no digits") << qint64(7) << qint64(2) << 10 << 0 << "3";
    // A zero denominator yields an empty string.
    QTest::newRow("zero den") << qint64(1) << qint64(0) << 10 << 3 << "";
    // Digits of a huge denominator must not overflow the remainder step.
    QTest::newRow("huge den") << std::numeric_limits<qint64>::max() - 1 << std::numeric_limits<qint64>::max() << 10 << 3
                              << "0,999";
    QTest::newRow("negative den ends") << qint64(1) << qint64(-4) << 10 << 2 << "0,25";
    // -7/2 truncates to -3, written 1000-3 = 997, and the remainder gives the digit 5.
    QTest::newRow("negative num") << qint64(-7) << qint64(2) << 10 << 1 << "997,5";
    // min / -1 overflows qint64, so the expected integer part is the complement text of min
    // itself.
    QTest::newRow("most negative / -1 wraps")
        << std::numeric_limits<qint64>::min() << qint64(-1) << 16 << 1 << "8000000000000000,0";
}

void tst_SystemNum::fraction()
{
    QFETCH(qint64, num);
    QFETCH(qint64, den);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(QString, expected);
    QCOMPARE(N.SystemNum10toB(num, den, quint8(b), quint8(c)), expected);
}

void tst_SystemNum::fromBase_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("a");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("lower hex") << "ff" << 16 << qint64(255);
    QTest::newRow("upper hex") << "FF" << 16 << qint64(255);
    // '#' is taken as the digit zero, so #FF reads as 0FF.
    QTest::newRow("hash is a leading zero") << "#FF" << 16 << qint64(255);
    // A digit above the base is still weighted by the base: 1*4+0*2+2 = 6.
    QTest::newRow("digit beyond base") << "102" << 2 << qint64(6);
    // The space counts as a zero digit, so "1 1" reads as 101.
    QTest::newRow("inner separator takes a place") << "1 1" << 10 << qint64(101);
    // '-' is not taken as a sign.
    QTest::newRow("no sign") << "-5" << 10 << qint64(5);
    QTest::newRow("empty") << "" << 10 << qint64(0);
    QTest::newRow("16 hex digits wrap negative") << "FFFFFFFFFFFFFFFF" << 16 << qint64(-1);
    QTest::newRow("base 36") << "zz" << 36 << qint64(35 * 36 + 35);
    // Longer than a byte's count of characters: read whole, wrapping.
    QTest::newRow("300 characters") << QString(299, u'0') + u'7' << 10 << qint64(7);
    // 2^64+1 wraps modulo 2^64 to 1.
    QTest::newRow("overflow wraps") << "18446744073709551617" << 10 << qint64(1);
}

void tst_SystemNum::fromBase()
{
    QFETCH(QString, s);
    QFETCH(int, a);
    QFETCH(qint64, expected);
    QCOMPARE(N.SystemNumAto10(s, quint8(a)), expected);
}

void tst_SystemNum::fromComplement_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("a");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("FF") << "FF" << 16 << qint64(-1);
    QTest::newRow("7F") << "7F" << 16 << qint64(127);
    QTest::newRow("FF7F") << "FF7F" << 16 << qint64(-129);
    QTest::newRow("empty") << "" << 16 << qint64(0);
    // A text shorter than one byte's digits is read as one byte, so F gives 15. In the next row
    // FFF is two bytes and gives 4095.
    QTest::newRow("short text is one byte") << "F" << 16 << qint64(15);
    QTest::newRow("three digits are two bytes") << "FFF" << 16 << qint64(4095);
    QTest::newRow("decimal 872") << "872" << 10 << qint64(-128);
    QTest::newRow("eight bytes") << "FFFFFFFFFFFFFFFE" << 16 << qint64(-2);
    QTest::newRow("beyond eight bytes keeps the wrap") << "1FFFFFFFFFFFFFFFF" << 16 << qint64(-1);
    // The digits are weighted by base 2 even though they are out of range: 9*2+9 = 27.
    QTest::newRow("digits beyond base") << "99" << 2 << qint64(27);
    // Eight bytes of decimal digits pass 2^64 before the sign is known.
    QTest::newRow("eight bytes decimal") << "999999999999999999999995" << 10 << qint64(-5);
    QTest::newRow("eight bytes decimal positive")
        << "000009223372036854775807" << 10 << std::numeric_limits<qint64>::max();
    // Base 3 has five digits to a byte (243 < 256): -128 and +115 share a text.
    QTest::newRow("base 3 ambiguity") << "11021" << 3 << qint64(115);
}

void tst_SystemNum::fromComplement()
{
    QFETCH(QString, s);
    QFETCH(int, a);
    QFETCH(qint64, expected);
    QCOMPARE(N.SystemNumNAto10(s, quint8(a)), expected);
}

void tst_SystemNum::realFromBase_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("a");
    QTest::addColumn<double>("expected");
    QTest::newRow("A,8 hex") << "A,8" << 16 << 10.5;
    QTest::newRow("binary") << "10,11" << 2 << 2.75;
    // '.' counts as a zero digit, so 1.5 reads as 105.
    QTest::newRow("point is not a separator") << "1.5" << 10 << 105.0;
    // Only the first comma splits the text; later commas act as zero digits: 1 + 5/10 + 0/100 +
    // 5/1000 = 1.505.
    QTest::newRow("only the first comma") << "1,5,5" << 10 << 1.505;
    QTest::newRow("no integer part") << ",25" << 10 << 0.25;
    // Two thousand nines must add up to a finite value within the tolerance of 1.0.
    QTest::newRow("long fraction stays finite") << "0," + QString(2000, u'9') << 10 << 1.0;
}

void tst_SystemNum::realFromBase()
{
    QFETCH(QString, s);
    QFETCH(int, a);
    QFETCH(double, expected);
    const double got = N.SystemNumRAto10(s, quint8(a));
    // Compared within 1e-9. On failure the value received is printed with 17 significant digits.
    QVERIFY2(std::abs(got - expected) < 1e-9, qPrintable(QString::number(got, 'g', 17)));
}

void tst_SystemNum::baseToBase_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("expected");
    QTest::newRow("octal to hex") << "377" << 8 << 16 << "FF";
    QTest::newRow("zero") << "0" << 10 << 2 << "0";
    // The text that SystemNumAto10 reads as -1 is expected to come out as "0" here, not as a
    // complement.
    QTest::newRow("wrapped reading gives 0") << "FFFFFFFFFFFFFFFF" << 16 << 10 << "0";
    // 255 = 7*36+3, so the base-36 digits are 7 and 3.
    QTest::newRow("hex to base 36") << "FF" << 16 << 36 << "73";
}

void tst_SystemNum::baseToBase()
{
    QFETCH(QString, s);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, expected);
    QCOMPARE(N.SystemNumAtoB(s, quint8(a), quint8(b)), expected);
}

void tst_SystemNum::invalidBases()
{
    // 0 and 1 lie below, and 37 and 255 above, the accepted range of 2 to 36. Every method must
    // return an empty QString or zero, whichever side holds the bad base.
    for (int b : {0, 1, 37, 255}) {
        const quint8 base = quint8(b);
        QCOMPARE(N.SystemNum10toB(qint64(5), base), QString());
        QCOMPARE(N.SystemNumN10toB(-5, base), QString());
        QCOMPARE(N.SystemNum10toB(2.5, base, 2), QString());
        QCOMPARE(N.SystemNum10toB(1, 3, base, 2), QString());
        QCOMPARE(N.SystemNumAto10(QStringLiteral("11"), base), qint64(0));
        QCOMPARE(N.SystemNumNAto10(QStringLiteral("11"), base), qint64(0));
        QCOMPARE(N.SystemNumRAto10(QStringLiteral("1,1"), base), 0.0);
        QCOMPARE(N.SystemNumAtoB(QStringLiteral("11"), base, 10), QString());
        QCOMPARE(N.SystemNumAtoB(QStringLiteral("11"), 10, base), QString());
    }
}

void tst_SystemNum::shorthands()
{
    QCOMPARE(N.SystemNum10to2(5), QStringLiteral("101"));
    // -2 in one complement byte is 256-2 = 254 = FE.
    QCOMPARE(N.SystemNum10to16(-2), QStringLiteral("FE"));
    QCOMPARE(N.SystemNum2to10(QStringLiteral("1111")), qint64(15));
    // Lowercase hex is accepted, and sixteen digits reach the qint64 maximum without wrapping.
    QCOMPARE(N.SystemNum16to10(QStringLiteral("7fffffffffffffff")), std::numeric_limits<qint64>::max());
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(tst_SystemNum)
#include "tst_systemnum.moc"
