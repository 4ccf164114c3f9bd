#include "app/dashboard.h"

#include <QScreen>

#include <cstdio>

DashboardDefaults::DashboardDefaults()
{
    // The dashboard draws no OpenGL. Left alone, Qt's X11 backend loads an
    // OpenGL stack at start-up anyway (with Mesa's software renderer that is
    // LLVM, some 50 MB resident). A value the user chose still wins.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

DashboardApplication::DashboardApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool DashboardApplication::hasScreen() const
{
    if (primaryScreen())
        return true;
    std::fprintf(stderr,
                 "%s: no screen to show the window on: Qt's %s platform found none; connect a "
                 "screen, or name another platform in QT_QPA_PLATFORM\n",
                 qPrintable(applicationName()), qPrintable(platformName()));
    return false;
}

Dashboard::Dashboard(OnTermination onTermination)
{
    if (onTermination == OnTermination::CloseWindow)
        termination_.emplace(&window);
    form.setupUi(&window);
}
