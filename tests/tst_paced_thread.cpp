#include "timing/deadline_pacer.h"
#include "timing/paced_thread.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {
// A job that waits out pauses of a minute each until it is told to stop, and
// says when it has begun and how many of its runs have ended.
struct LongPauses
{
    QSemaphore begun;
    std::atomic<int> ended{0};

    PacedThread::Job job()
    {
        return [this](Pacer &pacer) {
            pacer.restart();
            begun.release();
            while (pacer.pause(60'000)) {
            }
            ++ended;
        };
    }
};
} // namespace

class TestPacedThread : public QObject
{
    Q_OBJECT

private slots:
    void destroyingARunningWorkerEndsItsPauseAndJoinsIt();
    void stopEndsTheRunAndStartBeginsAnother();
};

void TestPacedThread::destroyingARunningWorkerEndsItsPauseAndJoinsIt()
{
    LongPauses pauses;
    auto worker = std::make_unique<PacedThread>(std::make_unique<DeadlinePacer>(), pauses.job());
    worker->start();
    QVERIFY(pauses.begun.tryAcquire(1, 5'000));

    QElapsedTimer destroying;
    destroying.start();
    worker.reset();
    const qint64 ms = destroying.elapsed();

    // The job has returned by the time the destructor has: the thread was
    // joined, not left running into a destroyed object.
    QCOMPARE(pauses.ended.load(), 1);
    // Far below the minute the pause would otherwise have lasted.
    QVERIFY2(ms < 10'000, qPrintable(QString::number(ms)));
}

void TestPacedThread::stopEndsTheRunAndStartBeginsAnother()
{
    LongPauses pauses;
    PacedThread worker(std::make_unique<DeadlinePacer>(), pauses.job());
    for (int run = 1; run <= 2; ++run) {
        worker.start();
        QVERIFY(pauses.begun.tryAcquire(1, 5'000));
        worker.stop();
        QVERIFY(worker.isFinished());
        QCOMPARE(pauses.ended.load(), run);
    }
}

QTEST_GUILESS_MAIN(TestPacedThread)
#include "tst_paced_thread.moc"
