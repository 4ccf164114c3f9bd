#include "app/console_display.h"
#include "app/dashboard.h"
#include "app/screen_watch.h"
#include "app/service_status.h"
#include "app/turned_input.h"
#include "process/error_line.h"

#include <optional>

int main(int argc, char *argv[])
{
    // Before the QApplication, which loads the platform.
    const ConsoleDisplaySetup display = useConsoleDisplay(argc, argv);
    if (!display.canShow)
        return 1;
    DashboardApplication application(argc, argv);
    if (!application.hasScreen())
        return 1;
    Dashboard dashboard;
    // Touch screens and absolute pointers turned with the picture, unless
    // DASHBOARD_TURN_INPUT=0 leaves them to Qt (and, say, a udev rule).
    std::vector<std::unique_ptr<TurnedAbsoluteInput>> turnedInput;
    if (application.platformName() == "eglfs" && qgetenv("DASHBOARD_TURN_INPUT") != "0")
        turnedInput = TurnedAbsoluteInput::grabAll(eglfsRotation().value_or(0));
    // Status 1, so that the console unit starts it again on what is there now.
    std::optional<ScreenWatch> watch;
    if (!display.device.isEmpty())
        watch.emplace(display.device, [&] {
            printErrorLine("the screen went away: " + display.device.toStdString() +
                           " was removed (its driver let go of it); ending, to start again on "
                           "the screen there is now");
            application.exit(1);
        });
    // Under a systemd unit of Type=notify: ready at the first frame, then its watchdog.
    const ServiceStatus status(dashboard.window, display.message);
    dashboard.window.show();
    return application.exec();
}
