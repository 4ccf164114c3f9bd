#pragma once

#include "painting/frame_limiter.h"
#include "painting/kept_pixels.h"

#include <QDial>
#include <QImage>
#include <QRegion>

class QStyleOptionSlider;

// A QDial that, when its value changes, asks for a repaint of only the area
// where it last drew its knob and where the knob goes now, where
// it knows how the style in use draws the knob (Fusion); any other style, and
// every other change (range, size, palette, focus, a drag with tracking off),
// repaints the whole dial as QDial does. Qt documents sliderChange() as the
// function to reimplement for this.
//
// Those knob-area repaints are put back from pixels kept from the dial's
// earlier paints: its face (all but the knob), and of each position's knob
// area what differs from the face, in the store all gauges share
// (KeptPixels). Drawing the knob (a
// gradient and two antialiased circles) is what costs on a Pi. Every other
// repaint, a whole one included, is drawn by the style as QDial draws it,
// names the look it was drawn with, and is kept; anything kept that it
// contradicts (what lies beneath the dial) is dropped.
//
// Those repaints are wholly the dial's own pixels, so it paints them as an
// opaque widget (OpaqueRepaints): Qt paints nothing beneath them.
//
// It declares no Q_OBJECT, so to Qt and to anything that inspects it it is a
// QDial: the class name, the properties and the signals are QDial's.
class KnobDial : public QDial, public OpaqueRepaints
{
public:
    explicit KnobDial(QWidget *parent = nullptr);

    bool paintsWholly(const QRect &area) const override;

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Where the knob goes: the style option's fields that place it.
    struct KnobPath
    {
        QRect rect;
        int minimum = 0;
        int maximum = 0;
        bool upsideDown = false;
        bool wrapping = false;
        int position = 0;
        bool operator==(const KnobPath &o) const
        {
            // What changes most often first.
            return position == o.position && rect == o.rect && minimum == o.minimum &&
                   maximum == o.maximum && upsideDown == o.upsideDown && wrapping == o.wrapping;
        }
    };
    static QRect knobArea(const KnobPath &path);
    // Where the knob is drawn at the slider's position now.
    QRect knobNow() const;
    // The look changed, or may have: until the style draws it whole again,
    // nothing kept is put back.
    void lookChanged();
    // The knob's kept pixels if a repaint within `bounds` into `window` (the
    // window's pixels, or none) is put back: one the dial asked for when its
    // value moved, never the whole dial, with the face known around the knob.
    const KeptPart *keptFor(const QRect &bounds, const PaintTarget &window) const;
    // True if the face is kept over all of `area` but the knob's area.
    bool faceKnownAround(const QRect &area, const QRect &knob) const;
    void keep(const QRegion &painted, const QStyleOptionSlider &option, const PaintTarget &target);

    bool fusion_ = false;
    int styleGeneration_ = 0;

    // Where the screen may show the knob: the last paint's knob, and of an
    // earlier knob what that paint did not cover. Null until the style has
    // drawn the dial under Fusion.
    QRect drawn_;
    // The knob areas asked for since the last paint.
    QRect knobRepaint_;
    // knobNow()'s last answer, worked out once for a change, its paint and
    // the question whether that is opaque.
    mutable KnobPath knobPath_;
    mutable QRect knobNow_;

    KeptPixels kept_;
    // The face under the current look, and where it is not known.
    QImage face_;
    QRegion faceUnknown_;
};
