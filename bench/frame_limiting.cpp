// Runs the real dashboard, as the program does, and watches it from inside:
// how often each gauge is painted, how long an applied value waits for its
// frame, whether every value a sensor emits reaches its gauge in order, and
// how long start-up takes to the first complete frame. Prints:
//   startup first_frame_ms=X            (needs BENCH_EXEC_NS: the caller's clock before exec)
//   pacing <gauge> paints=N max_paints_per_s=M
//   pacing stale_ms_p99=X stale_ms_max=Y
//   pacing first_change_wait_ms_p99=X first_change_wait_ms_max=Y
// Staleness is the age of the value a paint shows, from when it was applied
// to the paint: the last value of a burst waits exactly that long to be
// seen. The first change's wait runs from the first value applied after a
// paint (seen or not: newer values may overtake it) to the next paint, so it
// is a frame at worst.
//   values <sensor> emitted_changes=N applied_changes=M mismatched=K
//   pixels painted_per_s=X copied_per_s=Y
// Pixels painted are those of the window's repaints (each fills the window's
// background and draws the gauges over it) and of the repaints an opaque
// gauge paints alone; pixels copied are, for each repaint, its bounding
// rectangle, which is what linuxfb copies to the screen for it (twice: into
// its screen image, then into the framebuffer).

#include "app/dashboard.h"
#include "sensors/speed_sensor1.h"
#include "sensors/speed_sensor2.h"

#include <QDial>
#include <QLCDNumber>
#include <QMutex>
#include <QPaintEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
qint64 realtimeNs()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct Waits
{
    std::vector<double> stale;
    std::vector<double> firstChange;
};

// Paint times of one gauge, and how long its values waited for them.
class GaugeWatch : public QObject
{
public:
    GaugeWatch(const char *name, QWidget *gauge, Waits *waits) : name_(name), waits_(waits)
    {
        gauge->installEventFilter(this);
    }
    // Values applied before the window's first frame wait for it to be
    // shown, not for pacing, so only those after it count.
    void applied()
    {
        if (paints_.empty())
            return;
        newest_ = monotonicNs();
        if (firstChange_ < 0)
            firstChange_ = newest_;
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const qint64 now = monotonicNs();
            paints_.push_back(now);
            if (firstChange_ >= 0) {
                waits_->stale.push_back((now - newest_) / 1e6);
                waits_->firstChange.push_back((now - firstChange_) / 1e6);
            }
            firstChange_ = -1;
        }
        return false;
    }
    bool painted() const { return !paints_.empty(); }
    void report() const
    {
        size_t most = 0;
        for (size_t first = 0, last = 0; last < paints_.size(); ++last) {
            while (paints_[last] - paints_[first] >= 1'000'000'000)
                ++first;
            most = std::max(most, last - first + 1);
        }
        std::printf("pacing %s paints=%zu max_paints_per_s=%zu\n", name_, paints_.size(), most);
    }

private:
    const char *name_;
    Waits *waits_;
    std::vector<qint64> paints_;
    qint64 newest_ = -1;
    qint64 firstChange_ = -1;
};

// The area of every repaint of the window, from the first frame on: those
// the window paints, and those a widget opaque at the time paints alone,
// nothing beneath it.
class WindowWatch : public QObject
{
public:
    explicit WindowWatch(QWidget *window) : window_(window)
    {
        window->installEventFilter(this);
        for (QWidget *widget : window->findChildren<QWidget *>())
            widget->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint &&
            (watched == window_ ||
             static_cast<QWidget *>(watched)->testAttribute(Qt::WA_OpaquePaintEvent))) {
            const QRegion &region = static_cast<QPaintEvent *>(event)->region();
            for (const QRect &r : region)
                painted_ += qint64(r.width()) * r.height();
            const QRect bounds = region.boundingRect();
            copied_ += qint64(bounds.width()) * bounds.height();
        }
        return false;
    }
    void report(double seconds) const
    {
        std::printf("pixels painted_per_s=%.0f copied_per_s=%.0f\n", painted_ / seconds,
                    copied_ / seconds);
    }

private:
    QWidget *const window_;
    qint64 painted_ = 0;
    qint64 copied_ = 0;
};

void reportWaits(const char *name, std::vector<double> waits)
{
    std::sort(waits.begin(), waits.end());
    std::printf("pacing %s_ms_p99=%.2f %s_ms_max=%.2f\n", name,
                waits.empty() ? 0.0 : waits[waits.size() * 99 / 100], name,
                waits.empty() ? 0.0 : waits.back());
}

// What a dial should go through, worked out on the sensor's thread from what
// it emits, against what the dial went through on the GUI thread.
class ValueAudit
{
public:
    ValueAudit(QThread *sensor, QDial *dial, int start)
        : maximum_(dial->maximum()), expectedLast_(start)
    {
        QObject::connect(
            static_cast<RampSensor *>(sensor), &RampSensor::sinOut, sensor,
            [this](const QString &text) {
                const int shown = std::min(text.toInt(), maximum_);
                if (shown == expectedLast_)
                    return;
                expectedLast_ = shown;
                QMutexLocker lock(&mutex_);
                expected_.push_back(shown);
            },
            Qt::DirectConnection);
        QObject::connect(dial, &QDial::valueChanged, [this](int v) { actual_.push_back(v); });
    }
    void report(const char *name) const
    {
        QMutexLocker lock(&mutex_);
        // The sensor may have emitted a few values the GUI has not taken yet.
        const size_t n = std::min(expected_.size(), actual_.size());
        size_t mismatched = 0;
        for (size_t i = 0; i < n; ++i)
            mismatched += expected_[i] != actual_[i];
        std::printf("values %s emitted_changes=%zu applied_changes=%zu mismatched=%zu\n", name,
                    expected_.size(), actual_.size(), mismatched);
    }

private:
    const int maximum_;
    int expectedLast_;
    mutable QMutex mutex_;
    std::vector<int> expected_;
    std::vector<int> actual_;
};
} // namespace

int main(int argc, char *argv[])
{
    const qint64 execNs = qEnvironmentVariable("BENCH_EXEC_NS").toLongLong();
    const bool startupOnly = argc > 1 && qstrcmp(argv[1], "startup") == 0;
    const int seconds = argc > 1 && !startupOnly ? std::atoi(argv[1]) : 20;

    DashboardApplication application(argc, argv);
    Dashboard dashboard;
    QMainWindow &window = dashboard.window;
    Ui_MainWindow &form = dashboard.form;

    if (startupOnly) {
        // The first frame has every gauge in it; report it when it is done.
        Waits unused;
        GaugeWatch last("lcdNumber", form.lcdNumber, &unused);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!last.painted())
                return;
            poll.stop();
            std::printf("startup first_frame_ms=%.1f\n", (realtimeNs() - execNs) / 1e6);
            window.close();
        });
        poll.start(0);
        window.show();
        return application.exec();
    }

    // Watch from the sensors' very first value: stop them, drop what they
    // queued, and start them again through the Start button's slot.
    stopSensors(form);
    QCoreApplication::removePostedEvents(&window, QEvent::MetaCall);
    form.dial->setValue(0);
    form.dial_2->setValue(500);

    Waits waits;
    GaugeWatch dial("dial", form.dial, &waits);
    GaugeWatch dial2("dial_2", form.dial_2, &waits);
    GaugeWatch dial3("dial_3", form.dial_3, &waits);
    GaugeWatch readout("lcdNumber", form.lcdNumber, &waits);
    QObject::connect(form.dial, &QDial::valueChanged, [&] { dial.applied(); });
    QObject::connect(form.dial_2, &QDial::valueChanged, [&] {
        dial2.applied();
        readout.applied();
    });
    QObject::connect(form.dial_3, &QDial::valueChanged, [&] { dial3.applied(); });
    ValueAudit audit1(form.r.get(), form.dial, 0);
    ValueAudit audit2(form.t.get(), form.dial_2, 500);

    window.show();
    while (!dial.painted())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    WindowWatch pixels(&window);
    form.start();
    QTimer::singleShot(seconds * 1000, [&] {
        stopSensors(form);
        QCoreApplication::sendPostedEvents();
        window.close();
    });
    const int status = application.exec();

    for (const GaugeWatch *watch : {&dial, &dial2, &dial3, &readout})
        watch->report();
    reportWaits("stale", waits.stale);
    reportWaits("first_change_wait", waits.firstChange);
    audit1.report("SpeedSensor1");
    audit2.report("SpeedSensor2");
    pixels.report(seconds);
    return status;
}
