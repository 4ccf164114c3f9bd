#include "app/console_display.h"
#include "app/dashboard.h"

int main(int argc, char *argv[])
{
    // Before the QApplication, which loads the platform.
    if (!useConsoleDisplay(argc, argv))
        return 1;
    DashboardApplication application(argc, argv);
    if (!application.hasScreen())
        return 1;
    Dashboard dashboard;
    dashboard.window.show();
    return application.exec();
}
