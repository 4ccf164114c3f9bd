#include "ui/repaint_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

RepaintPacer::RepaintPacer(QWidget *window) : QObject(window), window_(window)
{
    connect(&clock_, &FrameClock::due, this, &RepaintPacer::paintFrame);
    if (clock_.isValid())
        window->installEventFilter(this);
}

bool RepaintPacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window_ || event->type() != QEvent::UpdateRequest || painting_)
        return false;
    if (FrameClock::Clock::now() - lastFrame_ >= kFrame)
        paintFrame();
    else if (!clock_.isArmed())
        clock_.fireAt(lastFrame_ + kFrame);
    return true;
}

void RepaintPacer::paintFrame()
{
    // Qt paints and flushes the window within this call; the request Qt
    // posted and this filter held back counts as answered.
    painting_ = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
    painting_ = false;
    lastFrame_ = FrameClock::Clock::now();
}
