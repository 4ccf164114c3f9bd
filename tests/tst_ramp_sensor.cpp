#include "sensors/speed_sensor1.h"
#include "sensors/speed_sensor2.h"
#include "support/fake_clock_pacer.h"
#include "support/fake_pacer.h"
#include "support/fixed_random.h"
#include "timing/deadline_pacer.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

namespace {
// What a worker emitted, collected on the worker's own thread; read the
// fields once the worker has been joined, count() while it runs.
struct Recording
{
    QStringList values;
    QVector<qint64> atMs;
    bool allOnWorkerThread = true;
    mutable QMutex mutex;

    int count() const
    {
        QMutexLocker lock(&mutex);
        return values.size();
    }
};

void record(RampSensor *sensor, Recording *out, const QElapsedTimer *clock = nullptr)
{
    QObject::connect(
        sensor, &RampSensor::sinOut, sensor,
        [=](const QString &value) {
            QMutexLocker lock(&out->mutex);
            out->values.append(value);
            out->atMs.append(clock ? clock->elapsed() : 0);
            out->allOnWorkerThread &= QThread::currentThread() == sensor;
        },
        Qt::DirectConnection);
}

std::unique_ptr<RampSensor> makeSensor(int which, RandomSource &random,
                                       std::unique_ptr<Pacer> pacer)
{
    if (which == 1)
        return std::make_unique<SpeedSensor1>(random, std::move(pacer));
    return std::make_unique<SpeedSensor2>(random, std::move(pacer));
}
} // namespace

class TestRampSensor : public QObject
{
    Q_OBJECT

private slots:
    void emitsEveryValueAfterItsPause_data();
    void emitsEveryValueAfterItsPause();
    void endedRunStartsAgainFromTheBeginning();
    void holdUpDoesNotTurnIntoABurst();
    void runsInRealTimeOnItsOwnThread();
};

void TestRampSensor::emitsEveryValueAfterItsPause_data()
{
    QTest::addColumn<int>("sensor");
    QTest::addColumn<QVector<int>>("peaks");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QVector<int>>("pauses");
    QTest::addColumn<int>("highest");

    QTest::newRow("sensor1: 3, 0, 1")
        << 1 << QVector<int>{3, 0, 1} << QStringList{"1", "2", "3", "2", "1", "0", "0", "1", "0"}
        << QVector<int>{1, 2, 97, 97, 97, 97, 100, 99, 99} << 100;
    QTest::newRow("sensor2: 102, 0") << 2 << QVector<int>{102, 0} <<
        [] {
            QStringList v;
            for (int i = 1; i <= 102; ++i)
                v << QString::number(i);
            for (int i = 101; i >= 0; --i)
                v << QString::number(i);
            return v << "0";
        }() <<
        [] {
            QVector<int> p;
            for (int i = 1; i <= 101; ++i)
                p << i / 100;
            return p << QVector<int>(103, 8) << 10;
        }() << 1000;
}

void TestRampSensor::emitsEveryValueAfterItsPause()
{
    QFETCH(int, sensor);
    QFETCH(QVector<int>, peaks);
    QFETCH(QStringList, values);
    QFETCH(QVector<int>, pauses);
    QFETCH(int, highest);

    FixedRandom random(peaks);
    auto pacer = std::make_unique<FakePacer>(pauses.size());
    FakePacer *seenPacer = pacer.get();
    const auto worker = makeSensor(sensor, random, std::move(pacer));
    Recording seen;
    record(worker.get(), &seen);

    worker->start();
    QVERIFY(worker->wait(10'000));

    QCOMPARE(seen.values, values);
    QCOMPARE(seenPacer->pauses, pauses);
    QVERIFY(seen.allOnWorkerThread);
    QCOMPARE(random.lastLow, 0);
    QCOMPARE(random.lastHigh, highest);
}

void TestRampSensor::endedRunStartsAgainFromTheBeginning()
{
    FixedRandom random({3, 50});
    auto pacer = std::make_unique<FakePacer>(4);
    FakePacer *seenPacer = pacer.get();
    SpeedSensor1 worker(random, std::move(pacer));
    Recording seen;
    record(&worker, &seen);

    worker.start();
    QVERIFY(worker.wait(10'000));
    QCOMPARE(seen.values, QStringList({"1", "2", "3", "2"}));

    // Starting a finished worker runs it from the top: a fresh clock and a
    // fresh peak, not the rest of the interrupted cycle.
    worker.start();
    QVERIFY(worker.wait(10'000));
    QCOMPARE(seen.values, QStringList({"1", "2", "3", "2", "1", "2", "3", "4"}));
    QCOMPARE(seenPacer->restarts, 2);
    QCOMPARE(seenPacer->pauses.mid(4), QVector<int>({1, 2, 3, 4}));
}

// The hold-up rule itself is Schedule's (tst_deadline_pacer); here, that the
// sensor keeps to it.
void TestRampSensor::holdUpDoesNotTurnIntoABurst()
{
    // Sensor 2 climbing to 130: values up to 99 come at once, then one every
    // 1 ms, so "109" comes at 10 ms. The process is held up 50 ms, beyond
    // the bound, during the pause before "110", which comes as soon as the
    // worker runs again, and each later value after its own full pause.
    QVector<qint64> lastValuesAtMs{10};
    for (qint64 at = 61; lastValuesAtMs.size() < 17; ++at)
        lastValuesAtMs << at;

    FixedRandom random({130});
    auto pacer = std::make_unique<FakeClockPacer>(125);
    pacer->holdUpDuring(109, 50);
    const FakeClockPacer *clock = pacer.get();
    SpeedSensor2 worker(random, std::move(pacer));
    Recording seen;
    record(&worker, &seen);

    worker.start();
    QVERIFY(worker.wait(10'000));

    QCOMPARE(seen.values.size(), 125);
    QCOMPARE(seen.values.at(109), QStringLiteral("110"));
    QCOMPARE(seen.values.last(), QStringLiteral("125"));
    QCOMPARE(clock->endedAtMs.mid(108), lastValuesAtMs);
}

void TestRampSensor::runsInRealTimeOnItsOwnThread()
{
    FixedRandom random({3});
    auto worker = std::make_unique<SpeedSensor1>(random, std::make_unique<DeadlinePacer>());
    QElapsedTimer clock;
    Recording seen;
    record(worker.get(), &seen, &clock);

    clock.start();
    worker->start();
    QTRY_VERIFY_WITH_TIMEOUT(seen.count() >= 12, 5'000);
    worker.reset(); // stops it in mid-pause and joins it

    QCOMPARE(seen.values.mid(0, 12),
             QStringList({"1", "2", "3", "2", "1", "0", "1", "2", "3", "2", "1", "0"}));
    QVERIFY(seen.allOnWorkerThread);
    // Two cycles of 391 ms each: every value waits at least until its own
    // deadline, and deadlines keep the oversleep from adding up.
    QVERIFY2(seen.atMs.at(0) >= 1, qPrintable(QString::number(seen.atMs.at(0))));
    QVERIFY2(seen.atMs.at(5) >= 391, qPrintable(QString::number(seen.atMs.at(5))));
    QVERIFY2(seen.atMs.at(11) >= 782, qPrintable(QString::number(seen.atMs.at(11))));
    QVERIFY2(seen.atMs.at(11) < 782 + 500, qPrintable(QString::number(seen.atMs.at(11))));
}

QTEST_GUILESS_MAIN(TestRampSensor)
#include "tst_ramp_sensor.moc"
