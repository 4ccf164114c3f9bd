#include "timing/deadline_pacer.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <thread>

class TestDeadlinePacer : public QObject
{
    Q_OBJECT

private slots:
    void pausesCountFromTheDeadlineNotFromTheCall();
    void stopRequestCutsAPauseShort();
    void stopRequestMadeBeforeThePauseIsSeen();
};

void TestDeadlinePacer::pausesCountFromTheDeadlineNotFromTheCall()
{
    DeadlinePacer pacer;
    pacer.restart();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(pacer.pause(100));
    QVERIFY(clock.elapsed() >= 100);

    // Work that overruns the next pause leaves nothing to wait for: a pacer
    // that slept from the call would wait another 200 ms here.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    QElapsedTimer late;
    late.start();
    QVERIFY(pacer.pause(200));
    QVERIFY2(late.elapsed() < 150, qPrintable(QString::number(late.elapsed())));
    QVERIFY(clock.elapsed() >= 300);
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
