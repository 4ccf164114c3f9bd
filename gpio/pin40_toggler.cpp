#include "gpio/gpioctl.h"
#include "process/error_line.h"
#include "process/signal_notifier.h"

#include <QCoreApplication>

// Toggles header pin 40 like the dashboard does, with no display needed. Runs
// until killed, also after the pin turned out to be unavailable. SIGUSR1 does
// what the dashboard's Start button does: tries again if the toggler stopped.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    gpioctl toggler;
    SignalNotifier start{SIGUSR1};
    if (start.isValid())
        QObject::connect(&start, &SignalNotifier::received, &toggler,
                         [&toggler] { toggler.start(); });
    else
        printErrorLine("SIGUSR1 will not start the toggler again: " + start.errorString());
    toggler.start();
    return application.exec();
}
