#include "painting/digit_readout.h"

#include <QPaintEvent>

#include <algorithm>
#include <charconv>

namespace {
// Where QLCDNumber lays its digits out (Qt 5.15's QLCDNumberPrivate::drawString):
// the segment length is the smaller of what the width and the height allow,
// and each digit is followed by the space of one (or, with the small decimal
// point, two) segment widths, where its decimal point goes.
struct Layout
{
    int segment;
    int advance;
    int left;
    int top;
};

Layout layout(const QLCDNumber *readout)
{
    const int digits = readout->digitCount();
    const int space = readout->smallDecimalPoint() ? 2 : 1;
    const int segment =
        qMin(readout->width() * 5 / (digits * (5 + space) + space), readout->height() * 5 / 12);
    const int advance = segment * (5 + space) / 5;
    return {segment, advance, (readout->width() - digits * advance + segment / 5) / 2,
            (readout->height() - segment * 2) / 2};
}

// The area digit `index` alone draws in: its segments, a segment length wide
// from its slot's left edge, and a pixel around them for antialiasing.
QRect digitInk(const Layout &l, int index)
{
    const int left = l.left + l.advance * index - 1;
    return QRect(left, l.top - 1, qMin(l.segment + 2, l.advance), l.segment * 2 + 3);
}
} // namespace

std::string digitsShown(const QLCDNumber *readout, int value)
{
    if (readout->mode() != QLCDNumber::Dec)
        return {};
    // Worked out on the stack: this runs for every value.
    char text[16];
    const char *end = std::to_chars(text, text + sizeof text, value).ptr;
    const int length = int(end - text);
    if (length > readout->digitCount())
        return {};
    return std::string(readout->digitCount() - length, ' ').append(text, size_t(length));
}

int tileCount(const QLCDNumber *readout)
{
    return 2 * readout->digitCount();
}

namespace {
QRect tileIn(const Layout &l, int tile)
{
    const QRect ink = digitInk(l, tile / 2);
    if (tile % 2 == 0)
        return ink;
    return QRect(QPoint(ink.right() + 1, ink.top()),
                 digitInk(l, tile / 2 + 1).bottomLeft() - QPoint(1, 0));
}
} // namespace

QRect tileArea(const QLCDNumber *readout, int tile)
{
    return tileIn(layout(readout), tile);
}

Tiles tileAreas(const QLCDNumber *readout)
{
    const Layout l = layout(readout);
    Tiles tiles(tileCount(readout));
    for (int tile = 0; tile < tiles.size(); ++tile)
        tiles[tile] = tileIn(l, tile);
    return tiles;
}

namespace {
// What a tile shows: its digit's character, or between two digits always the
// same, as display(int) draws no decimal point there.
char tileShows(const std::string &digits, int tile)
{
    return tile % 2 == 0 ? digits[size_t(tile / 2)] : ' ';
}

// A tile showing a character, as one part of what the readout keeps.
int part(int tile, char shows)
{
    return tile << 8 | uchar(shows);
}
} // namespace

DigitReadout::DigitReadout(QWidget *parent) : QLCDNumber(parent) {}

void DigitReadout::displayChangedDigits(int value)
{
    const std::string digits = digitsShown(this, value);
    if (digits.empty() || !updatesEnabled() || !kept_.lookKnown() ||
        onScreen_.size() != size_t(tileCount(this))) {
        digits_ = digits;
        display(value);
        return;
    }
    // display() asks for the whole readout to be repainted; with updates
    // blocked for the call that request comes to nothing, and the digits
    // that differ from the screen are asked for instead. Nothing else
    // happens to the readout in between, and it has no children that the
    // block would reach.
    setAttribute(Qt::WA_UpdatesDisabled);
    display(value);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    digits_ = digits;
    QRect changed;
    const Layout l = ::layout(this);
    for (int tile = 0; tile < int(onScreen_.size()); ++tile)
        if (onScreen_[size_t(tile)] != tileShows(digits, tile))
            changed |= tileIn(l, tile);
    asked_ |= changed;
    repaintWithNextFrame(this, changed);
}

void DigitReadout::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        ++styleGeneration_;
    QLCDNumber::changeEvent(event);
}

bool DigitReadout::event(QEvent *event)
{
    // The change events reach changeEvent() from here; activation and
    // screens reach a child widget only here.
    if (changesLook(event) || event->type() == QEvent::Resize) {
        kept_.forgetLook();
        onScreen_.clear();
    }
    return QLCDNumber::event(event);
}

std::string DigitReadout::ownDigitsWithin(const QRect &bounds) const
{
    // A frame would be drawn across the digits.
    return frameWidth() == 0 && asked_.contains(bounds) ? digits_ : std::string();
}

DigitReadout::Shown DigitReadout::shownWithin(const QRect &bounds, const std::string &digits) const
{
    Shown shown;
    if (digits.empty())
        return shown;
    const Tiles tiles = tileAreas(this);
    for (int tile = 0; tile < tiles.size(); ++tile)
        if (tiles[tile].intersects(bounds))
            shown.append({tile, tiles[tile], kept_.find(part(tile, tileShows(digits, tile)))});
    return shown;
}

bool DigitReadout::putsBack(const QRect &bounds, const Shown &shown,
                            const PaintTarget &window) const
{
    // The kept pixels go straight into the window's, so only in its format.
    return !shown.isEmpty() && window.image &&
           std::all_of(shown.cbegin(), shown.cend(),
                       [&](const ShownTile &s) {
                           return s.kept && s.kept->format() == window.image->format();
                       }) &&
           QRect(shown.front().area.topLeft(), shown.back().area.bottomRight()).contains(bounds);
}

bool DigitReadout::paintsWholly(const QRect &area) const
{
    return putsBack(area, shownWithin(area, ownDigitsWithin(area)), windowPixels(this));
}

void DigitReadout::paintEvent(QPaintEvent *event)
{
    const QRegion &region = event->region();
    const QRect bounds = region.boundingRect();
    const std::string digits = ownDigitsWithin(bounds);
    const Shown shown = shownWithin(bounds, digits);
    QPoint offset;
    const PaintTarget target = paintTarget(this, redirected(&offset), offset);
    // A grab paints elsewhere: the screen and what was asked for stay as they are.
    if (target.image)
        asked_ = QRect();
    if (putsBack(bounds, shown, target)) {
        for (const ShownTile &s : shown) {
            s.kept->putBack(*target.image, target.at, region & s.area);
            onScreen_[size_t(s.tile)] = covers(region, s.area) ? tileShows(digits, s.tile) : '\0';
        }
        return;
    }
    QLCDNumber::paintEvent(event);
    learn(region, digits, target);
}

void DigitReadout::learn(const QRegion &region, const std::string &digits,
                         const PaintTarget &target)
{
    // Pixels of one ratio are never put back at another: at a ratio other
    // than 1 nothing is kept, and every repaint is drawn whole.
    if (devicePixelRatioF() != 1) {
        kept_.forgetLook();
        return;
    }
    if (!target.image)
        return;
    const QRect bounds = region.boundingRect();
    const QImage painted = paintedPixels(target, bounds);
    kept_.setLook(lookName(this, styleGeneration_,
                           {digitCount(), segmentStyle(), smallDecimalPoint(), frameWidth()}));
    const Tiles tiles = tileAreas(this);
    if (onScreen_.size() != size_t(tiles.size()))
        onScreen_.assign(size_t(tiles.size()), '\0');
    // What the readout asked for, or else what it set last, if what was kept
    // of that bears it out.
    const std::string &expected = digits.empty() ? digits_ : digits;
    QVarLengthArray<QImage, 16> whole(tiles.size());
    bool contradicted = false, unproven = false;
    for (int tile = 0; tile < tiles.size(); ++tile) {
        const QRect &area = tiles[tile];
        if (!area.intersects(bounds))
            continue;
        onScreen_[size_t(tile)] = '\0';
        if (!covers(region, area))
            continue;
        whole[tile] = painted.copy(area.translated(-bounds.topLeft()));
        if (expected.empty())
            continue;
        const KeptPart *kept = kept_.find(part(tile, tileShows(expected, tile)));
        contradicted |= kept && !kept->sameAs(whole[tile]);
        unproven |= !kept;
    }
    // What lies beneath the readout can change with no event the readout
    // hears of, and another slot may have set other text: either way what
    // was kept is not what is painted now.
    if (contradicted)
        kept_.dropLook();
    if (expected.empty() || (digits.empty() && (contradicted || unproven)))
        return;
    for (int tile = 0; tile < tiles.size(); ++tile) {
        if (whole[tile].isNull())
            continue;
        const char shows = tileShows(expected, tile);
        kept_.keep(part(tile, shows), KeptPart(whole[tile], tiles[tile]));
        onScreen_[size_t(tile)] = shows;
    }
}
