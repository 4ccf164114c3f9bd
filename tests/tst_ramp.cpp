#include "sensors/ramp.h"

#include <QtTest>

Q_DECLARE_METATYPE(RampProfile)

namespace {
struct Emission
{
    QVector<int> pauses;
    QVector<int> values;
};

Emission emissionsOf(const RampProfile &profile, int peak)
{
    const RampCycle cycle(profile, peak);
    Emission e;
    for (int i = 0; i < cycle.size(); ++i) {
        e.pauses.append(cycle.at(i).pauseMs);
        e.values.append(cycle.at(i).value);
    }
    return e;
}

int sum(const QVector<int> &v)
{
    return std::accumulate(v.begin(), v.end(), 0);
}

// The cycle lengths the dashboard is documented to have, written out in closed form.
int documentedCycleMs(const RampProfile &profile, int peak)
{
    if (profile.highest == 100)
        return (peak - 1) * peak / 2 + (peak + 1) * (100 - peak);
    int climb = 0;
    for (int i = 1; i < peak; ++i)
        climb += i / 100;
    return climb + (peak + 1) * ((1000 - peak) / 100);
}
} // namespace

class TestRamp : public QObject
{
    Q_OBJECT

private slots:
    void smallCyclesInFull_data();
    void smallCyclesInFull();
    void everyPeakKeepsTheRampShape_data();
    void everyPeakKeepsTheRampShape();
    void cycleLengthMatchesTheFormula_data();
    void cycleLengthMatchesTheFormula();
    void sensor2DescentPauseByPeak_data();
    void sensor2DescentPauseByPeak();
    void longestClimbsAndBurstDescents();
};

void TestRamp::smallCyclesInFull_data()
{
    QTest::addColumn<RampProfile>("profile");
    QTest::addColumn<int>("peak");
    QTest::addColumn<QVector<int>>("values");
    QTest::addColumn<QVector<int>>("pauses");

    QTest::newRow("sensor1 peak 0") << kSensor1Ramp << 0 << QVector<int>{0} << QVector<int>{100};
    QTest::newRow("sensor1 peak 1")
        << kSensor1Ramp << 1 << QVector<int>{1, 0} << QVector<int>{99, 99};
    QTest::newRow("sensor1 peak 3") << kSensor1Ramp << 3 << QVector<int>{1, 2, 3, 2, 1, 0}
                                    << QVector<int>{1, 2, 97, 97, 97, 97};
    QTest::newRow("sensor2 peak 0") << kSensor2Ramp << 0 << QVector<int>{0} << QVector<int>{10};
    QTest::newRow("sensor2 peak 1")
        << kSensor2Ramp << 1 << QVector<int>{1, 0} << QVector<int>{9, 9};
    QTest::newRow("sensor2 peak 2")
        << kSensor2Ramp << 2 << QVector<int>{1, 2, 1, 0} << QVector<int>{0, 9, 9, 9};
}

void TestRamp::smallCyclesInFull()
{
    QFETCH(RampProfile, profile);
    QFETCH(int, peak);
    QFETCH(QVector<int>, values);
    QFETCH(QVector<int>, pauses);

    const Emission e = emissionsOf(profile, peak);
    QCOMPARE(e.values, values);
    QCOMPARE(e.pauses, pauses);
}

void TestRamp::everyPeakKeepsTheRampShape_data()
{
    QTest::addColumn<RampProfile>("profile");
    QTest::newRow("sensor1") << kSensor1Ramp;
    QTest::newRow("sensor2") << kSensor2Ramp;
}

void TestRamp::everyPeakKeepsTheRampShape()
{
    QFETCH(RampProfile, profile);
    for (int peak = 0; peak <= profile.highest; ++peak) {
        const Emission e = emissionsOf(profile, peak);
        QCOMPARE(e.values.size(), peak == 0 ? 1 : 2 * peak);
        QCOMPARE(e.values.last(), 0);
        QCOMPARE(*std::max_element(e.values.begin(), e.values.end()), peak);
        // The peak is emitted once, as the first value of the descent.
        QCOMPARE(e.values.count(peak), 1);
        QCOMPARE(e.values.indexOf(peak), qMax(peak - 1, 0));
        for (int i = 1; i < e.values.size(); ++i)
            QCOMPARE(qAbs(e.values.at(i) - e.values.at(i - 1)), 1);
        // The descent pause is the same for every value of the descent.
        const int descent = (profile.highest - peak) / profile.pauseDivisor;
        for (int i = qMax(peak - 1, 0); i < e.pauses.size(); ++i)
            QCOMPARE(e.pauses.at(i), descent);
    }
}

void TestRamp::cycleLengthMatchesTheFormula_data()
{
    QTest::addColumn<RampProfile>("profile");
    QTest::addColumn<int>("peak");
    QTest::addColumn<int>("expectedMs"); // -1: only the formula is known

    QTest::newRow("sensor1 peak 0") << kSensor1Ramp << 0 << 100;
    QTest::newRow("sensor1 peak 3") << kSensor1Ramp << 3 << 391;
    QTest::newRow("sensor1 peak 50") << kSensor1Ramp << 50 << -1;
    QTest::newRow("sensor1 peak 99") << kSensor1Ramp << 99 << 4951;
    QTest::newRow("sensor1 peak 100") << kSensor1Ramp << 100 << 4950;
    QTest::newRow("sensor2 peak 0") << kSensor2Ramp << 0 << 10;
    QTest::newRow("sensor2 peak 101") << kSensor2Ramp << 101 << 817;
    QTest::newRow("sensor2 peak 900") << kSensor2Ramp << 900 << -1;
    QTest::newRow("sensor2 peak 901") << kSensor2Ramp << 901 << -1;
    QTest::newRow("sensor2 peak 1000") << kSensor2Ramp << 1000 << -1;
}

void TestRamp::cycleLengthMatchesTheFormula()
{
    QFETCH(RampProfile, profile);
    QFETCH(int, peak);
    QFETCH(int, expectedMs);

    const int total = sum(emissionsOf(profile, peak).pauses);
    QCOMPARE(total, documentedCycleMs(profile, peak));
    QCOMPARE(RampCycle(profile, peak).lengthMs(), total);
    if (expectedMs >= 0)
        QCOMPARE(total, expectedMs);
}

void TestRamp::sensor2DescentPauseByPeak_data()
{
    QTest::addColumn<int>("peak");
    QTest::addColumn<int>("descentMs");

    QTest::newRow("0") << 0 << 10;
    QTest::newRow("1") << 1 << 9;
    QTest::newRow("100") << 100 << 9;
    QTest::newRow("101") << 101 << 8;
    QTest::newRow("200") << 200 << 8;
    QTest::newRow("801") << 801 << 1;
    QTest::newRow("900") << 900 << 1;
    QTest::newRow("901") << 901 << 0;
    QTest::newRow("1000") << 1000 << 0;
}

void TestRamp::sensor2DescentPauseByPeak()
{
    QFETCH(int, peak);
    QFETCH(int, descentMs);
    const RampCycle cycle(kSensor2Ramp, peak);
    QCOMPARE(cycle.at(cycle.size() - 1).pauseMs, descentMs);
}

void TestRamp::longestClimbsAndBurstDescents()
{
    // Sensor 1 at peak 100: climb pauses 1..99 ms, then 100..0 with no pause.
    const Emission s1 = emissionsOf(kSensor1Ramp, 100);
    for (int i = 0; i < 99; ++i) {
        QCOMPARE(s1.values.at(i), i + 1);
        QCOMPARE(s1.pauses.at(i), i + 1);
    }
    QCOMPARE(s1.pauses.mid(99), QVector<int>(101, 0));

    // Sensor 2 at peak 1000: 1..99 back to back, then 1 ms a value from 100,
    // 2 ms from 200 and so on up to 9 ms for 900..999, then a burst down to 0.
    const Emission s2 = emissionsOf(kSensor2Ramp, 1000);
    for (int i = 0; i < 999; ++i) {
        QCOMPARE(s2.values.at(i), i + 1);
        QCOMPARE(s2.pauses.at(i), (i + 1) / 100);
    }
    QCOMPARE(s2.values.at(999), 1000);
    QCOMPARE(s2.pauses.mid(999), QVector<int>(1001, 0));
}

QTEST_APPLESS_MAIN(TestRamp)
#include "tst_ramp.moc"
