#include "app/dashboard.h"

#include "process/error_line.h"
#include "sensors/speed_sensor1.h"
#include "sensors/speed_sensor2.h"

#include <QScreen>

DashboardDefaults::DashboardDefaults()
{
    // The dashboard draws no OpenGL. Left alone, Qt's X11 backend loads an
    // OpenGL stack at start-up anyway (with Mesa's software renderer that is
    // LLVM, some 50 MB resident). A value the user chose still wins.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // The GUI thread wakes for each of several hundred values a second, and
    // each wake costs more in GLib's main loop, Qt's default where it is
    // built with GLib, than in Qt's own. Nothing the dashboard runs needs
    // GLib's loop. A value the user chose still wins.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
}

DashboardApplication::DashboardApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool DashboardApplication::hasScreen() const
{
    if (primaryScreen())
        return true;
    printErrorLine("no screen to show the window on: Qt's " + platformName().toStdString() +
                   " platform found none; connect a screen, or name another platform in "
                   "QT_QPA_PLATFORM");
    return false;
}

Dashboard::Dashboard(OnTermination onTermination)
{
    if (onTermination == OnTermination::CloseWindow)
        termination_.emplace(&window);
    form.setupUi(&window);
}

void stopSensors(Ui_MainWindow &form)
{
    form.r->stop();
    form.t->stop();
}
