// The dashboard as the program runs it, with Close pressed from inside at a
// moment no hand can hit reliably:
//   press_close first   at the first turn of the event loop, as soon as the
//                       window can take a press
//   press_close burst   while sensor 2 runs through values with no pause
//                       between them, dozens of them queued for the GUI
// Exits with the event loop's status, as the program does.

#include "app/dashboard.h"
#include "sensors/speed_sensor2.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    const bool first = argc > 1 && std::strcmp(argv[1], "first") == 0;
    const bool burst = argc > 1 && std::strcmp(argv[1], "burst") == 0;
    if (!first && !burst) {
        std::fprintf(stderr, "usage: %s first|burst [Qt options]\n", argv[0]);
        return 2;
    }

    DashboardApplication application(argc, argv);
    Dashboard dashboard;
    Ui_MainWindow &form = dashboard.form;
    const auto pressClose = [&form] { form.pushButton_2->click(); };

    // Sensor 2 climbs through 1 .. 99 with no pause; the press is queued
    // behind the first half of such a run, in the first or second cycle.
    std::atomic<int> climbsToSkip{QRandomGenerator::global()->bounded(2)};
    int before = -1;
    if (burst)
        QObject::connect(
            form.t.get(), &SpeedSensor2::sinOut, form.t.get(),
            [&](const QString &text) {
                const int value = text.toInt();
                const bool midClimb = value == 50 && before == 49;
                before = value;
                if (midClimb && climbsToSkip-- == 0)
                    QMetaObject::invokeMethod(form.pushButton_2, pressClose, Qt::QueuedConnection);
            },
            Qt::DirectConnection);

    dashboard.window.show();
    // Before exec() a close would ask an event loop not yet running to quit.
    if (first)
        QTimer::singleShot(0, form.pushButton_2, pressClose);
    return application.exec();
}
