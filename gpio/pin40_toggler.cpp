#include "gpio/gpioctl.h"

#include <QCoreApplication>

// Toggles header pin 40 like the dashboard does, with no display needed. Runs
// until killed, also after the pin turned out to be unavailable.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    gpioctl toggler;
    toggler.start();
    return application.exec();
}
