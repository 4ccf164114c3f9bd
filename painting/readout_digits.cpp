#include "painting/readout_digits.h"

#include "painting/frame_limiter.h"

#include <QLCDNumber>
#include <QRect>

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

std::string digitsShown(const QLCDNumber *readout, double value)
{
    if (readout->mode() != QLCDNumber::Dec || value != qint64(value))
        return {};
    // Worked out on the stack: this runs for every value.
    char text[24];
    const char *end = std::to_chars(text, text + sizeof text, qint64(value)).ptr;
    const int length = int(end - text);
    if (length > readout->digitCount())
        return {};
    return std::string(readout->digitCount() - length, ' ').append(text, size_t(length));
}

int tileCount(const QLCDNumber *readout)
{
    return 2 * readout->digitCount() - 1;
}

QRect tileArea(const QLCDNumber *readout, int tile)
{
    const Layout l = layout(readout);
    const QRect ink = digitInk(l, tile / 2);
    if (tile % 2 == 0)
        return ink;
    return QRect(QPoint(ink.right() + 1, ink.top()),
                 digitInk(l, tile / 2 + 1).bottomLeft() - QPoint(1, 0));
}

void displayChangedDigits(QLCDNumber *readout, int value)
{
    const std::string before = digitsShown(readout, readout->value());
    const std::string after = digitsShown(readout, value);
    if (before.empty() || after.empty() || !readout->updatesEnabled()) {
        readout->display(value);
        return;
    }
    // display() asks for the whole readout to be repainted; with updates
    // blocked for the call that request comes to nothing, and the digits
    // that changed are asked for instead. Nothing else happens to the
    // readout in between, and it has no children that the block would reach.
    readout->setAttribute(Qt::WA_UpdatesDisabled);
    readout->display(value);
    readout->setAttribute(Qt::WA_UpdatesDisabled, false);
    QRect changed;
    for (size_t i = 0; i < after.size(); ++i)
        if (before[i] != after[i])
            changed |= tileArea(readout, 2 * int(i));
    repaintWithNextFrame(readout, changed);
}
