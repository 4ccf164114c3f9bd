/*
 * Gives a FrameClock deadlines read from its own Clock and runs the event loop until due is
 * emitted. One test takes deadlines ahead and past through a data table; the other arms twice
 * before the loop can run. Both then keep the loop turning a while, so that a surplus firing is
 * counted.
 */
#include "ui/frame_clock.h"

#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;

// The frame clock must never fire early (a frame would come too soon), must
// fire once per arming, and must fire for a deadline already past.
class TestFrameClock : public QObject
{
    Q_OBJECT

private slots:
    void firesOnceNotBeforeItsDeadline_data();
    void firesOnceNotBeforeItsDeadline();
    void aNewDeadlineReplacesTheOld();
};

void TestFrameClock::firesOnceNotBeforeItsDeadline_data()
{
    QTest::addColumn<int>("fromNowUs");
    QTest::newRow("a frame ahead") << 16'667;
    QTest::newRow("under a millisecond ahead") << 300;
    QTest::newRow("already past") << -5'000;
}

void TestFrameClock::firesOnceNotBeforeItsDeadline()
{
    QFETCH(int, fromNowUs);
    FrameClock clock;
    QVERIFY(clock.isValid());
    FrameClock::Clock::time_point firedAt;
    // Reads the time inside the signal. A reading taken after wait() returns would be later and
    // could hide an early firing.
    connect(&clock, &FrameClock::due, this, [&] { firedAt = FrameClock::Clock::now(); });
    QSignalSpy due(&clock, &FrameClock::due);

    const auto deadline = FrameClock::Clock::now() + std::chrono::microseconds(fromNowUs);
    clock.fireAt(deadline);
    QVERIFY(clock.isArmed());
    QVERIFY(due.wait(1'000));
    QVERIFY(firedAt >= deadline);
    QVERIFY(!clock.isArmed());
    QTest::qWait(50);
    QCOMPARE(due.count(), 1);
}

void TestFrameClock::aNewDeadlineReplacesTheOld()
{
    FrameClock clock;
    QSignalSpy due(&clock, &FrameClock::due);
    const auto later = FrameClock::Clock::now() + 60ms;
    clock.fireAt(FrameClock::Clock::now() + 5ms);
    // If the 5 ms deadline survived this call, wait() would end about 55 ms before later and the
    // next check would fail.
    clock.fireAt(later);
    QVERIFY(due.wait(1'000));
    QVERIFY(FrameClock::Clock::now() >= later);
    QTest::qWait(20);
    QCOMPARE(due.count(), 1);
}

QTEST_GUILESS_MAIN(TestFrameClock)
#include "tst_frame_clock.moc"
