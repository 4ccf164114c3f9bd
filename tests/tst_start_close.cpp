#include "support/test_dashboard.h"

#include <QMainWindow>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {
// Collects a sensor's values on the GUI thread, as the gauges receive them.
class Listener : public QObject
{
public:
    template <typename Sensor>
    explicit Listener(Sensor *sensor)
    {
        connect(sensor, &Sensor::sinOut, this, [this](const QString &v) { values << v.toInt(); });
    }
    QVector<int> values;
};

// Within a cycle values step by one; a cycle ends on 0 and the next begins
// with 1, or with 0 again after a peak of 0. A restarted run would break this.
bool isUnbrokenRamp(const QVector<int> &values)
{
    for (int i = 1; i < values.size(); ++i) {
        const int before = values.at(i - 1), now = values.at(i);
        if (qAbs(now - before) != 1 && !(before == 0 && now == 0))
            return false;
    }
    return true;
}
} // namespace

class TestStartClose : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startLeavesRunningWorkersAlone();
    void startRunsEndedWorkersAgain();
    void closeEndsTheEventLoopWithZero();

private:
    std::unique_ptr<TestDashboard> d_;
};

void TestStartClose::init()
{
    d_ = std::make_unique<TestDashboard>();
    d_->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d_->window));
}

void TestStartClose::cleanup()
{
    d_.reset();
}

void TestStartClose::startLeavesRunningWorkersAlone()
{
    Listener fromR(d_->form.r.get());
    Listener fromT(d_->form.t.get());
    QTRY_VERIFY(fromR.values.size() >= 3 && fromT.values.size() >= 30);

    QTest::mouseClick(d_->form.pushButton, Qt::LeftButton);
    QVERIFY(d_->form.r->isRunning());
    QVERIFY(d_->form.t->isRunning());
    const int rBefore = fromR.values.size(), tBefore = fromT.values.size();
    QTRY_VERIFY(fromR.values.size() >= rBefore + 3 && fromT.values.size() >= tBefore + 30);

    QVERIFY2(isUnbrokenRamp(fromR.values), qPrintable(QString::number(fromR.values.size())));
    QVERIFY2(isUnbrokenRamp(fromT.values), qPrintable(QString::number(fromT.values.size())));
    // The listeners go before the form: stop what they listen to first.
    QVERIFY(d_->quietSensors());
}

void TestStartClose::startRunsEndedWorkersAgain()
{
    QVERIFY(d_->quietSensors());
    Listener fromR(d_->form.r.get());
    Listener fromT(d_->form.t.get());

    QTest::mouseClick(d_->form.pushButton, Qt::LeftButton);
    QVERIFY(d_->form.r->isRunning());
    QVERIFY(d_->form.t->isRunning());
    // A fresh run begins a fresh cycle: 1, or 0 after a peak of 0.
    QTRY_VERIFY(!fromR.values.isEmpty() && !fromT.values.isEmpty());
    QVERIFY2(fromR.values.first() <= 1, qPrintable(QString::number(fromR.values.first())));
    QVERIFY2(fromT.values.first() <= 1, qPrintable(QString::number(fromT.values.first())));
    QVERIFY(d_->quietSensors());
}

void TestStartClose::closeEndsTheEventLoopWithZero()
{
    QTimer::singleShot(200, d_->form.pushButton_2,
                       [this] { QTest::mouseClick(d_->form.pushButton_2, Qt::LeftButton); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!d_->window.isVisible());
    // Workers that never end on their own are stopped and joined with the form.
}

QTEST_MAIN(TestStartClose)
#include "tst_start_close.moc"
