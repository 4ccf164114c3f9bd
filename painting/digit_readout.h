#pragma once

#include "painting/frame_limiter.h"
#include "painting/kept_pixels.h"

#include <QLCDNumber>
#include <QRect>
#include <QVarLengthArray>

#include <string>

// A QLCDNumber that repaints only the digits a new reading changes
// (displayChangedDigits()) and puts repaints within its digits back from
// pixels kept from its earlier paints, one image for each digit position and
// character (and one for each space between two digits), in the store all
// gauges share (KeptPixels), instead of stroking every segment of every digit
// again. Every other repaint, a whole one included, is drawn by QLCDNumber
// and names the look it was drawn with.
//
// What each tile shows on screen is followed from the paints themselves.
// QLCDNumber's other slots (display(QString), display(double)) set text that
// cannot be read back, and ask for a whole repaint: so a repaint the readout
// asked for itself shows the digits it set, and is kept; any other shows
// them only where it matches what was kept for them, and elsewhere what it
// shows is not known until the readout repaints it. Only whole numbers shown
// in decimal are kept (see digitsShown()).
//
// Those repaints are wholly the readout's own pixels, so it paints them as an
// opaque widget (OpaqueRepaints): Qt paints nothing beneath them.
//
// It declares no Q_OBJECT, so to Qt and to anything that inspects it it is a
// QLCDNumber: the class name, the properties and the signals are QLCDNumber's.
class DigitReadout : public QLCDNumber, public OpaqueRepaints
{
public:
    explicit DigitReadout(QWidget *parent = nullptr);

    // Shows `value` exactly as display(int) does, and asks for a repaint of
    // only the digits that differ from what the screen shows (from the first
    // of them to the last: in a count up or down they are the last few),
    // each digit's own area without the space after it. QLCDNumber itself
    // repaints all of its rectangle for a new value and, unlike a slider with
    // its sliderChange(), offers no function to reimplement to say otherwise.
    // Where the digits cannot be worked out (another mode, a value that
    // overflows the digits) or the look is not known yet, display(int)
    // repaints as it does.
    void displayChangedDigits(int value);

    bool paintsWholly(const QRect &area) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The tiles (see tileArea()) shown within `bounds`: each one's index,
    // area and kept pixels (or none).
    struct ShownTile
    {
        int tile;
        QRect area;
        const KeptPart *kept;
    };
    using Shown = QVarLengthArray<ShownTile, 16>;
    Shown shownWithin(const QRect &bounds, const std::string &digits) const;
    // True if a repaint within `bounds` into `window` (the window's pixels,
    // or none) is put back: within the digits, not the whole readout, every
    // digit there kept.
    bool putsBack(const QRect &bounds, const Shown &shown, const PaintTarget &window) const;
    // The digits the readout set, if every repaint within `bounds` since was
    // one it asked for; else empty.
    std::string ownDigitsWithin(const QRect &bounds) const;
    // Follows what QLCDNumber has just painted within `region`, `digits` if
    // the readout asked for it, and keeps the tiles it painted whole.
    void learn(const QRegion &region, const std::string &digits, const PaintTarget &target);

    int styleGeneration_ = 0;
    KeptPixels kept_;
    // The digits the readout last set, or empty where it cannot know them.
    std::string digits_;
    // The tiles asked for since the last paint.
    QRect asked_;
    // What each tile shows on screen, '\0' where that is not known; empty
    // until the readout is painted under a known look.
    std::string onScreen_;
};

// The digits display(int) shows for `value`: right aligned, blanks before.
// Empty where they are not worked out (another mode, a value that overflows
// the digits).
std::string digitsShown(const QLCDNumber *readout, int value);

// The readout's digits, cut into tiles left to right, where QLCDNumber lays
// them out: each digit's own area, where it alone draws, and after each
// digit the space it leaves, where its decimal point would go and
// display(int) draws nothing. Side by side they cover the digits from the
// first one's left edge to the space after the last one: all that
// QLCDNumber draws. Tile 2i is digit i's.
int tileCount(const QLCDNumber *readout);
QRect tileArea(const QLCDNumber *readout, int tile);
// Every tile's area, in order.
using Tiles = QVarLengthArray<QRect, 16>;
Tiles tileAreas(const QLCDNumber *readout);
