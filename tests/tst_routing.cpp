/*
 * Checks that values emitted through the dashboard's two sensors arrive at the right gauges, held
 * at a gauge's end where they exceed it, with none lost or reordered. Every test gets a fresh
 * dashboard with its sensors quieted, emits by hand from a short-lived thread, and then delivers
 * the queued values itself by sending the posted events. That order makes the outcome exact:
 * nothing is applied before the delivery, and everything is applied after it.
 */
#include "support/test_dashboard.h"

#include <QDial>
#include <QLCDNumber>
#include <QMainWindow>
#include <QtTest>

#include <memory>

namespace {
// Emits on a thread of its own, as the sensors do, so that every value goes
// through the queued hand-over to the GUI thread.
template <typename Sensor>
void emitFromAnotherThread(Sensor *sensor, const QStringList &values)
{
    std::unique_ptr<QThread> thread(QThread::create([=] {
        for (const QString &value : values)
            emit sensor->sinOut(value);
    }));
    thread->start();
    // Once this returns, every value is posted to the GUI thread, so one sendPostedEvents() call
    // in the test delivers them all. The thread must also have ended before the unique_ptr deletes
    // it.
    thread->wait();
}
} // namespace

class TestRouting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void valueReachesItsGauges_data();
    void valueReachesItsGauges();
    void burstIsAppliedInFullAndInOrder();

private:
    std::unique_ptr<TestDashboard> d_;
};

void TestRouting::init()
{
    d_ = std::make_unique<TestDashboard>();
    QVERIFY(d_->quietSensors());
}

void TestRouting::cleanup()
{
    d_.reset();
}

void TestRouting::valueReachesItsGauges_data()
{
    QTest::addColumn<char>("sensor");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("dial");
    QTest::addColumn<int>("dial2");
    QTest::addColumn<int>("readout");
    QTest::addColumn<int>("dial3");

    // Untouched gauges keep their start values: 0, 500, 0 and 1000.
    QTest::newRow("r 0") << 'r' << "0" << 0 << 500 << 0 << 1000;
    QTest::newRow("r 57") << 'r' << "57" << 57 << 500 << 0 << 1000;
    QTest::newRow("r 99") << 'r' << "99" << 99 << 500 << 0 << 1000;
    QTest::newRow("r 100 holds at the end") << 'r' << "100" << 99 << 500 << 0 << 1000;
    QTest::newRow("t 0") << 't' << "0" << 0 << 0 << 0 << 0;
    QTest::newRow("t 7") << 't' << "7" << 0 << 7 << 7 << 70;
    QTest::newRow("t 499") << 't' << "499" << 0 << 499 << 499 << 4990;
    QTest::newRow("t 500") << 't' << "500" << 0 << 500 << 500 << 5000;
    // dial_3 takes ten times the value: 499 gives 4990, while 566 would give 5660 and stays at
    // 5000.
    QTest::newRow("t 566 holds dial_3") << 't' << "566" << 0 << 566 << 566 << 5000;
    QTest::newRow("t 999") << 't' << "999" << 0 << 999 << 999 << 5000;
    QTest::newRow("t 1000 holds dial_2") << 't' << "1000" << 0 << 999 << 1000 << 5000;
}

void TestRouting::valueReachesItsGauges()
{
    QFETCH(char, sensor);
    QFETCH(QString, value);
    QFETCH(int, dial);
    QFETCH(int, dial2);
    QFETCH(int, readout);
    QFETCH(int, dial3);

    if (sensor == 'r')
        emitFromAnotherThread(d_->form.r.get(), {value});
    else
        emitFromAnotherThread(d_->form.t.get(), {value});
    // Queued, so nothing has changed until the GUI thread takes it.
    QCOMPARE(d_->form.lcdNumber->intValue(), 0);
    QCoreApplication::sendPostedEvents();

    QCOMPARE(d_->form.dial->value(), dial);
    QCOMPARE(d_->form.dial_2->value(), dial2);
    QCOMPARE(d_->form.lcdNumber->intValue(), readout);
    QCOMPARE(d_->form.dial_3->value(), dial3);
}

void TestRouting::burstIsAppliedInFullAndInOrder()
{
    QStringList burst;
    QList<QVariant> expected;
    for (int n = 0; n <= 1000; ++n) {
        burst << QString::number(n);
        // dial_2 starts at 500, so the opening 0 is already a change, and 500 is one too because
        // it follows 499. That makes 1000 entries, 0 to 999, from 1001 values sent.
        if (n < 1000) // 1000 holds dial_2 at 999, which is no change
            expected << n;
    }
    QSignalSpy dial2Changes(d_->form.dial_2, &QDial::valueChanged);

    emitFromAnotherThread(d_->form.t.get(), burst);
    QCoreApplication::sendPostedEvents();

    QList<QVariant> applied;
    for (const QList<QVariant> &change : dial2Changes)
        applied << change.at(0);
    // Comparing whole lists catches a value skipped, merged with its neighbour or out of turn,
    // which the final positions below cannot show.
    QCOMPARE(applied, expected);
    QCOMPARE(d_->form.dial_2->value(), 999);
    QCOMPARE(d_->form.lcdNumber->intValue(), 1000);
    QCOMPARE(d_->form.dial_3->value(), 5000);
}

QTEST_MAIN(TestRouting)
#include "tst_routing.moc"
