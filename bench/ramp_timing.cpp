// Runs both real sensors in real time and compares every measured cycle with
// the length its pauses add up to. Prints one line per sensor:
//   ramp <name> cycles=N median_error_pct=X worst_error_pct=Y
// Only cycles of 100 ms and more count; shorter ones are all scheduling noise.

#include "sensors/ramp.h"
#include "sensors/speed_sensor1.h"
#include "sensors/speed_sensor2.h"
#include "support/ramp_length.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Watches one sensor on its own thread: a cycle ends with each 0.
class CycleMeter
{
public:
    CycleMeter(RampSensor *sensor, const RampProfile &profile, const QElapsedTimer &clock)
        : profile_(profile)
    {
        QObject::connect(
            sensor, &RampSensor::sinOut, sensor,
            [this, &clock](const QString &text) {
                const qint64 now = clock.nsecsElapsed();
                const int value = text.toInt();
                peak_ = std::max(peak_, value);
                if (value != 0)
                    return;
                const int nominal = cycleLengthMs(RampCycle(profile_, peak_));
                // The first cycle starts with the thread and is left out.
                if (cycleStart_ >= 0 && nominal >= 100) {
                    const double measured = (now - cycleStart_) / 1e6;
                    QMutexLocker lock(&mutex_);
                    errorsPct_.push_back(100.0 * (measured - nominal) / nominal);
                }
                cycleStart_ = now;
                peak_ = 0;
            },
            Qt::DirectConnection);
    }

    std::vector<double> errors() const
    {
        QMutexLocker lock(&mutex_);
        return errorsPct_;
    }

private:
    RampProfile profile_;
    qint64 cycleStart_ = -1;
    int peak_ = 0;
    mutable QMutex mutex_;
    std::vector<double> errorsPct_;
};

void report(const char *name, std::vector<double> errors)
{
    std::sort(errors.begin(), errors.end(),
              [](double a, double b) { return std::abs(a) < std::abs(b); });
    std::printf("ramp %s cycles=%zu median_error_pct=%.4f worst_error_pct=%.4f\n", name,
                errors.size(), errors.empty() ? 0.0 : errors[errors.size() / 2],
                errors.empty() ? 0.0 : errors.back());
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const size_t wanted = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20;

    QElapsedTimer clock;
    clock.start();
    SpeedSensor1 sensor1;
    SpeedSensor2 sensor2;
    CycleMeter meter1(&sensor1, kSensor1Ramp, clock);
    CycleMeter meter2(&sensor2, kSensor2Ramp, clock);
    sensor1.start();
    sensor2.start();
    while (meter1.errors().size() < wanted || meter2.errors().size() < wanted)
        QThread::msleep(200);

    report("SpeedSensor1", meter1.errors());
    report("SpeedSensor2", meter2.errors());
    return 0;
}
