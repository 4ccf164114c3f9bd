#pragma once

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
