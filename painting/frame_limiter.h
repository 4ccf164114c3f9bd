#pragma once

#include "timing/nanosecond_timer.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <chrono>
#include <utility>
#include <vector>

class QWidget;

// Limits the window's repaints to one a frame: values still reach its widgets
// as they arrive, and the screen shows the newest of them once a frame. The
// limiter belongs to the window.
void limitRepaintsToFrameRate(QWidget *window);

class FrameLimiter;

// A widget that paints some repaints wholly itself, every pixel of them
// opaque (a gauge putting back pixels it kept). Beneath those, Qt need paint
// neither the window's background nor the widget's parents: the frame
// limiter paints them as Qt paints an opaque widget.
class OpaqueRepaints
{
public:
    // True if a repaint of `area` now, or of any part of it, paints every
    // pixel of it.
    virtual bool paintsWholly(const QRect &area) const = 0;

protected:
    ~OpaqueRepaints() = default;
    // Asks for `area` of the gauge `self` to be repainted with its window's
    // next frame, as self->update(area) does, but painted and sent to the
    // screen on its own. A platform may copy each repaint's bounding
    // rectangle to the screen (linuxfb does): the gauges' small areas,
    // spread across the window, would otherwise go as one rectangle nearly
    // as large as the window. Areas asked for within a frame are joined into
    // their bounding rectangle, which is what such a platform copies anyway.
    // Without a frame limiter on the window (the limiter makes itself known
    // to the gauges once, when it is made) this is update().
    void repaintWithNextFrame(QWidget *self, const QRect &area);

private:
    friend class FrameLimiter;
    QPointer<FrameLimiter> limiter_;
};

// Holds a top-level window's repaints to the screen's frame rate. Values may
// arrive a thousand times a second, and each asks its gauge for a repaint;
// Qt gathers those into one update request per pass of the event loop, which
// is still hundreds of software-rendered frames a second. Installed as the
// window's event filter, this answers one update request per frame: one that
// comes sooner is held back, which keeps Qt from posting another, and the
// window is painted when the frame is due, every gauge that changed
// meanwhile with its latest value.
//
// A frame is timed from the end of its painting, not from its start: a paint
// can be held up for milliseconds (the X server may still be reading the
// last frame), and the next must not come any sooner for it.
class FrameLimiter : public QObject
{
    Q_OBJECT

public:
    // 1/60 s, rounded up so that no second holds 61 frames.
    static constexpr std::chrono::nanoseconds kFrame{16'666'667};

    explicit FrameLimiter(QWidget *window);

    // See OpaqueRepaints::repaintWithNextFrame().
    void repaintWithNextFrame(QWidget *widget, const QRect &area);
    // Paints the window's frame now, as when one is due.
    void paintFrame();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *const window_;
    NanosecondTimer::Clock::time_point lastFrame_;
    NanosecondTimer timer_;
    bool painting_ = false;
    // Areas asked for with repaintWithNextFrame(), in the order first asked.
    std::vector<std::pair<QPointer<QWidget>, QRect>> separate_;
    bool separateRequested_ = false;
};
