#pragma once

#include <QRect>

#include <string>

class QLCDNumber;

// Shows `value` on the readout exactly as QLCDNumber::display(int) does, and
// asks for a repaint of only the digits whose text changed (from the first of
// them to the last: in a count up or down they are the last few). QLCDNumber itself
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

// The readout's area that digit `index` alone draws in, as QLCDNumber lays
// its digits out: from its slot's left edge up to the next slot's, the last
// to its slot's right edge. Side by side, the digits' areas tile the readout's
// digits.
QRect digitArea(const QLCDNumber *readout, int index);
