#include "app/service_status.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

namespace {
// The first exposure paints the window and flushes it to the platform,
// which puts it on the screen on the event loop's next turn (eglfs composes
// from a zero timer started by the flush, linuxfb from an update request it
// posts): a zero timer started at the exposure, before the paint, times out
// the second time after that. Timers, not the loop going idle: on a board
// without a GPU driver the GUI thread may never be idle.
constexpr int TurnsAfterExposure = 2;
} // namespace

ServiceStatus::ServiceStatus(QWidget &window, const QString &statusLine)
{
    if (!notifier_.enabled())
        return;
    ready_ = "READY=1";
    if (!statusLine.isEmpty())
        ready_ += "\nSTATUS=" + statusLine.toUtf8();
    const std::chrono::milliseconds interval =
        watchdogPingInterval(qgetenv("WATCHDOG_USEC"), qgetenv("WATCHDOG_PID"), qint64(::getpid()));
    if (interval.count() > 0) {
        ping_.setInterval(interval);
        connect(&ping_, &QTimer::timeout, this, [this] { notifier_.notify("WATCHDOG=1"); });
    }
    turns_.setInterval(0);
    connect(&turns_, &QTimer::timeout, this, &ServiceStatus::turned);
    // eglfs delivers the first exposure inside show(): the filter is in
    // place before.
    window.winId();
    window_ = window.windowHandle();
    window_->installEventFilter(this);
}

bool ServiceStatus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
        window_->removeEventFilter(this);
        turnsToReady_ = TurnsAfterExposure;
        turns_.start();
    }
    return false;
}

void ServiceStatus::turned()
{
    if (--turnsToReady_ > 0)
        return;
    turns_.stop();
    notifier_.notify(ready_);
    if (ping_.interval() > 0)
        ping_.start();
}
