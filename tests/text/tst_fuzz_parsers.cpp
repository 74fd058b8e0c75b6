#include "modalwatcher.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <random>

// Random text for the parsers: mostly the characters they treat specially,
// runs of digits, and some arbitrary code units.
class TextSource
{
public:
    explicit TextSource(std::uint64_t seed)
        : engine(seed)
    {
    }

    QString next(int maxLength)
    {
        static const QString special = QStringLiteral("0123456789#-,. +°′″'\"чмсabfzAFZ#&;ЁёЖж");
        const int length = pick(maxLength + 1);
        QString s;
        while (s.size() < length) {
            switch (pick(8)) {
            case 0:
                // Now and then a run long enough to overflow 64 bits (the
                // number reader then shows its message, which is slow).
                s += QString(pick(40) == 0 ? pick(40) + 1 : pick(4) + 1, QChar(char16_t(u'0' + pick(10))));
                break;
            case 1:
                s += QChar(char16_t(pick(0x10000)));
                break;
            default:
                s += special[pick(int(special.size()))];
            }
        }
        return s;
    }

    int pick(int range) { return std::uniform_int_distribution<int>(0, range - 1)(engine); }

private:
    std::mt19937_64 engine;
};

class tst_FuzzParsers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void parsers_data();
    void parsers();

private:
    std::unique_ptr<LumvarFixture> fx;
};

void tst_FuzzParsers::initTestCase()
{
    fx = std::make_unique<LumvarFixture>();
}

void tst_FuzzParsers::cleanupTestCase()
{
    fx.reset();
}

void tst_FuzzParsers::parsers_data()
{
    QTest::addColumn<int>("parser");
    const char *names[] = {"SystemNumAto10",   "SystemNumNAto10", "CodeToStr", "StrToColor",
                           "AffiliationRange", "NumberAdd",       "NumberMul", "Decode"};
    for (int i = 0; i < 8; ++i)
        QTest::newRow(names[i]) << i;
}

// Each parser gets a few thousand random texts; it must return, and its
// result must keep the shape the callers rely on.
void tst_FuzzParsers::parsers()
{
    QFETCH(int, parser);
    // A parser may report a number it cannot read; answer every such box.
    ModalWatcher closer;
    TextSource source(0x5eed0000u + std::uint64_t(parser));
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < 3000; ++round) {
        const QString s = source.next(round % 50 == 0 ? 400 : 40);
        const quint8 base = quint8(source.pick(40));
        switch (parser) {
        case 0: {
            const qint64 v = Lumvar->N->SystemNumAto10(s, base);
            if (base < 2 || base > 36)
                QCOMPARE(v, qint64(0));
            break;
        }
        case 1: {
            const qint64 v = Lumvar->N->SystemNumNAto10(s, base);
            if (base < 2 || base > 36)
                QCOMPARE(v, qint64(0));
            // Whatever it reads, writing it back in complement form and reading
            // again gives the same value (the text's width may differ).
            if (base >= 2 && base <= 36 && base != 3)
                QCOMPARE(Lumvar->N->SystemNumNAto10(Lumvar->N->SystemNumN10toB(v, base), base), v);
            break;
        }
        case 2: {
            const QString r = Lumvar->S->CodeToStr(s);
            QCOMPARE(r.size(), s.count(u'#'));
            break;
        }
        case 3: {
            const TColor c = Lumvar->S->StrToColor(s, source.pick(2) == 1);
            QCOMPARE(c & 0xFF000000u, 0u);
            break;
        }
        case 4:
            Lumvar->AffiliationRange(source.pick(2000) - 1000, s);
            break;
        case 5: {
            const QString t = source.next(40);
            const QString r = Lumvar->N->NumberAdd(s, t);
            QVERIFY(!r.isEmpty() && r.size() <= std::max(s.size(), t.size()) + 1);
            QVERIFY(r == QStringLiteral("0") || r.front() != u'0');
            for (QChar c : r)
                QVERIFY(c.isDigit() && c.unicode() < 128);
            break;
        }
        case 6: {
            const QString t = source.next(40);
            const QString r = Lumvar->N->NumberMul(s, t);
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
            const double v = Lumvar->R->Decode(s, zn, d, m, sec, dms);
            QVERIFY(zn == u'+' || zn == u'-');
            QVERIFY(!(d < 0) && !(m < 0) && !(sec < 0));
            QVERIFY(dms.size() <= 3);
            Q_UNUSED(v);
            break;
        }
        }
    }
    QVERIFY2(timer.elapsed() < 120000, "a parser is far too slow");
}

QTEST_MAIN(tst_FuzzParsers)
#include "tst_fuzz_parsers.moc"
