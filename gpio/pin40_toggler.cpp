#include "gpio/gpioctl.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>

namespace {
volatile std::sig_atomic_t startRequested = 0;

void requestStart(int)
{
    startRequested = 1;
}
} // namespace

// Toggles header pin 40 like the dashboard does, with no display needed. Runs
// until killed, also after the pin turned out to be unavailable. SIGUSR1 does
// what the dashboard's Start button does: tries again if the toggler stopped.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    gpioctl toggler;
    std::signal(SIGUSR1, requestStart);
    // A signal handler may only set a flag; the event loop acts on it.
    QTimer startPoll;
    QObject::connect(&startPoll, &QTimer::timeout, [&toggler] {
        if (!startRequested)
            return;
        startRequested = 0;
        toggler.start();
    });
    startPoll.start(100);
    toggler.start();
    return application.exec();
}
