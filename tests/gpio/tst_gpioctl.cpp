/*
 * Runs a gpioctl against a fake facility and a chosen pacer and compares what it did with a list
 * of expected events. FakeFacility and TimelinePacer write to one shared Timeline, so the order of
 * pin changes and pauses is checked as well as their number. Failures are set in the shared script
 * and come back as lines in ReportLog. Tests set up the script, start the toggler, wait for its
 * run to end and only then read the results. The last two tests swap in other pacers to check
 * timing and stopping.
 */
#include "fake_gpio.h"
#include "gpio/gpioctl.h"
#include "support/fake_clock_pacer.h"
#include "timing/deadline_pacer.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>
#include <vector>

// Lets the enum be a column of a QtTest data table. The macro has to stand at global scope,
// outside the namespace below.
Q_DECLARE_METATYPE(GpioFault::Kind)

namespace {
// The last entry is there only with TimelinePacer; tests with another pacer compare with the first
// two entries.
const QStringList kSetUp = {"find GPIO21", "request gpiochip0:21 high", "restart clock"};

// What `halfPeriods` seconds of toggling after the first high look like.
QStringList toggling(int halfPeriods)
{
    QStringList events;
    // The request leaves the line high, so even steps go low: toggling(3) gives pause, low, pause,
    // high, pause, low.
    for (int i = 0; i < halfPeriods; ++i)
        events << "pause 1000" << (i % 2 == 0 ? "set low" : "set high");
    return events;
}
} // namespace

class TestGpioctl : public QObject
{
    Q_OBJECT

private:
    // The fakes work on these members, not on copies, so a test can change the script between two
    // runs of one toggler.
    Timeline timeline;
    FakeGpioScript script;
    ReportLog reports;

    // `pauses` bounds a run without failures: with 5, it ends after the fifth pause and the set
    // that follows, and reports nothing.
    std::unique_ptr<gpioctl> makeToggler(int pauses)
    {
        return std::make_unique<gpioctl>(std::make_unique<FakeFacility>(timeline, script),
                                         std::make_unique<TimelinePacer>(timeline, pauses),
                                         reports.sink());
    }

    static void runToEnd(gpioctl &toggler)
    {
        toggler.start();
        // A failed QVERIFY leaves only this helper: the test is marked as failed, but its
        // remaining lines still run.
        QVERIFY(toggler.wait(10000));
    }

private slots:
    void init()
    {
        // QtTest calls init() before every test and every data row, so no events, faults or
        // reports carry over.
        timeline.clear();
        script = {};
        reports.lines.clear();
    }

    void startsHighAndTogglesEverySecond()
    {
        const auto toggler = makeToggler(5);
        runToEnd(*toggler);

        QCOMPARE(timeline.events(), kSetUp + toggling(5));
        QVERIFY(reports.lines.empty());
    }

    void failureIsReportedOnceAndEndsTheRun_data()
    {
        QTest::addColumn<QString>("failingStep");
        QTest::addColumn<GpioFault::Kind>("kind");
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("events");

        // The failing step is itself recorded, so each list ends with it.
        const QStringList toFind = {"find GPIO21"};
        const QStringList toRequest = toFind + QStringList{"request gpiochip0:21 high"};
        const QStringList toThirdSet = kSetUp + toggling(3);

        QTest::newRow("no chip") << "find" << GpioFault::Kind::NoChip << 0 << toFind;
        QTest::newRow("no line") << "find" << GpioFault::Kind::NoLine << ENOENT << toFind;
        QTest::newRow("chip not permitted")
            << "find" << GpioFault::Kind::OpenChip << EACCES << toFind;
        QTest::newRow("line busy") << "request" << GpioFault::Kind::Busy << EBUSY << toRequest;
        QTest::newRow("request refused")
            << "request" << GpioFault::Kind::Request << EPERM << toRequest;
        QTest::newRow("chip gone mid-run") << "set" << GpioFault::Kind::Set << ENODEV << toThirdSet;
        QTest::newRow("I/O error mid-run") << "set" << GpioFault::Kind::Set << EIO << toThirdSet;
    }

    void failureIsReportedOnceAndEndsTheRun()
    {
        QFETCH(QString, failingStep);
        QFETCH(GpioFault::Kind, kind);
        QFETCH(int, error);
        QFETCH(QStringList, events);

        const GpioFault fault{kind, "gpiochip0", 21, error, "other-program", false};
        if (failingStep == "find")
            script.findFault = fault;
        else if (failingStep == "request")
            script.requestFault = fault;
        else {
            // Sets count from 0: low is 0, high is 1, and the second low, 2, fails. That is the
            // third set, where toggling(3) ends.
            script.failingSet = 2;
            script.setFault = fault;
        }
        // More pauses than the run will get to: only the failure ends it.
        const auto toggler = makeToggler(100);
        runToEnd(*toggler);

        QCOMPARE(timeline.events(), events);
        // QCOMPARE needs the same type on both sides, hence the cast. On a mismatch it returns, so
        // front() is not reached with an empty list.
        QCOMPARE(reports.lines.size(), std::size_t(1));
        const std::string &line = reports.lines.front();
        // The expected text comes from the same function, so this checks that the fault arrives
        // unchanged, not how it is worded.
        QCOMPARE(line, describeGpioFault(40, "GPIO21", fault));
        QVERIFY(line.find('\n') == std::string::npos);
    }

    void startAfterFailureBeginsAgain()
    {
        script.failingSet = 1;
        script.setFault = GpioFault::cannotDrive("gpiochip0", 21, true, EIO);
        const auto toggler = makeToggler(100);
        runToEnd(*toggler);
        QCOMPARE(reports.lines.size(), std::size_t(1));

        timeline.clear();
        // The count of sets starts at 0 again with the new run, so set 5 is its sixth. Counted on
        // from the first run's two sets, the failure would come at the fourth.
        script.failingSet = 5;
        runToEnd(*toggler);

        QCOMPARE(timeline.events(), kSetUp + toggling(6));
        QCOMPARE(reports.lines.size(), std::size_t(2));
    }

    void eachAttemptReportsOnce()
    {
        script.requestFault = GpioFault::lineBusy("gpiochip0", 21, "x");
        const auto toggler = makeToggler(100);
        for (int attempt = 0; attempt < 3; ++attempt)
            runToEnd(*toggler);

        QCOMPARE(timeline.events().count("find GPIO21"), 3);
        QCOMPARE(reports.lines.size(), std::size_t(3));
    }

    // The process is stopped for 3 s in the middle of the third half period:
    // the overdue change comes at once and every half period after it is a
    // whole second again, never a burst of changes. The hold-up rule itself
    // is Schedule's (tst_deadline_pacer); here, that the toggler keeps to it.
    void holdUpNeverShortensAHalfPeriod()
    {
        auto pacer = std::make_unique<FakeClockPacer>(6);
        pacer->holdUpDuring(2, 3000);
        // Ownership moves to the toggler below; this pointer stays valid only as long as the
        // toggler lives.
        const FakeClockPacer *clock = pacer.get();
        gpioctl toggler(std::make_unique<FakeFacility>(timeline, script), std::move(pacer),
                        reports.sink());
        runToEnd(toggler);

        // The third pause, index 2, would end at 3000; held up by 3000 it ends at 6000, and the
        // next at 7000 rather than at once.
        QCOMPARE(clock->endedAtMs, (QVector<qint64>{1000, 2000, 6000, 7000, 8000, 9000}));
        const QStringList sets = {"set low",  "set high", "set low",
                                  "set high", "set low",  "set high"};
        QCOMPARE(timeline.events(), kSetUp.mid(0, 2) + sets);
    }

    // With the real clock: a stop request cuts the one-second pause short, and
    // a start while running changes nothing.
    void stopEndsThePauseAtOnce()
    {
        auto toggler = std::make_unique<gpioctl>(std::make_unique<FakeFacility>(timeline, script),
                                                 std::make_unique<DeadlinePacer>(), reports.sink());
        toggler->start();
        // The run goes on beside the test, so wait until the line is requested; stopping earlier
        // could miss the pause.
        QTRY_VERIFY(timeline.events().contains("request gpiochip0:21 high"));
        toggler->start();

        QElapsedTimer stopping;
        stopping.start();
        // Destroying the toggler is the stop request, and the time measured includes the whole
        // destructor.
        toggler.reset();
        const qint64 stopMs = stopping.elapsed();
        qInfo("stopped %lld ms after the request", stopMs);

        // Well below the 1000 ms the pause would otherwise have lasted.
        QVERIFY2(stopMs < 500, qPrintable(QString::number(stopMs)));
        // A second find or request would show that the repeated start began another run; a set
        // would show that the pause ran out.
        QCOMPARE(timeline.events(), kSetUp.mid(0, 2));
    }
};

QTEST_GUILESS_MAIN(TestGpioctl)
#include "tst_gpioctl.moc"
