#pragma once

#include "painting/frame_limiter.h"

#include <QDial>
#include <QHash>
#include <QImage>
#include <QRegion>
#include <QStyleOptionSlider>

// A QDial that, when its value changes, asks for a repaint of only the area
// its knob covered before and covers now (the rectangle around both), where it knows how the style
// in use draws the knob (Fusion); any other style, and every other change (range, size, palette,
// focus, a drag with tracking off), repaints the whole dial as QDial does. Qt documents
// sliderChange() as the function to reimplement for this.
//
// Those knob-area repaints are put back from pixels kept from the dial's
// earlier paints: the face (all but the knob) and, for each position, the
// knob's area. Drawing the knob (a gradient and two antialiased circles) is
// what costs on a Pi; a position painted once is put back from then on. Every other
// repaint, a whole one included, is drawn by the style as QDial draws it;
// what it paints is kept, and anything kept that it contradicts (another
// look, or what lies beneath the dial) is dropped.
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

    bool paintsWholly(const QRect &area) override;
    // The memory its kept pixels take: bounded, but it grows as positions
    // are first shown, which a leak check must tell from a leak.
    qint64 keptBytes() const;

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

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
        bool operator==(const KnobPath &other) const;
    };
    static QRect knobArea(const KnobPath &path);
    // knobArea(), remembered for the last path asked: each value asks for
    // the one before it again.
    QRect knobAt(const KnobPath &path);
    // True if the dial is drawn by Fusion, worked out again (and anything
    // kept dropped) only when a style changes.
    bool fusion();
    // Fills `option` as QDial paints with it, drops what was kept if the
    // look has changed since, and returns the knob's area.
    QRect lookNow(QStyleOptionSlider *option);
    // The knob's kept pixels if a repaint within `bounds` is put back:
    // one the dial asked for when its value moved, never the whole dial,
    // with the knob kept at `position` and the face known around it.
    const QImage *keptFor(const QRect &bounds, int position, const QRect &knob) const;
    // True if the face is kept over all of `area` but the knob's area.
    bool faceKnownAround(const QRect &area, const QRect &knob) const;
    void keep(const QRegion &painted, const QStyleOptionSlider &option, const QRect &knob);
    void dropKept();

    const QStyle *styleChecked_ = nullptr;
    const QStyle *appStyleChecked_ = nullptr;
    bool fusion_ = false;

    // The slider position at the last change: what the screen shows, or will
    // show once the repaint already asked for is done.
    int knobPosition_;
    // The knob areas asked for since the last paint.
    QRect knobRepaint_;
    KnobPath lastKnobPath_;
    QRect lastKnob_;

    // What the kept pixels were drawn with, but the position.
    QStyleOptionSlider keptLook_;
    QImage face_;
    QRegion faceUnknown_;
    QHash<int, QImage> knobs_;
};
