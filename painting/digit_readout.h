#pragma once

#include "painting/frame_limiter.h"

#include <QHash>
#include <QImage>
#include <QLCDNumber>
#include <QPalette>
#include <QVarLengthArray>

#include <string>
#include <utility>

// A QLCDNumber that puts repaints within its digits back from pixels kept
// from its earlier paints, one image for each digit position and character
// (and one for each space between two digits), instead of stroking every
// segment of every digit again. Every other repaint,
// a whole one included, is drawn by QLCDNumber; what it paints is kept, and
// anything kept that it contradicts is dropped. Only whole numbers shown in
// decimal are kept (see digitsShown()).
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

    bool paintsWholly(const QRect &area) override;
    // The memory its kept pixels take: bounded, but it grows as digits are
    // first shown, which a leak check must tell from a leak.
    qint64 keptBytes() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the kept digits were drawn with.
    struct Look
    {
        QSize size;
        int digitCount = 0;
        SegmentStyle segmentStyle = Outline;
        bool smallDecimalPoint = false;
        qint64 palette = 0;
        QPalette::ColorGroup colorGroup = QPalette::Active;
        const QStyle *style = nullptr;
        bool operator==(const Look &other) const;
    };
    Look look() const;
    // Drops what was kept if the look has changed since.
    void checkLook();
    // The tiles (see tileArea()) shown within `bounds`: each one's area and
    // its kept pixels (or none).
    using Shown = QVarLengthArray<std::pair<QRect, const QImage *>, 16>;
    Shown shownWithin(const QRect &bounds, const std::string &digits) const;
    // True if a repaint within `bounds` is put back: within the digits, not
    // the whole readout, every digit there kept.
    bool putsBack(const QRect &bounds, const Shown &shown) const;
    std::string digitsNow() const;

    Look keptLook_;
    // By tile and what it shows.
    QHash<QPair<int, char>, QImage> kept_;
};
