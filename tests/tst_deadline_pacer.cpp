#include "timing/deadline_pacer.h"
#include "timing/schedule.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <thread>

class TestDeadlinePacer : public QObject
{
    Q_OBJECT

private slots:
    void lateWorkerKeepsOrRestartsItsSchedule_data();
    void lateWorkerKeepsOrRestartsItsSchedule();
    void holdUpIsNotMadeUpByTheNextPause();
    void stopRequestCutsAPauseShort();
    void stopRequestMadeBeforeThePauseIsSeen();
};

void TestDeadlinePacer::lateWorkerKeepsOrRestartsItsSchedule_data()
{
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("lateMs");
    QTest::addColumn<int>("nextDeadlineMs");

    // A worker paused once from 0 and comes back for its second pause
    // `lateMs` after the first deadline. Up to the bound the second deadline
    // stays where the schedule put it; past it, the pause counts from now.
    const int bound = int(Schedule::kHoldUp.count());
    QTest::newRow("on time") << 1000 << 0 << 2000;
    QTest::newRow("just late") << 1000 << 1 << 2000;
    QTest::newRow("late by the bound") << 1000 << bound << 2000;
    QTest::newRow("just past the bound") << 1000 << bound + 1 << 2000 + bound + 1;
    QTest::newRow("late by many periods") << 1000 << 5500 << 7500;
    QTest::newRow("1 ms pauses, late by the bound") << 1 << bound << 2;
    QTest::newRow("1 ms pauses, 50 ms hold-up") << 1 << 50 << 52;
    QTest::newRow("0 ms pauses, 50 ms hold-up") << 0 << 50 << 50;
}

void TestDeadlinePacer::lateWorkerKeepsOrRestartsItsSchedule()
{
    QFETCH(int, pauseMs);
    QFETCH(int, lateMs);
    QFETCH(int, nextDeadlineMs);

    using std::chrono::milliseconds;
    const Schedule::Clock::time_point zero;
    Schedule schedule;
    schedule.restart(zero);
    QCOMPARE(schedule.next(pauseMs, zero), zero + milliseconds(pauseMs));
    const Schedule::Clock::time_point back = zero + milliseconds(pauseMs + lateMs);
    QCOMPARE(schedule.next(pauseMs, back), zero + milliseconds(nextDeadlineMs));
}

void TestDeadlinePacer::holdUpIsNotMadeUpByTheNextPause()
{
    DeadlinePacer pacer;
    pacer.restart();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(pacer.pause(100));
    QVERIFY(clock.elapsed() >= 100);

    // Held up far beyond the bound: the next pause is a whole one from now,
    // where a pacer replaying its deadlines would return at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    QElapsedTimer late;
    late.start();
    QVERIFY(pacer.pause(200));
    QVERIFY2(late.elapsed() >= 200, qPrintable(QString::number(late.elapsed())));
}

void TestDeadlinePacer::stopRequestCutsAPauseShort()
{
    DeadlinePacer pacer;
    bool finishedPause = true;
    QScopedPointer<QThread> thread(QThread::create([&] {
        pacer.restart();
        finishedPause = pacer.pause(60'000);
    }));
    thread->start();
    QTest::qWait(50);

    thread->requestInterruption();
    pacer.wake();
    // Far below the minute the pause would otherwise last.
    QVERIFY(thread->wait(5'000));
    QVERIFY(!finishedPause);
}

void TestDeadlinePacer::stopRequestMadeBeforeThePauseIsSeen()
{
    DeadlinePacer pacer;
    QAtomicInt results[2] = {-1, -1};
    QScopedPointer<QThread> thread(QThread::create([&] {
        QThread::currentThread()->requestInterruption();
        pacer.restart();
        results[0] = pacer.pause(0);
        results[1] = pacer.pause(60'000);
    }));
    thread->start();
    QVERIFY(thread->wait(5'000));
    QCOMPARE(int(results[0]), 0);
    QCOMPARE(int(results[1]), 0);
}

QTEST_GUILESS_MAIN(TestDeadlinePacer)
#include "tst_deadline_pacer.moc"
