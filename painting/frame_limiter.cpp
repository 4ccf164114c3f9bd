#include "painting/frame_limiter.h"

#include "process/error_line.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {
// Paints and flushes `area` of `widget` now, on its own.
void repaintAlone(QWidget *widget, const QRect &area)
{
    // Opaque for this repaint only, which paints `area` or part of it and
    // nothing else (the window's own repaints went first). Every other paint
    // of the widget, a whole one after an expose included, has the window
    // painted beneath it.
    auto *opaque = dynamic_cast<OpaqueRepaints *>(widget);
    const bool wholly =
        opaque && !widget->testAttribute(Qt::WA_OpaquePaintEvent) && opaque->paintsWholly(area);
    if (wholly)
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
    // repaint() paints and flushes at once.
    widget->repaint(area);
    if (wholly)
        widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
}
} // namespace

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
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (auto *gauge = dynamic_cast<OpaqueRepaints *>(widget))
            gauge->limiter_ = this;
}

void OpaqueRepaints::repaintWithNextFrame(QWidget *self, const QRect &area)
{
    if (limiter_)
        limiter_->repaintWithNextFrame(self, area);
    else
        self->update(area);
}

void FrameLimiter::repaintWithNextFrame(QWidget *widget, const QRect &area)
{
    if (!widget->isVisible() || !widget->updatesEnabled() || area.isEmpty())
        return;
    const auto own =
        std::find_if(separate_.begin(), separate_.end(),
                     [widget](const auto &pending) { return pending.first == widget; });
    if (own != separate_.end())
        own->second |= area;
    else
        separate_.emplace_back(widget, area);
    // Asked for as Qt asks for a repaint, and so held to the frame rate here.
    if (!separateRequested_) {
        separateRequested_ = true;
        QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
    }
}

bool FrameLimiter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window_ || event->type() != QEvent::UpdateRequest || painting_)
        return false;
    // A request held back with no frame to come would be lost: a frame the
    // timer refuses is painted at once.
    if (NanosecondTimer::Clock::now() - lastFrame_ >= kFrame ||
        (!timer_.isArmed() && !timer_.fireAt(lastFrame_ + kFrame)))
        paintFrame();
    return true;
}

void FrameLimiter::paintFrame()
{
    // Qt paints and flushes the window within this call; the request Qt
    // posted and this filter held back counts as answered. What Qt was asked
    // to repaint goes first, so that nothing else is due when each separate
    // area is painted.
    painting_ = true;
    separateRequested_ = false;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
    for (const auto &[widget, area] : std::exchange(separate_, {}))
        if (widget)
            repaintAlone(widget, area);
    painting_ = false;
    lastFrame_ = NanosecondTimer::Clock::now();
}
