#include "platform/os/steadyclock.h"

#include <QTest>

using namespace std::chrono;

class tst_SteadyClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void farFromDeadline_data();
    void farFromDeadline();
    void agreesWithPreciseClockAroundDeadline();
};

void tst_SteadyClock::farFromDeadline_data()
{
    QTest::addColumn<qint64>("offsetMs");
    QTest::addColumn<bool>("passed");
    QTest::newRow("an hour ago") << qint64(-3600000) << true;
    QTest::newRow("a millisecond ago") << qint64(-1) << true;
    QTest::newRow("in a second") << qint64(1000) << false;
    QTest::newRow("in an hour") << qint64(3600000) << false;
}

void tst_SteadyClock::farFromDeadline()
{
    QFETCH(qint64, offsetMs);
    QFETCH(bool, passed);
    const auto t = steady_clock::now() + milliseconds(offsetMs);
    // Enough calls in a row to go past the run answered from ticks.
    for (int i = 0; i < 200; ++i)
        QCOMPARE(platform::steadyClockPassed(t), passed);
}

// Every answer must be the one a precise read gives at some moment during
// the call: never "not yet" once the deadline was already past, never
// "passed" while it is still ahead.
void tst_SteadyClock::agreesWithPreciseClockAroundDeadline()
{
    for (int round = 0; round < 3; ++round) {
        const auto t = steady_clock::now() + milliseconds(20);
        const auto until = t + milliseconds(20);
        long calls = 0;
        bool sawNotYet = false;
        bool sawPassed = false;
        for (auto before = steady_clock::now(); before < until; ++calls) {
            const bool passed = platform::steadyClockPassed(t);
            const auto after = steady_clock::now();
            if (before > t)
                QVERIFY2(passed, qPrintable(QStringLiteral("call %1 said not yet after the deadline").arg(calls)));
            if (after <= t)
                QVERIFY2(!passed, qPrintable(QStringLiteral("call %1 said passed before the deadline").arg(calls)));
            sawNotYet = sawNotYet || !passed;
            sawPassed = sawPassed || passed;
            before = steady_clock::now();
        }
        QVERIFY(sawNotYet);
        QVERIFY(sawPassed);
    }
}

QTEST_APPLESS_MAIN(tst_SteadyClock)
#include "tst_steadyclock.moc"
