#pragma once

#include <QRect>

#include <string>

class QLCDNumber;

// Shows `value` on the readout exactly as QLCDNumber::display(int) does, and
// asks for a repaint of only the digits whose text changed (from the first of
// them to the last: in a count up or down they are the last few), each
// digit's own area without the space after it. QLCDNumber itself
// repaints all of its rectangle for a new value and, unlike a slider with its
// sliderChange(), offers no function to reimplement to say otherwise.
// The digits shown are taken to be those of the readout's value(), as after
// display(int); where they cannot be worked out here (another mode, a value
// that overflows the digits, a fraction) display(int) repaints as it does.
void displayChangedDigits(QLCDNumber *readout, int value);

// The digits display(int) shows for `value`: right aligned, blanks before.
// Empty where that is not what the readout shows (another mode, a value that
// overflows the digits, a fraction).
std::string digitsShown(const QLCDNumber *readout, double value);

// The readout's digits, cut into tiles left to right: each digit's own
// area, where it alone draws, and between two digits the space they leave,
// where a decimal point would go and display(int) draws nothing. Side by side
// they cover the digits from the first one's left edge to the last one's
// right; the space after the last digit is not in them. Tile 2i is digit i's.
int tileCount(const QLCDNumber *readout);
QRect tileArea(const QLCDNumber *readout, int tile);
