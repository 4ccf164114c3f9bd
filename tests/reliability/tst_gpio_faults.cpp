// The whole dashboard with a fake pin-40 line that fails: the toggler says
// why in one line, the gauges go on moving, and Start brings the pin back
// once the fault is gone.

#include "tests/gpio/fake_gpio.h"
#include "tests/support/test_dashboard.h"
#include "timing/deadline_pacer.h"

#include <QPushButton>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

Q_DECLARE_METATYPE(GpioFault)

namespace {
// How many values sensor 2 has delivered to the GUI thread.
class ValueCounter : public QObject
{
public:
    explicit ValueCounter(SpeedSensor2 *sensor)
    {
        connect(sensor, &SpeedSensor2::sinOut, this, [this] { ++count; });
    }
    int count = 0;
};
} // namespace

class TestGpioFaults : public QObject
{
    Q_OBJECT

private slots:
    void faultLeavesTheDashboardRunningAndStartRecovers_data();
    void faultLeavesTheDashboardRunningAndStartRecovers();
};

void TestGpioFaults::faultLeavesTheDashboardRunningAndStartRecovers_data()
{
    QTest::addColumn<QString>("failingStep");
    QTest::addColumn<GpioFault>("fault");

    QTest::newRow("no chip") << "find" << GpioFault::noChip(0);
    QTest::newRow("permission denied") << "find" << GpioFault::cannotOpenChip("gpiochip0", EACCES);
    QTest::newRow("line busy") << "request" << GpioFault::lineBusy("gpiochip0", 21, "gpioset");
    QTest::newRow("chip vanishes while toggling")
        << "set" << GpioFault::cannotDrive("gpiochip0", 21, false, ENODEV);
    QTest::newRow("I/O error while toggling")
        << "set" << GpioFault::cannotDrive("gpiochip0", 21, false, EIO);
}

void TestGpioFaults::faultLeavesTheDashboardRunningAndStartRecovers()
{
    QFETCH(QString, failingStep);
    QFETCH(GpioFault, fault);

    Timeline timeline;
    FakeGpioScript script;
    ReportLog reports;
    if (failingStep == "find")
        script.findFault = fault;
    else if (failingStep == "request")
        script.requestFault = fault;
    else
        script.failingSet = 0;
    script.setFault = fault;

    TestDashboard d;
    d.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.window));
    // The pin on a fake line and the real clock; everything else as shipped.
    d.form.e = std::make_unique<gpioctl>(std::make_unique<FakeFacility>(timeline, script),
                                         std::make_unique<DeadlinePacer>(), reports.sink());
    ValueCounter values(d.form.t.get());

    QTest::mouseClick(d.form.pushButton, Qt::LeftButton);
    // A failed set comes a half period after the start.
    QTRY_COMPARE_WITH_TIMEOUT(reports.taken().size(), std::size_t(1), 5'000);
    QTRY_VERIFY(!d.form.e->isRunning());
    const std::string line = reports.taken().front();
    QCOMPARE(line, describeGpioFault(40, "GPIO21", fault));
    QVERIFY(line.find('\n') == std::string::npos);

    // The gauges go on: the sensors run and their values keep arriving.
    QVERIFY(d.window.isVisible());
    QVERIFY(d.form.r->isRunning() && d.form.t->isRunning());
    const int valuesAtFault = values.count;
    QTRY_VERIFY(values.count > valuesAtFault);

    // The fault goes away; Start sets the pin up anew and it toggles again.
    script = {};
    timeline.clear();
    QTest::mouseClick(d.form.pushButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(timeline.events().count("set low"), 1, 5'000);
    QCOMPARE(timeline.events().mid(0, 3),
             QStringList({"find GPIO21", "request gpiochip0:21 high", "set low"}));
    QVERIFY(d.form.e->isRunning());
    QCOMPARE(reports.taken().size(), std::size_t(1));
}

QTEST_MAIN(TestGpioFaults)
#include "tst_gpio_faults.moc"
