// Records what the real sensors emit, or replays such a recording through
// the dashboard, so that the cost of applying and drawing values can be
// counted in instructions (callgrind) on a fixed input:
//   bench_replay_values record FILE SECONDS   lines of "<ms> <sensor 1|2> <value>"
//   bench_replay_values replay FILE [warm|reactivated]
//                                             prints "replay values=N frames=F"
// The replay hands every value to its sensor's signal in recorded order and,
// whenever a 60 Hz frame of recorded time has passed, has the window's frame
// limiter paint its frame and lets the event loop run. It times the frames in
// place of the limiter, which goes by the wall clock (far slower under
// valgrind), so the dashboard draws the frames it would have drawn live,
// whatever the replay's own speed. With "warm" the recording is first played
// once unmeasured, so that the gauges have kept the pixels of every position
// it shows, as after a minute of running. With "reactivated" it is then
// played once more with the window deactivated, and counted once the window
// is active again: what a value costs after an Alt-Tab away and back. Collect with
//   valgrind --tool=callgrind --toggle-collect='*replayRecording*' ...

#include "app/dashboard.h"
#include "painting/frame_limiter.h"
#include "painting/kept_pixels.h"
#include "sensors/speed_sensor1.h"
#include "sensors/speed_sensor2.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QTextStream>
#include <QThread>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {
struct Sample
{
    double ms;
    int sensor;
    QString value;
};

int record(const QString &path, int seconds)
{
    QMutex mutex;
    QVector<Sample> samples;
    QElapsedTimer clock;
    SpeedSensor1 sensor1;
    SpeedSensor2 sensor2;
    const auto tap = [&](RampSensor *sensor, int id) {
        QObject::connect(
            sensor, &RampSensor::sinOut, sensor,
            [&, id](const QString &value) {
                QMutexLocker lock(&mutex);
                samples.append({clock.nsecsElapsed() / 1e6, id, value});
            },
            Qt::DirectConnection);
    };
    tap(&sensor1, 1);
    tap(&sensor2, 2);
    clock.start();
    sensor1.start();
    sensor2.start();
    QThread::sleep(seconds);
    sensor1.stop();
    sensor2.stop();

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return 1;
    }
    QTextStream out(&file);
    for (const Sample &s : samples)
        out << QString::number(s.ms, 'f', 3) << ' ' << s.sensor << ' ' << s.value << '\n';
    return 0;
}

QVector<Sample> load(const QString &path)
{
    QVector<Sample> samples;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return samples;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(' ');
        if (fields.size() == 3)
            samples.append({fields[0].toDouble(), fields[1].toInt(), fields[2]});
    }
    return samples;
}

int playRecording(const QVector<Sample> &samples, Ui_MainWindow &form, FrameLimiter &limiter)
{
    constexpr double kFrameMs = 1000.0 / 60;
    double nextFrame = kFrameMs;
    int frames = 0;
    for (const Sample &s : samples) {
        while (s.ms >= nextFrame) {
            limiter.paintFrame();
            QCoreApplication::processEvents();
            nextFrame += kFrameMs;
            ++frames;
        }
        if (s.sensor == 1)
            emit form.r->sinOut(s.value);
        else
            emit form.t->sinOut(s.value);
    }
    limiter.paintFrame();
    QCoreApplication::processEvents();
    return frames;
}

// Kept out of line: it is the function callgrind collects in.
[[gnu::noinline]] int replayRecording(const QVector<Sample> &samples, Ui_MainWindow &form,
                                      FrameLimiter &limiter)
{
    return playRecording(samples, form, limiter);
}
} // namespace

int main(int argc, char *argv[])
{
    const QString mode = argc > 2 ? argv[1] : QString();
    if (mode == "record" && argc == 4) {
        QCoreApplication application(argc, argv);
        return record(argv[2], std::atoi(argv[3]));
    }
    const QString before = argc == 4 ? argv[3] : QString();
    if (mode != "replay" || argc > 4 ||
        (argc == 4 && before != "warm" && before != "reactivated")) {
        std::fprintf(stderr, "usage: %s record FILE SECONDS | replay FILE [warm|reactivated]\n",
                     argv[0]);
        return 2;
    }
    const QVector<Sample> samples = load(argv[2]);
    if (samples.isEmpty()) {
        std::fprintf(stderr, "%s: no samples in %s\n", argv[0], argv[2]);
        return 1;
    }

    DashboardApplication application(argc, argv);
    // The replay runs no event loop of its own: the signals keep their default.
    Dashboard dashboard(Dashboard::OnTermination::KeepDefault);
    QMainWindow &window = dashboard.window;
    Ui_MainWindow &form = dashboard.form;
    // Only the recording speaks: the live sensors are stopped before the
    // window is first drawn.
    stopSensors(form);
    QCoreApplication::removePostedEvents(&window, QEvent::MetaCall);
    // The limiter paints when the replay says, not by its own clock.
    auto *limiter = window.findChild<FrameLimiter *>(QString(), Qt::FindDirectChildrenOnly);
    if (!limiter) {
        std::fprintf(stderr, "%s: the window has no frame limiter\n", argv[0]);
        return 1;
    }
    window.removeEventFilter(limiter);
    window.show();
    while (!window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    QApplication::setActiveWindow(&window);
    if (!before.isEmpty())
        playRecording(samples, form, *limiter);
    if (before == "reactivated") {
        QApplication::setActiveWindow(nullptr);
        playRecording(samples, form, *limiter);
        QApplication::setActiveWindow(&window);
    }
    const int frames = replayRecording(samples, form, *limiter);
    std::printf("replay values=%d frames=%d kept_kb=%lld\n", int(samples.size()), frames,
                KeptPixels::bytesKept() / 1024);
    return 0;
}
