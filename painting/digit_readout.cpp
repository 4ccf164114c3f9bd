#include "painting/digit_readout.h"

#include "painting/painted_pixels.h"
#include "painting/readout_digits.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <tuple>

namespace {
// What a tile shows: its digit's character, or between two digits always the
// same, as display(int) draws no decimal point there.
char tileShows(const std::string &digits, int tile)
{
    return tile % 2 == 0 ? digits[size_t(tile / 2)] : ' ';
}
} // namespace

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
    if (digits.empty())
        return shown;
    for (int tile = 0; tile < tileCount(this); ++tile) {
        const QRect area = tileArea(this, tile);
        if (area.intersects(bounds)) {
            const auto kept = kept_.constFind({tile, tileShows(digits, tile)});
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
    for (int tile = 0; tile < tileCount(this); ++tile) {
        const QRect area = tileArea(this, tile);
        if (area.isEmpty() || !QRegion(area).subtracted(region).isEmpty())
            continue;
        const QImage pixels = painted.copy(area.translated(-bounds.topLeft()));
        const QPair<int, char> key(tile, tileShows(digits, tile));
        const auto kept = kept_.constFind(key);
        if (kept != kept_.cend() && *kept != pixels)
            kept_.clear();
        kept_.insert(key, pixels);
    }
}
