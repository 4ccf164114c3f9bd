#include "painting/readout_digits.h"

#include "painting/frame_limiter.h"

#include <QLCDNumber>
#include <QRect>

#include <charconv>

namespace {
// The slot of digit `index`, as QLCDNumber lays its digits out (Qt 5.15's
// QLCDNumberPrivate::drawString): the segment length is the smaller of what
// the width and the height allow, and each digit is followed by the space of
// one (or, with the small decimal point, two) segment widths. A slot takes in
// its digit, its decimal point and a pixel around both for antialiasing.
QRect digitSlot(const QLCDNumber *readout, int index)
{
    const int digits = readout->digitCount();
    const int space = readout->smallDecimalPoint() ? 2 : 1;
    const int segment =
        qMin(readout->width() * 5 / (digits * (5 + space) + space), readout->height() * 5 / 12);
    const int advance = segment * (5 + space) / 5;
    const int left = (readout->width() - digits * advance + segment / 5) / 2;
    const int top = (readout->height() - segment * 2) / 2;
    return QRect(left + advance * index - 1, top - 1, advance + 2, segment * 2 + 3);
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

QRect digitArea(const QLCDNumber *readout, int index)
{
    QRect area = digitSlot(readout, index);
    if (index + 1 < readout->digitCount())
        area.setRight(digitSlot(readout, index + 1).left() - 1);
    return area;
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
            changed |= digitSlot(readout, int(i));
    repaintWithNextFrame(readout, changed);
}
