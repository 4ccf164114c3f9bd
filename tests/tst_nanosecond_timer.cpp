/*
 * Arms a NanosecondTimer with deadlines on its own Clock and waits in the event loop for due. The
 * data rows cover a deadline ahead, one very near and one past, while the last test replaces a
 * pending deadline with a later one. Counting goes on after the first signal, since a repeat would
 * come only then.
 */
#include "timing/nanosecond_timer.h"

#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;

// The timer must never fire early (a frame would come too soon), must
// fire once per arming, and must fire for a deadline already past.
class TestNanosecondTimer : public QObject
{
    Q_OBJECT

private slots:
    void firesOnceNotBeforeItsDeadline_data();
    void firesOnceNotBeforeItsDeadline();
    void aNewDeadlineReplacesTheOld();
};

void TestNanosecondTimer::firesOnceNotBeforeItsDeadline_data()
{
    QTest::addColumn<int>("fromNowUs");
    QTest::newRow("a frame ahead") << 16'667;
    // 300 µs is 0 in whole milliseconds, so a wait cut down to those would end before the
    // deadline.
    QTest::newRow("under a millisecond ahead") << 300;
    QTest::newRow("already past") << -5'000;
}

void TestNanosecondTimer::firesOnceNotBeforeItsDeadline()
{
    QFETCH(int, fromNowUs);
    NanosecondTimer timer;
    QVERIFY(timer.isValid());
    NanosecondTimer::Clock::time_point firedAt;
    connect(&timer, &NanosecondTimer::due, this, [&] { firedAt = NanosecondTimer::Clock::now(); });
    QSignalSpy due(&timer, &NanosecondTimer::due);

    const auto deadline = NanosecondTimer::Clock::now() + std::chrono::microseconds(fromNowUs);
    timer.fireAt(deadline);
    QVERIFY(timer.isArmed());
    QVERIFY(due.wait(1'000));
    QVERIFY(firedAt >= deadline);
    QVERIFY(!timer.isArmed());
    // Runs the event loop for 50 ms more; without it a second firing would go uncounted.
    QTest::qWait(50);
    QCOMPARE(due.count(), 1);
}

void TestNanosecondTimer::aNewDeadlineReplacesTheOld()
{
    NanosecondTimer timer;
    QSignalSpy due(&timer, &NanosecondTimer::due);
    const auto later = NanosecondTimer::Clock::now() + 60ms;
    timer.fireAt(NanosecondTimer::Clock::now() + 5ms);
    // Only this deadline may fire: the earlier one would end the wait too soon, and both would
    // make the count 2.
    timer.fireAt(later);
    QVERIFY(due.wait(1'000));
    QVERIFY(NanosecondTimer::Clock::now() >= later);
    QTest::qWait(20);
    QCOMPARE(due.count(), 1);
}

QTEST_GUILESS_MAIN(TestNanosecondTimer)
#include "tst_nanosecond_timer.moc"
