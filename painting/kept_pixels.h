#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QVector>

#include <initializer_list>

class QEvent;
class QPaintDevice;
class QRegion;
class QWidget;

// One part of what a gauge painted, kept to be put back: its pixels over
// `area()` (in the gauge's coordinates) row by row, in each row only the run
// from the first pixel that differs from what the gauge puts back beneath it
// first (a dial's face, under its knob) to the last. Put back over that,
// they are the pixels painted.
class KeptPart
{
public:
    // All of `pixels`, an image of the gauge's `area`.
    KeptPart(const QImage &pixels, const QRect &area);
    // `pixels` but where they equal `beneath`, an image of the whole gauge,
    // outside `unknown`.
    KeptPart(const QImage &pixels, const QRect &area, const QImage &beneath,
             const QRegion &unknown);

    QImage::Format format() const { return format_; }
    qsizetype bytes() const { return pixels_.size() + runs_.size() * qsizetype(sizeof(Run)); }
    // True if the kept runs hold what `pixels` (an image of the gauge's
    // area()) holds there.
    bool sameAs(const QImage &pixels) const;
    // Copies the kept runs over `where` into `to`, an image of the gauge's
    // area from `toAt` that already holds what lies beneath them, in the
    // part's pixel format (in any other, nothing is copied).
    void putBack(QImage &to, const QPoint &toAt, const QRegion &where) const;

private:
    // A row's run, from `left` (0 for the area's left edge) for `width`
    // pixels; its pixels follow the row before's in pixels_.
    struct Run
    {
        qint16 left;
        qint16 width;
    };
    QRect area_;
    QImage::Format format_;
    int pixelBytes_;
    QVector<Run> runs_;
    QByteArray pixels_;
};

// Pixels the gauges keep from their own earlier paints, to be put back as
// they were instead of being drawn again. They are taken from what the
// toolkit itself painted, so they are those pixels exactly, whatever the
// style, the colours or the screen's pixel format.
//
// All gauges share one store of at most kBudgetBytes; when a new part would
// pass it, the parts used longest ago are dropped (QCache, its cost in
// bytes). Each part is kept under its gauge's look: a name for everything
// that changes the gauge's pixels but the value shown, as Qt's styles name
// their cached pixmaps (QStyleHelper::uniqueName). A part kept under one look
// is never put back under another; a look shown again (focus gone and back)
// finds what it kept, as long as it has not been dropped for newer parts.
// The window's activation is a change of look only where the gauge's
// palette has other colours for an inactive window.
class KeptPixels
{
public:
    // Every position of the form's three dials and every digit of its
    // readout: 5.0 MiB measured, replaying a sweep of every value. With less,
    // the sensors' ramps, which sweep the dials up and back, drop parts they
    // show again within the minute: on the emulated Pi 2B's core a store of
    // 70 % and of 47 % of what every position takes cost 6.4 % and 8.4 % of
    // it a minute after start, against 4.4 % (docs/performance.md).
    static constexpr int kBudgetBytes = 5632 * 1024;

    KeptPixels();
    // Drops what this gauge kept.
    ~KeptPixels();
    KeptPixels(const KeptPixels &) = delete;
    KeptPixels &operator=(const KeptPixels &) = delete;

    // Names the look the style has just drawn the gauge with (see
    // lookName()); parts are kept and found under it from now on. True if
    // it is another look than the one named before (forgotten or not).
    bool setLook(const QByteArray &look);
    // Until setLook() names a look again, nothing is found: something has
    // changed that the current look may not name (a change event, another
    // screen).
    void forgetLook() { look_ = 0; }
    bool lookKnown() const { return look_ != 0; }
    // What the painting showed contradicts what is kept under the current
    // look (something beneath the gauge changed): drops all of it.
    void dropLook();

    // The pixels kept for `part` under the current look, or none. Valid
    // until the next keep().
    const KeptPart *find(int part) const;
    void keep(int part, KeptPart pixels);

    // What all gauges keep, in bytes: at most kBudgetBytes.
    static qint64 bytesKept();

private:
    // This gauge among all that keep pixels, never reused.
    const quint32 gauge_;
    // Looks as this gauge has named them, numbered from 1.
    QHash<QByteArray, quint32> looks_;
    // The look parts are found under, 0 while it is forgotten, and the
    // last one named.
    quint32 look_ = 0;
    quint32 named_ = 0;
};

// A gauge's look: the style by name and `styleGeneration` (which the gauge
// counts up at each StyleChange: a new style may take a freed one's
// address), the palette, font, state bits the style draws (enabled, focus,
// and active where the palette's active and inactive colours differ),
// direction, size and device pixel ratio, and `more`: what else the
// gauge's drawing reads. Built on each paint the style draws, so it is built
// of bytes, not formatted.
QByteArray lookName(const QWidget *gauge, int styleGeneration, std::initializer_list<qint64> more);

// True if `event` may change a gauge's look in a way its changeEvent() or
// event() hears of: style, palette, font, enabled, activation, direction,
// another screen or ratio.
bool changesLook(const QEvent *event);

// The window's backing store image, where a gauge's repaints are painted,
// and the gauge's place in it: the image is of the gauge's area from `at`
// (pixel p of the gauge is the image's p - at). No image where the window is
// not painted into an image at a ratio of 1: nothing is kept then, and every
// repaint is drawn whole.
struct PaintTarget
{
    QImage *image = nullptr;
    QPoint at;
};
PaintTarget windowPixels(const QWidget *gauge);

// Within a gauge's paint event, where it paints: the window's pixels if the
// gauge's redirected() (`device`, `offset`) names them; none where the paint
// goes elsewhere (QWidget::grab() and render() paint a widget into a device
// of their own).
PaintTarget paintTarget(const QWidget *gauge, const QPaintDevice *device, const QPoint &offset);

// What the gauge has just painted over `area` (in its own coordinates) into
// `target`.
QImage paintedPixels(const PaintTarget &target, const QRect &area);

// True if `region` covers all of `rect` (QRegion::contains() says whether
// they overlap).
bool covers(const QRegion &region, const QRect &rect);

// True if `kept` (an image of the whole widget) and `painted` (an image of
// the widget's area from `paintedAt`) hold the same pixels over `where`.
bool samePixels(const QImage &kept, const QImage &painted, const QPoint &paintedAt,
                const QRegion &where);

// Copies `from`, an image of the widget's area from `fromAt`, over `where`
// into `to`, an image of its area from `toAt`, row by row, as they are: the
// kept pixels already hold what lies beneath the widget. Both are in the
// window's pixel format (the gauges see to it; in any other, nothing is
// copied).
void copyPixels(QImage &to, const QPoint &toAt, const QImage &from, const QPoint &fromAt,
                const QRegion &where);
