/*
 * Takes the device node's inode and device number once at construction, then compares a fresh
 * stat() with them at each timer tick.
 */
#include "app/screen_watch.h"

#include <QFile>
#include <QTimerEvent>

#include <sys/stat.h>

namespace {
bool statOf(const QString &path, struct stat &status)
{
    return ::stat(QFile::encodeName(path).constData(), &status) == 0;
}
} // namespace

ScreenWatch::ScreenWatch(const QString &device, std::function<void()> gone,
                         std::chrono::milliseconds interval)
    : device_(device), gone_(std::move(gone))
{
    struct stat status = {};
    // If the node is already missing, both stay 0 and the first tick calls gone_().
    if (statOf(device_, status)) {
        inode_ = status.st_ino;
        node_ = status.st_rdev;
    }
    timer_ = startTimer(interval);
}

void ScreenWatch::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timer_)
        return QObject::timerEvent(event);
    struct stat status = {};
    if (statOf(device_, status) && status.st_ino == inode_ && status.st_rdev == node_)
        return;
    // Stopped first, so that an event loop run inside gone_() cannot call it again.
    killTimer(timer_);
    timer_ = 0;
    gone_();
}
