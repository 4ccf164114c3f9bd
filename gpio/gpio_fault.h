#pragma once

#include <string>

// Why the toggler could not have or drive its pin, with what the system said.
struct GpioFault
{
    enum class Kind {
        NoChip,   // no /dev/gpiochip* at all
        NoLine,   // no chip has a line of that name
        OpenChip, // a chip that might hold it could not be opened
        Busy,     // another consumer holds the line
        Request,  // the kernel refused the line for another reason
        Set,      // driving the held line failed
    };

    Kind kind = Kind::NoLine;
    std::string chip; // "gpiochip0", or for NoLine every chip looked at
    unsigned int offset = 0;
    int error = 0;        // errno, where the system gave one
    std::string consumer; // for Busy: who holds it, when the kernel says
    bool high = false;    // for Set: the level it was to be driven to
};

// One line of text for stderr: the pin, the chip or line, the system's reason
// and what to do about it. Without the program's name and the newline.
std::string describeGpioFault(int physicalPin, const std::string &lineName, const GpioFault &fault);
