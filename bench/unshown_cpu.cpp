// The dashboard's CPU with its window never shown: the sensors' sleeps,
// every value queued to the GUI thread and applied to its gauges, but no
// painting and no X server traffic. Set against `process cpu_pct`, it shows
// how much of the running dashboard's CPU is drawing at all. Prints:
//   process unshown_cpu_pct=X
// CPU is read as bench/dashboard_process.sh reads it: every thread's time on
// a CPU (schedstat), over the run after a 2 s warm-up.

#include "app/dashboard.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
double threadsCpuNs()
{
    double ns = 0;
    const QDir tasks("/proc/self/task");
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + "/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toDouble();
    }
    return ns;
}

double monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e9 + ts.tv_nsec;
}
} // namespace

int main(int argc, char *argv[])
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    DashboardApplication application(argc, argv);
    // Never shown, so SIGINT keeps its default: no window would close.
    const Dashboard dashboard(Dashboard::OnTermination::KeepDefault);

    double cpu0 = 0, wall0 = 0;
    QTimer::singleShot(2'000, [&] {
        cpu0 = threadsCpuNs();
        wall0 = monotonicNs();
    });
    QTimer::singleShot(2'000 + seconds * 1'000, [&] {
        std::printf("process unshown_cpu_pct=%.2f\n",
                    100 * (threadsCpuNs() - cpu0) / (monotonicNs() - wall0));
        application.quit();
    });
    return application.exec();
}
