#include "app/dashboard.h"

#include "process/error_line.h"
#include "sensors/speed_sensor1.h"
#include "sensors/speed_sensor2.h"

#include <QScreen>

#include <malloc.h>

DashboardDefaults::DashboardDefaults()
{
    // The dashboard draws no OpenGL. Left alone, Qt's X11 backend loads an
    // OpenGL stack at start-up anyway (with Mesa's software renderer that is
    // LLVM, some 50 MB resident). A value the user chose still wins.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // Left alone, glibc gives each thread that allocates a malloc arena of
    // its own: the workers, the X event reader and D-Bus allocate little, yet
    // their arenas held about 0.4 MB of the peak resident. One arena for
    // all, set before any thread starts; a limit the user chose
    // (MALLOC_ARENA_MAX, or glibc's tunable) still wins.
    if (!qEnvironmentVariableIsSet("MALLOC_ARENA_MAX") &&
        !qgetenv("GLIBC_TUNABLES").contains("glibc.malloc.arena_max"))
        mallopt(M_ARENA_MAX, 1);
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
