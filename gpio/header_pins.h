#pragma once

#include <optional>
#include <string>

// The Raspberry Pi's 40-pin header, counted as the pins sit on it: odd numbers
// on the inner row from the corner by the SD card, even numbers on the outer row.

// The SoC's GPIO number behind a physical header pin; nothing for the power and
// ground pins and for numbers off the header.
std::optional<int> socGpioOfHeaderPin(int physicalPin);

// The name the kernel gives that pin's line ("GPIO21" for pin 40), by which it
// is found whatever chip holds it; empty where the pin has no GPIO.
std::string lineNameOfHeaderPin(int physicalPin);
