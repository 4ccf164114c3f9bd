// The dashboard's window with nothing behind it: the same form, widgets,
// colours, style and frame limiter, started as the program starts
// them, but with the sensors and the pin toggler stopped before the window
// is shown. Run where the dashboard runs, it shows the floor under the
// dashboard's CPU: what the window costs when no value ever changes.
// bench/dashboard_process.sh takes it in place of the dashboard (same title,
// same Close button). Ends on Close, SIGTERM or SIGINT, with status 0.

#include "app/dashboard.h"
#include "gpio/gpioctl.h"

int main(int argc, char *argv[])
{
    DashboardApplication application(argc, argv);
    Dashboard dashboard;
    QMainWindow &window = dashboard.window;
    Ui_MainWindow &form = dashboard.form;

    // setupUi starts every worker; values already queued are dropped, so
    // that the gauges show what setupUi left them at.
    stopSensors(form);
    form.e->stop();
    QCoreApplication::removePostedEvents(&window, QEvent::MetaCall);

    window.show();
    return application.exec();
}
