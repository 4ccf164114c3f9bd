#pragma once

#include "painting/frame_limiter.h"
#include "painting/kept_pixels.h"

#include <QLCDNumber>
#include <QRect>
#include <QVarLengthArray>

#include <string>
#include <utility>

// A QLCDNumber that repaints only the digits a new reading changes
// (displayChangedDigits()) and puts repaints within its digits back from
// pixels kept from its earlier paints, one image for each digit position and
// character (and one for each space between two digits), in the store all
// gauges share (KeptPixels), instead of stroking every segment of every digit
// again. Every other repaint, a whole one included, is drawn by QLCDNumber,
// names the look it was drawn with, and is kept; anything kept that it
// contradicts is dropped. Only whole numbers shown in decimal are kept (see
// digitsShown()).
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
    // only the digits whose text changed (from the first of them to the
    // last: in a count up or down they are the last few), each digit's own
    // area without the space after it. QLCDNumber itself repaints all of its
    // rectangle for a new value and, unlike a slider with its sliderChange(),
    // offers no function to reimplement to say otherwise. Where the digits
    // cannot be worked out (another mode, a value that overflows the digits)
    // or the look is not known yet, display(int) repaints as it does.
    void displayChangedDigits(int value);

    bool paintsWholly(const QRect &area) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The tiles (see tileArea()) shown within `bounds`: each one's area and
    // its kept pixels (or none).
    using Shown = QVarLengthArray<std::pair<QRect, const KeptPart *>, 16>;
    Shown shownWithin(const QRect &bounds, const std::string &digits) const;
    // True if a repaint within `bounds` into `window` (the window's pixels,
    // or none) is put back: within the digits, not the whole readout, every
    // digit there kept.
    bool putsBack(const QRect &bounds, const Shown &shown, const PaintTarget &window) const;
    std::string digitsNow() const;
    // Keeps the tiles QLCDNumber has just painted whole within `region`.
    void keep(const QRegion &region, const std::string &digits, const PaintTarget &target);

    int styleGeneration_ = 0;
    KeptPixels kept_;
};

// The digits display(int) shows for `value`: right aligned, blanks before.
// Empty where that is not what the readout shows (another mode, a value that
// overflows the digits, a fraction).
std::string digitsShown(const QLCDNumber *readout, double value);

// The readout's digits, cut into tiles left to right, where QLCDNumber lays
// them out: each digit's own area, where it alone draws, and between two
// digits the space they leave, where a decimal point would go and
// display(int) draws nothing. Side by side they cover the digits from the
// first one's left edge to the last one's right; the space after the last
// digit is not in them. Tile 2i is digit i's.
int tileCount(const QLCDNumber *readout);
QRect tileArea(const QLCDNumber *readout, int tile);
