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
    if (watched != window_ || event->type() != QEvent::UpdateRequest)
        return false;
    const auto now = FrameClock::Clock::now();
    if (now - lastFrame_ >= kFrame) {
        lastFrame_ = now;
        return false;
    }
    if (!clock_.isArmed())
        clock_.fireAt(lastFrame_ + kFrame);
    return true;
}
