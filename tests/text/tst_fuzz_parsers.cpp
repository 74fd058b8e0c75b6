#include "lumvar/text/nnumber.h"
#include "lumvar/text/nradian.h"
#include "lumvar/text/nstring.h"
#include "notices.h"
#include "textsource.h"

#include <QTest>

#include <algorithm>

class tst_FuzzParsers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsers_data();
    void parsers();

private:
    NNumber N;
    NString S;
    NRadian R;
};

void tst_FuzzParsers::parsers_data()
{
    QTest::addColumn<int>("parser");
    // The number is the seed's too; 4, the root's range reader, is fuzzed
    // with the root (tests/core/tst_helpers).
    QTest::newRow("SystemNumAto10") << 0;
    QTest::newRow("SystemNumNAto10") << 1;
    QTest::newRow("CodeToStr") << 2;
    QTest::newRow("StrToColor") << 3;
    QTest::newRow("NumberAdd") << 5;
    QTest::newRow("NumberMul") << 6;
    QTest::newRow("Decode") << 7;
}

// Each parser gets a few thousand random texts; it must return, and its
// result must keep the shape the callers rely on.
void tst_FuzzParsers::parsers()
{
    QFETCH(int, parser);
    // A parser may report a number it cannot read; keep such notices quiet.
    Notices notices;
    TextSource source(0x5eed0000u + std::uint64_t(parser));
    for (int round = 0; round < 3000; ++round) {
        const QString s = source.next(round % 50 == 0 ? 400 : 40);
        const quint8 base = quint8(source.pick(40));
        switch (parser) {
        case 0: {
            const qint64 v = N.SystemNumAto10(s, base);
            if (base < 2 || base > 36)
                QCOMPARE(v, qint64(0));
            break;
        }
        case 1: {
            const qint64 v = N.SystemNumNAto10(s, base);
            if (base < 2 || base > 36)
                QCOMPARE(v, qint64(0));
            // Whatever it reads, writing it back in complement form and reading
            // again gives the same value (the text's width may differ).
            if (base >= 2 && base <= 36 && base != 3)
                QCOMPARE(N.SystemNumNAto10(N.SystemNumN10toB(v, base), base), v);
            break;
        }
        case 2: {
            const QString r = S.CodeToStr(s);
            QCOMPARE(r.size(), s.count(u'#'));
            break;
        }
        case 3: {
            const TColor c = S.StrToColor(s, source.pick(2) == 1);
            QCOMPARE(c & 0xFF000000u, 0u);
            break;
        }
        case 5: {
            const QString t = source.next(40);
            const QString r = N.NumberAdd(s, t);
            QVERIFY(!r.isEmpty() && r.size() <= std::max(s.size(), t.size()) + 1);
            QVERIFY(r == QStringLiteral("0") || r.front() != u'0');
            for (QChar c : r)
                QVERIFY(c.isDigit() && c.unicode() < 128);
            break;
        }
        case 6: {
            const QString t = source.next(40);
            const QString r = N.NumberMul(s, t);
            QVERIFY(!r.isEmpty() && r.size() <= s.size() + t.size() + 1);
            QVERIFY(r == QStringLiteral("0") || r.front() != u'0');
            break;
        }
        case 7: {
            QChar zn;
            double d = 0;
            double m = 0;
            double sec = 0;
            QString dms;
            const double v = R.Decode(s, zn, d, m, sec, dms);
            QVERIFY(zn == u'+' || zn == u'-');
            QVERIFY(!(d < 0) && !(m < 0) && !(sec < 0));
            QVERIFY(dms.size() <= 3);
            Q_UNUSED(v);
            break;
        }
        }
    }
}

QTEST_MAIN(tst_FuzzParsers)
#include "tst_fuzz_parsers.moc"
