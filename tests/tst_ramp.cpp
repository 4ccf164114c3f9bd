/*
 * Checks the values and pauses of ramp cycles for both sensor profiles as plain numbers, with no
 * waiting for the pauses themselves. A helper flattens a RampCycle into a list of values and a
 * list of pauses, which several tests compare with hand-worked rows or with rules applied to every
 * peak. The longest cycle and sensor 2's descent pause are read from the cycle directly. Qt Test
 * runs each `_data` function before the test it is named after and repeats that test per row; the
 * tests share no state, so their order does not matter.
 */
#include "sensors/ramp.h"
#include "support/ramp_length.h"

#include <QtTest>

// Lets a RampProfile travel through QVariant, which addColumn and QFETCH need for the "profile"
// columns.
Q_DECLARE_METATYPE(RampProfile)

namespace {
// Both lists have the same length, and index i in each belongs to the same step of the cycle.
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

// An empty list sums to 0. The int start value keeps the arithmetic in int, ample for totals of
// about 5000 ms.
int sum(const QVector<int> &v)
{
    return std::accumulate(v.begin(), v.end(), 0);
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
    void cycleLength_data();
    void cycleLength();
    void longestCycle_data();
    void longestCycle();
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

    // With peak 0 there is no climb: the single 0 is the whole descent, with a pause of (100 - 0)
    // / 1.
    QTest::newRow("sensor1 peak 0") << kSensor1Ramp << 0 << QVector<int>{0} << QVector<int>{100};
    QTest::newRow("sensor1 peak 1")
        << kSensor1Ramp << 1 << QVector<int>{1, 0} << QVector<int>{99, 99};
    QTest::newRow("sensor1 peak 3") << kSensor1Ramp << 3 << QVector<int>{1, 2, 3, 2, 1, 0}
                                    << QVector<int>{1, 2, 97, 97, 97, 97};
    QTest::newRow("sensor2 peak 0") << kSensor2Ramp << 0 << QVector<int>{0} << QVector<int>{10};
    QTest::newRow("sensor2 peak 1")
        << kSensor2Ramp << 1 << QVector<int>{1, 0} << QVector<int>{9, 9};
    // Integer division shows here: the climb's value 1 pauses 1 / 100 = 0 ms, and the descent
    // (1000 - 2) / 100 = 9 ms.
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
        // The climb gives peak - 1 values and the descent peak + 1, so 2 * peak together; peak 0
        // still emits its one 0.
        QCOMPARE(e.values.size(), peak == 0 ? 1 : 2 * peak);
        QCOMPARE(e.values.last(), 0);
        QCOMPARE(*std::max_element(e.values.begin(), e.values.end()), peak);
        // The peak is emitted once, as the first value of the descent.
        QCOMPARE(e.values.count(peak), 1);
        // The climb fills indexes 0 to peak - 2. qMax covers peak 0, whose only value sits at
        // index 0 rather than -1.
        QCOMPARE(e.values.indexOf(peak), qMax(peak - 1, 0));
        // From the peak at index peak - 1 to the final 0 at index 2 * peak - 1 there are exactly
        // peak steps, so steps of one leave room only for a straight descent.
        for (int i = 1; i < e.values.size(); ++i)
            QCOMPARE(qAbs(e.values.at(i) - e.values.at(i - 1)), 1);
        // The descent pause is the same for every value of the descent.
        const int descent = (profile.highest - peak) / profile.pauseDivisor;
        for (int i = qMax(peak - 1, 0); i < e.pauses.size(); ++i)
            QCOMPARE(e.pauses.at(i), descent);
    }
}

void TestRamp::cycleLength_data()
{
    QTest::addColumn<RampProfile>("profile");
    QTest::addColumn<int>("peak");
    QTest::addColumn<int>("expectedMs");

    // Sensor 1: climb pauses 1 + 2 + ... + (peak - 1), then peak + 1 descent
    // pauses of 100 - peak each.
    QTest::newRow("sensor1 peak 0") << kSensor1Ramp << 0 << 100;      // 1 x 100
    QTest::newRow("sensor1 peak 3") << kSensor1Ramp << 3 << 391;      // 3 + 4 x 97
    QTest::newRow("sensor1 peak 50") << kSensor1Ramp << 50 << 3775;   // 1225 + 51 x 50
    QTest::newRow("sensor1 peak 98") << kSensor1Ramp << 98 << 4951;   // 4753 + 99 x 2
    QTest::newRow("sensor1 peak 99") << kSensor1Ramp << 99 << 4951;   // 4851 + 100 x 1
    QTest::newRow("sensor1 peak 100") << kSensor1Ramp << 100 << 4950; // 4950 + 0
    // Sensor 2: climb pauses of i / 100 (1 ms for each i from 100 to 199,
    // 2 ms from 200 ...), then peak + 1 descent pauses of (1000 - peak) / 100.
    QTest::newRow("sensor2 peak 0") << kSensor2Ramp << 0 << 10;         // 1 x 10
    QTest::newRow("sensor2 peak 101") << kSensor2Ramp << 101 << 817;    // 1 + 102 x 8
    // This row and the next straddle the point where the descent pause truncates to 0: peak 901
    // adds a 9 ms climb pause for value 900 but loses 901 ms of descent.
    QTest::newRow("sensor2 peak 900") << kSensor2Ramp << 900 << 4501;   // 3600 + 901 x 1
    QTest::newRow("sensor2 peak 901") << kSensor2Ramp << 901 << 3609;   // 3609 + 0
    QTest::newRow("sensor2 peak 1000") << kSensor2Ramp << 1000 << 4500; // 4500 + 0
}

void TestRamp::cycleLength()
{
    QFETCH(RampProfile, profile);
    QFETCH(int, peak);
    QFETCH(int, expectedMs);

    QCOMPARE(sum(emissionsOf(profile, peak).pauses), expectedMs);
}

void TestRamp::longestCycle_data()
{
    QTest::addColumn<RampProfile>("profile");
    QTest::addColumn<int>("longestMs");

    // Just under 5 s for sensor 1; sensor 2 tops out at about 4.5 s.
    QTest::newRow("sensor1: peaks 98 and 99") << kSensor1Ramp << 4951;
    QTest::newRow("sensor2: peak 900") << kSensor2Ramp << 4501;
}

void TestRamp::longestCycle()
{
    QFETCH(RampProfile, profile);
    QFETCH(int, longestMs);

    int longest = 0;
    // Every peak is tried because the highest is not the slowest: sensor 1 takes 4950 ms at 100,
    // sensor 2 4500 ms at 1000.
    for (int peak = 0; peak <= profile.highest; ++peak)
        longest = qMax(longest, cycleLengthMs(RampCycle(profile, peak)));
    QCOMPARE(longest, longestMs);
}

void TestRamp::sensor2DescentPauseByPeak_data()
{
    QTest::addColumn<int>("peak");
    QTest::addColumn<int>("descentMs");

    // The rows sit on both sides of the division's steps: peak 100 gives 900 / 100 = 9, peak 101
    // gives 899 / 100 = 8.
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
    // The last step is the descent's closing 0, present even at peak 0, so its pause is the
    // descent pause for any peak.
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
    // mid(99) takes all that remains, so this also fixes the count: 99 climb pauses and 101 for
    // the values 100 to 0.
    QCOMPARE(s1.pauses.mid(99), QVector<int>(101, 0));

    // Sensor 2 at peak 1000: 1..99 back to back, then 1 ms a value from 100,
    // 2 ms from 200 and so on up to 9 ms for 900..999, then a burst down to 0.
    const Emission s2 = emissionsOf(kSensor2Ramp, 1000);
    for (int i = 0; i < 999; ++i) {
        QCOMPARE(s2.values.at(i), i + 1);
        // Index i holds value i + 1, so the first 1 ms pause is at i = 99, where 100 / 100 = 1.
        QCOMPARE(s2.pauses.at(i), (i + 1) / 100);
    }
    QCOMPARE(s2.values.at(999), 1000);
    QCOMPARE(s2.pauses.mid(999), QVector<int>(1001, 0));
}

QTEST_APPLESS_MAIN(TestRamp)
#include "tst_ramp.moc"
