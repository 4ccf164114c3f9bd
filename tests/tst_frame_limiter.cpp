#include "painting/frame_limiter.h"
#include "support/test_dashboard.h"

#include <QDial>
#include <QElapsedTimer>
#include <QLCDNumber>
#include <QMainWindow>
#include <QPaintEvent>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <memory>
#include <sys/timerfd.h>

namespace {
// While set, the kernel's timers refuse every deadline, as they may when the
// system is short of memory.
std::atomic<bool> timersRefuse{false};
} // namespace

// Stands in for the C library's, which it calls unless timers refuse. With a
// 64-bit time_t on a 32-bit system (trixie's armhf) the header names the call
// __timerfd_settime64, and so this definition; the C library's of that name
// takes the same structures, its timerfd_settime the 32-bit ones.
#if defined(__USE_TIME_BITS64) && __TIMESIZE == 32
constexpr const char kSettime[] = "__timerfd_settime64";
#else
constexpr const char kSettime[] = "timerfd_settime";
#endif
extern "C" int timerfd_settime(int fd, int flags, const itimerspec *value, itimerspec *old) noexcept
{
    if (timersRefuse) {
        errno = ENOMEM;
        return -1;
    }
    using Settime = int (*)(int, int, const itimerspec *, itimerspec *);
    static const auto settime = reinterpret_cast<Settime>(dlsym(RTLD_NEXT, kSettime));
    return settime(fd, flags, value, old);
}

namespace {
constexpr qint64 kFrameNs = FrameLimiter::kFrame.count();

// Records when a gauge is painted and what value it showed then.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QDial *dial) : dial_(dial)
    {
        clock_.start();
        dial->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            atNs << clock_.nsecsElapsed();
            values << dial_->value();
        }
        return false;
    }
    QVector<qint64> atNs;
    QVector<int> values;

private:
    QDial *dial_;
    QElapsedTimer clock_;
};

// The bounding rectangle of each of the window's repaints: what linuxfb
// copies to the screen for it.
class RepaintBounds : public QObject
{
public:
    explicit RepaintBounds(QWidget *window) { window->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            bounds << static_cast<QPaintEvent *>(event)->region().boundingRect();
        return false;
    }
    QVector<QRect> bounds;
};
} // namespace

// Repaints are held to one a frame; values never are.
class TestFrameLimiter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void steadyStreamIsPaintedOncePerFrameAndEndsOnItsLastValue();
    void everyValueOfABurstIsAppliedAndTheLastIsPainted();
    void changesOnTheGuiThreadArePaintedOncePerFrame();
    void separateAreasArePaintedEachOnItsOwnWithTheFrame();
    void aFrameThatCannotBeTimedIsPaintedAtOnce();

private:
    std::unique_ptr<TestDashboard> d_;
};

void TestFrameLimiter::init()
{
    d_ = std::make_unique<TestDashboard>();
    QVERIFY(d_->quietSensors());
    d_->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d_->window));
    QTest::qWait(50); // past the first frames
}

void TestFrameLimiter::cleanup()
{
    timersRefuse = false;
    d_.reset();
}

void TestFrameLimiter::steadyStreamIsPaintedOncePerFrameAndEndsOnItsLastValue()
{
    PaintLog log(d_->form.dial_2);
    QSignalSpy applied(d_->form.dial_2, &QDial::valueChanged);
    SpeedSensor2 *sensor = d_->form.t.get();
    std::unique_ptr<QThread> feeder(QThread::create([sensor] {
        for (int n = 1; n <= 300; ++n) {
            emit sensor->sinOut(QString::number(n));
            QThread::msleep(1);
        }
    }));
    feeder->start();
    QTRY_VERIFY(feeder->isFinished());
    QTRY_COMPARE_WITH_TIMEOUT(log.values.isEmpty() ? -1 : log.values.last(), 300, 2'000);

    QCOMPARE(applied.size(), 300);
    // Each frame shows the newest value, so frames are far fewer than values,
    // and they keep a 60 Hz frame apart. The gauge's paint is timed, not the
    // frame's start, so the painting before it within a frame may shift it:
    // half a frame of slack, where an unpaced window paints a millisecond apart.
    QVERIFY2(log.values.size() < 100, qPrintable(QString::number(log.values.size())));
    for (int i = 1; i < log.atNs.size(); ++i)
        QVERIFY2(log.atNs[i] - log.atNs[i - 1] >= kFrameNs / 2,
                 qPrintable(QString::number(log.atNs[i] - log.atNs[i - 1])));
}

void TestFrameLimiter::everyValueOfABurstIsAppliedAndTheLastIsPainted()
{
    PaintLog log(d_->form.dial_2);
    QSignalSpy applied(d_->form.dial_2, &QDial::valueChanged);
    SpeedSensor2 *sensor = d_->form.t.get();
    std::unique_ptr<QThread> feeder(QThread::create([sensor] {
        for (int n = 700; n >= 0; --n)
            emit sensor->sinOut(QString::number(n));
    }));
    feeder->start();
    QVERIFY(feeder->wait(5'000));

    QTRY_COMPARE(applied.size(), 701);
    for (int i = 0; i < applied.size(); ++i)
        QCOMPARE(applied.at(i).at(0).toInt(), 700 - i);
    QTRY_VERIFY(!log.values.isEmpty() && log.values.last() == 0);
}

void TestFrameLimiter::changesOnTheGuiThreadArePaintedOncePerFrame()
{
    // A change between every two turns of the event loop: unlimited, nearly
    // every turn would paint the window.
    PaintLog log(d_->form.dial_2);
    QElapsedTimer elapsed;
    elapsed.start();
    int changes = 0;
    while (elapsed.nsecsElapsed() < 10 * kFrameNs) {
        d_->form.dial_2->setValue(++changes % 1000);
        QCoreApplication::processEvents();
    }
    const qint64 frames = elapsed.nsecsElapsed() / kFrameNs;

    // Frames a whole frame apart: the first at once, then one per frame gone.
    QVERIFY2(log.values.size() <= frames + 1,
             qPrintable(QString("%1 paints in %2 frames' time, %3 changes")
                            .arg(log.values.size())
                            .arg(frames)
                            .arg(changes)));
    QTRY_COMPARE(log.values.isEmpty() ? -1 : log.values.last(), changes % 1000);
}

void TestFrameLimiter::separateAreasArePaintedEachOnItsOwnWithTheFrame()
{
    Ui_MainWindow &f = d_->form;
    const auto inWindow = [&](QWidget *w) {
        return w->rect().translated(w->mapTo(&d_->window, QPoint()));
    };
    // Painted once at these values, so that the next step is a small one.
    f.SpeedSensor1("40");
    f.speedsensor2("400");
    QTest::qWait(3 * kFrameNs / 1'000'000);
    // Positions and digits not painted before: nothing is put back, so the
    // window is painted beneath each repaint, and its paints show them.
    RepaintBounds repaints(&d_->window);
    f.SpeedSensor1("41");
    f.speedsensor2("401");
    // Painted with the frame, not when asked for.
    QVERIFY(repaints.bounds.isEmpty());

    // One repaint for each gauge, in the order first asked for, each within
    // its gauge and smaller: not one rectangle spanning them.
    const QVector<QWidget *> gauges{f.dial, f.dial_2, f.lcdNumber, f.dial_3};
    QTRY_COMPARE(repaints.bounds.size(), gauges.size());
    QTest::qWait(2 * kFrameNs / 1'000'000);
    QCOMPARE(repaints.bounds.size(), gauges.size());
    for (int i = 0; i < gauges.size(); ++i)
        QVERIFY2(inWindow(gauges[i]).contains(repaints.bounds[i]) &&
                     repaints.bounds[i] != inWindow(gauges[i]),
                 qPrintable(gauges[i]->objectName()));
}

void TestFrameLimiter::aFrameThatCannotBeTimedIsPaintedAtOnce()
{
    PaintLog log(d_->form.dial_2);
    d_->form.dial_2->setValue(10);
    while (log.values.isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Within a frame of the last, so the change waits for a frame's timer.
    timersRefuse = true;
    d_->form.dial_2->setValue(20);
    QTRY_VERIFY_WITH_TIMEOUT(log.values.last() == 20, 1'000);
}

QTEST_MAIN(TestFrameLimiter)
#include "tst_frame_limiter.moc"
