#pragma once

#include "process/service_notifier.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;
class QWindow;

// What the dashboard tells the service manager that started it (systemd's
// Type=notify and WatchdogSec=, through NOTIFY_SOCKET): READY=1, with the
// line that says where it shows as its STATUS=, once its first frame is on
// the screen; then WATCHDOG=1 at half the watchdog's period for as long as
// the GUI thread turns its event loop, and only then: a GUI thread that is
// stopped or blocked sends nothing, whatever the workers do, and the watchdog
// ends the process. Outside a service manager it does nothing.
class ServiceStatus : public QObject
{
public:
    // Made before `window` is shown, whose native window it creates to see
    // its first exposure. `statusLine` may be empty.
    ServiceStatus(QWidget &window, const QString &statusLine);

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void turned();

    ServiceNotifier notifier_;
    QByteArray ready_;
    QTimer ping_;
    QWindow *window_ = nullptr;
    // Counts the event loop's turns from the first exposure to READY=1.
    QTimer turns_;
    int turnsToReady_ = 0;
};
