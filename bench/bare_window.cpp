// The dashboard's window with nothing behind it: the same form, widgets,
// colours, style and repaint pacer, started as the program starts
// them, but with the sensors and the pin toggler stopped before the window
// is shown. Run where the dashboard runs, it shows the floor under the
// dashboard's CPU: what the window costs when no value ever changes.
// bench/dashboard_process.sh takes it in place of the dashboard (same title,
// same Close button). Ends on Close, SIGTERM or SIGINT, with status 0.

#include "bench/stop_sensors.h"
#include "gpio/gpioctl.h"
#include "ui/close_on_termination.h"
#include "ui/dashboard_style.h"
#include "ui/ui_mainwindow.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");

    const DashboardStyle style;
    QApplication application(argc, argv);
    QMainWindow window;
    const CloseOnTermination termination(&window);
    Ui_MainWindow form;
    form.setupUi(&window);

    // setupUi starts every worker; values already queued are dropped, so
    // that the gauges show what setupUi left them at.
    stopSensors(form);
    form.e->stop();
    QCoreApplication::removePostedEvents(&window, QEvent::MetaCall);

    window.show();
    return application.exec();
}
