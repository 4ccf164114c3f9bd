#include "painting/digit_readout.h"

#include "painting/painted_pixels.h"
#include "painting/readout_digits.h"

#include <QPaintEvent>
#include <QPainter>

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

void DigitReadout::checkLook()
{
    if (const Look now = look(); !(now == keptLook_)) {
        kept_.clear();
        keptLook_ = now;
    }
}

qint64 DigitReadout::keptBytes() const
{
    qint64 bytes = 0;
    for (const QImage &digit : kept_)
        bytes += digit.sizeInBytes();
    return bytes;
}

std::string DigitReadout::digitsNow() const
{
    // A frame would be drawn across the digits.
    return frameWidth() == 0 ? digitsShown(this, value()) : std::string();
}

DigitReadout::Shown DigitReadout::shownWithin(const QRect &bounds, const std::string &digits) const
{
    Shown shown;
    for (size_t i = 0; i < digits.size(); ++i) {
        const QRect area = digitArea(this, int(i));
        if (area.intersects(bounds)) {
            const auto kept = kept_.constFind({int(i), digits[i]});
            shown.append({area, kept == kept_.cend() ? nullptr : &*kept});
        }
    }
    return shown;
}

bool DigitReadout::putsBack(const QRect &bounds, const Shown &shown) const
{
    return !shown.isEmpty() && bounds != rect() &&
           std::all_of(shown.cbegin(), shown.cend(), [](const auto &s) { return s.second; }) &&
           QRect(shown.front().first.topLeft(), shown.back().first.bottomRight()).contains(bounds);
}

bool DigitReadout::paintsWholly(const QRect &area)
{
    checkLook();
    return putsBack(area, shownWithin(area, digitsNow()));
}

void DigitReadout::paintEvent(QPaintEvent *event)
{
    checkLook();
    const QRegion &region = event->region();
    const QRect bounds = region.boundingRect();
    const std::string digits = digitsNow();
    const Shown shown = shownWithin(bounds, digits);
    if (putsBack(bounds, shown)) {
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
