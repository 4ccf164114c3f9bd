// Runs the real dashboard, built as the program builds it, with its real
// workers for a set time and audits it from inside. Prints:
//   soak <sensor> emitted=N applied=M reordered=K
//   soak <sensor> cycles=N nominal_ms=X measured_ms=Y drift_ms=Z worst_cycle_error_ms=W
//   soak rss_kb start=A warm=B end=C growth_after_warmup=D
//   soak kept_kb warm=E end=F budget=G allowed_growth_kb=H
// and exits 1 when a value went missing or out of order, when the ramps
// drifted, when the gauges' kept pixels are past their budget, or when
// memory grew after warm-up by more than the kept pixels may still grow (up
// to their budget, as positions are first shown, for minutes after warm-up)
// and 1 MB: any growth past that is a leak.
// Usage: soak SECONDS [Qt options]

#include "app/dashboard.h"
#include "painting/kept_pixels.h"
#include "sensors/ramp.h"
#include "sensors/speed_sensor1.h"
#include "sensors/speed_sensor2.h"
#include "support/ramp_length.h"

#include <QDial>
#include <QElapsedTimer>
#include <QLCDNumber>
#include <QMutex>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>

namespace {
// A deadline-paced ramp makes up ordinary oversleep; only stalls longer than
// the schedule's hold-up bound, given up rather than replayed, add to its
// lateness, and they come at a rate that grows with the machine's load: 1.5
// and 3.1 ms a second of run on a two-core machine at a load of 4.5. Pauses
// that each counted from their own start would add every pause's oversleep,
// about 0.1 ms, some 300 times a second for sensor 2.
constexpr double kMaxDriftMsPerSecond = 6.25;
constexpr long kMaxGrowthKb = 1024;

long residentKb()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Follows one sensor. On its thread: the order in which values are emitted
// and when each cycle ends. On the GUI thread, right after the form has taken
// each value: whether the gauge shows it, and whether it came in that order.
class SensorAudit
{
public:
    // `shown` reads the gauge; `gaugeMaximum` is where the gauge holds.
    SensorAudit(const char *name, RampSensor *sensor, const RampProfile &profile,
                QObject *guiContext, std::function<int()> shown, int gaugeMaximum,
                const QElapsedTimer &clock)
        : name_(name), profile_(profile), shown_(std::move(shown)), gaugeMaximum_(gaugeMaximum),
          clock_(clock)
    {
        // Connected after the form's own connection, so each value is queued
        // behind the form's delivery of it and is handled right after it.
        QObject::connect(
            sensor, &RampSensor::sinOut, sensor,
            [this](const QString &text) { emitted(text.toInt()); }, Qt::DirectConnection);
        QObject::connect(sensor, &RampSensor::sinOut, guiContext,
                         [this](const QString &text) { delivered(text.toInt()); });
    }

    bool report() const
    {
        QMutexLocker lock(&mutex_);
        const double measuredMs = (lastCycleEndNs_ - firstCycleEndNs_) / 1e6;
        const double driftMs = measuredMs - nominalTotalMs_;
        std::printf("soak %s emitted=%lld applied=%lld reordered=%lld\n", name_, emitted_, applied_,
                    reordered_);
        std::printf("soak %s cycles=%lld nominal_ms=%lld measured_ms=%.1f drift_ms=%.2f "
                    "worst_cycle_error_ms=%.2f\n",
                    name_, cycles_, nominalTotalMs_, measuredMs, driftMs, worstCycleErrorMs_);
        return emitted_ > 0 && emitted_ == applied_ && reordered_ == 0 && cycles_ > 0 &&
               std::fabs(driftMs) <= kMaxDriftMsPerSecond * measuredMs / 1000;
    }

private:
    void emitted(int value)
    {
        const qint64 now = clock_.nsecsElapsed();
        QMutexLocker lock(&mutex_);
        ++emitted_;
        inFlight_.push_back(value);
        peak_ = std::max(peak_, value);
        if (value != 0)
            return;
        // A cycle ends with its 0. The first one, begun with the thread, only
        // sets the start.
        if (firstCycleEndNs_ >= 0) {
            const int nominal = cycleLengthMs(RampCycle(profile_, peak_));
            const double errorMs = (now - lastCycleEndNs_) / 1e6 - nominal;
            worstCycleErrorMs_ = std::max(worstCycleErrorMs_, std::fabs(errorMs));
            nominalTotalMs_ += nominal;
            ++cycles_;
        } else {
            firstCycleEndNs_ = now;
        }
        lastCycleEndNs_ = now;
        peak_ = 0;
    }

    void delivered(int value)
    {
        QMutexLocker lock(&mutex_);
        if (inFlight_.empty() || inFlight_.front() != value) {
            ++reordered_;
            return;
        }
        inFlight_.pop_front();
        if (shown_() == std::min(value, gaugeMaximum_))
            ++applied_;
    }

    const char *name_;
    const RampProfile profile_;
    const std::function<int()> shown_;
    const int gaugeMaximum_;
    const QElapsedTimer &clock_;

    mutable QMutex mutex_;
    std::deque<int> inFlight_;
    long long emitted_ = 0, applied_ = 0, reordered_ = 0;
    long long cycles_ = 0, nominalTotalMs_ = 0;
    qint64 firstCycleEndNs_ = -1, lastCycleEndNs_ = -1;
    double worstCycleErrorMs_ = 0;
    int peak_ = 0;
};
} // namespace

int main(int argc, char *argv[])
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 0;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s SECONDS [Qt options]\n", argv[0]);
        return 2;
    }
    // Long enough for fonts, backing store and allocator arenas to settle.
    const int warmUpMs = std::min(60, std::max(1, seconds / 4)) * 1000;

    DashboardApplication application(argc, argv);
    QElapsedTimer clock;
    clock.start();
    Dashboard dashboard;
    QMainWindow &window = dashboard.window;
    Ui_MainWindow &form = dashboard.form;
    SensorAudit audit1(
        "SpeedSensor1", form.r.get(), kSensor1Ramp, &window, [&] { return form.dial->value(); },
        form.dial->maximum(), clock);
    SensorAudit audit2(
        "SpeedSensor2", form.t.get(), kSensor2Ramp, &window,
        [&] { return form.lcdNumber->intValue(); }, kSensor2Ramp.highest, clock);
    window.show();

    long startKb = 0;
    QTimer::singleShot(0, [&] { startKb = residentKb(); });
    long warmKb = 0, keptWarmKb = 0;
    QTimer::singleShot(warmUpMs, [&] {
        warmKb = residentKb();
        keptWarmKb = long(KeptPixels::bytesKept() / 1024);
    });
    long endKb = 0, keptEndKb = 0;
    QTimer::singleShot(seconds * 1000, [&] {
        endKb = residentKb();
        keptEndKb = long(KeptPixels::bytesKept() / 1024);
        // Stop the sensors and take what they queued, so that every value
        // emitted has had its chance to be applied.
        form.r->stop();
        form.t->stop();
        QCoreApplication::sendPostedEvents();
        window.close();
    });
    const int status = application.exec();

    const bool sensor1Ok = audit1.report();
    const bool sensor2Ok = audit2.report();
    const long growthKb = endKb - warmKb;
    std::printf("soak rss_kb start=%ld warm=%ld end=%ld growth_after_warmup=%ld\n", startKb, warmKb,
                endKb, growthKb);
    const long budgetKb = KeptPixels::kBudgetBytes / 1024;
    const long allowedKb = budgetKb - keptWarmKb + kMaxGrowthKb;
    std::printf("soak kept_kb warm=%ld end=%ld budget=%ld allowed_growth_kb=%ld\n", keptWarmKb,
                keptEndKb, budgetKb, allowedKb);
    return status == 0 && sensor1Ok && sensor2Ok && keptEndKb <= budgetKb && growthKb <= allowedKb
               ? 0
               : 1;
}
