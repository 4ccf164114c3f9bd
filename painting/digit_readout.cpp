#include "painting/digit_readout.h"

#include "painting/painted_pixels.h"
#include "painting/readout_digits.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <tuple>

DigitReadout::DigitReadout(QWidget *parent) : QLCDNumber(parent) {}

bool DigitReadout::Look::operator==(const Look &o) const
{
    return std::tie(size, digitCount, segmentStyle, smallDecimalPoint, palette, colorGroup,
                    style) == std::tie(o.size, o.digitCount, o.segmentStyle, o.smallDecimalPoint,
                                       o.palette, o.colorGroup, o.style);
}

DigitReadout::Look DigitReadout::look() const
{
    return {size(),
            digitCount(),
            segmentStyle(),
            smallDecimalPoint(),
            palette().cacheKey(),
            palette().currentColorGroup(),
            style()};
}

void DigitReadout::paintEvent(QPaintEvent *event)
{
    if (const Look now = look(); !(now == keptLook_)) {
        kept_.clear();
        keptLook_ = now;
    }
    const QRegion &region = event->region();
    const QRect bounds = region.boundingRect();
    // The digits shown (a frame would be drawn across them).
    const std::string digits = frameWidth() == 0 ? digitsShown(this, value()) : std::string();
    QVarLengthArray<std::pair<QRect, const QImage *>, 8> shown;
    for (size_t i = 0; i < digits.size(); ++i) {
        const QRect area = digitArea(this, int(i));
        if (area.intersects(bounds)) {
            const auto kept = kept_.constFind({int(i), digits[i]});
            shown.append({area, kept == kept_.cend() ? nullptr : &*kept});
        }
    }
    const auto allKept = [&] {
        return std::all_of(shown.cbegin(), shown.cend(), [](const auto &s) { return s.second; });
    };
    // A repaint of digits only, not of the whole readout: one rectangle
    // across them, top to bottom.
    if (!shown.isEmpty() && region.rectCount() == 1 && bounds != rect() && allKept() &&
        QRect(shown.front().first.topLeft(), shown.back().first.bottomRight()).contains(bounds)) {
        QPainter painter(this);
        for (const auto &[area, kept] : shown)
            putBack(painter, area.topLeft(), *kept, area & bounds);
        return;
    }
    QLCDNumber::paintEvent(event);

    const QImage painted = digits.empty() ? QImage() : paintedPixels(this, bounds);
    if (painted.isNull())
        return;
    for (size_t i = 0; i < digits.size(); ++i) {
        const QRect area = digitArea(this, int(i));
        if (!QRegion(area).subtracted(region).isEmpty())
            continue;
        const QImage pixels = painted.copy(area.translated(-bounds.topLeft()));
        const auto kept = kept_.constFind({int(i), digits[i]});
        if (kept != kept_.cend() && *kept != pixels)
            kept_.clear();
        kept_.insert({int(i), digits[i]}, pixels);
    }
}
