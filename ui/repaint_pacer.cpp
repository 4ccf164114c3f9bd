#include "ui/repaint_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

RepaintPacer::RepaintPacer(QWidget *window) : QObject(window), window_(window)
{
    connect(&clock_, &FrameClock::due, this, [this] {
        QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
    });
    if (clock_.isValid())
        window->installEventFilter(this);
}

bool RepaintPacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window_ || event->type() != QEvent::UpdateRequest || painting_)
        return false;
    if (FrameClock::Clock::now() - lastFrame_ >= kFrame) {
        // Qt paints and flushes the window within this call.
        painting_ = true;
        QEvent paint(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(window_, &paint);
        painting_ = false;
        lastFrame_ = FrameClock::Clock::now();
        return true;
    }
    if (!clock_.isArmed())
        clock_.fireAt(lastFrame_ + kFrame);
    return true;
}
