#include "ui/repaint_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

RepaintPacer::RepaintPacer(QWidget *window) : QObject(window), window_(window)
{
    due_.setSingleShot(true);
    due_.setTimerType(Qt::PreciseTimer);
    connect(&due_, &QTimer::timeout, this, [this] {
        QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
    });
    window->installEventFilter(this);
}

bool RepaintPacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window_ || event->type() != QEvent::UpdateRequest)
        return false;
    if (!sinceLastFrame_.isValid() || sinceLastFrame_.nsecsElapsed() >= kFrameNs) {
        sinceLastFrame_.start();
        return false;
    }
    if (!due_.isActive()) {
        const qint64 waitNs = kFrameNs - sinceLastFrame_.nsecsElapsed();
        due_.start(int((waitNs + 999'999) / 1'000'000));
    }
    return true;
}
