#include "painting/frame_limiter.h"

#include "process/error_line.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstring>

void limitRepaintsToFrameRate(QWidget *window)
{
    new FrameLimiter(window);
}

FrameLimiter::FrameLimiter(QWidget *window) : QObject(window), window_(window)
{
    if (!timer_.isValid()) {
        // The dashboard still runs, at the cost of many more paints.
        printErrorLine(std::string("no frame timer (timerfd_create: ") +
                       std::strerror(timer_.error()) +
                       "); every change is repainted at once, unlimited by the frame rate");
        return;
    }
    connect(&timer_, &NanosecondTimer::due, this, &FrameLimiter::paintFrame);
    window->installEventFilter(this);
}

bool FrameLimiter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window_ || event->type() != QEvent::UpdateRequest || painting_)
        return false;
    if (NanosecondTimer::Clock::now() - lastFrame_ >= kFrame)
        paintFrame();
    else if (!timer_.isArmed())
        timer_.fireAt(lastFrame_ + kFrame);
    return true;
}

void FrameLimiter::paintFrame()
{
    // Qt paints and flushes the window within this call; the request Qt
    // posted and this filter held back counts as answered.
    painting_ = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
    painting_ = false;
    lastFrame_ = NanosecondTimer::Clock::now();
}
