#pragma once

#include <cerrno>
#include <string>

// Why the toggler could not have or drive its pin, with what the system said.
struct GpioFault
{
    enum class Kind {
        NoChip,   // no /dev/gpiochip* at all
        NoLine,   // no chip has a line of that name
        OpenChip, // a chip that might hold it could not be opened
        Lookup,   // a chip opened, but looking for the line there failed
        Busy,     // another consumer holds the line
        Request,  // the kernel refused the line for another reason
        Set,      // driving the held line failed
    };

    // `error`: why /dev could not be listed, or 0 when it holds no chip.
    static GpioFault noChip(int error) { return {Kind::NoChip, {}, 0, error, {}, false}; }
    // `searchedChips`: the names of the chips looked at, for the message.
    static GpioFault noLine(std::string searchedChips)
    {
        return {Kind::NoLine, std::move(searchedChips), 0, ENOENT, {}, false};
    }
    static GpioFault cannotOpenChip(std::string chip, int error)
    {
        return {Kind::OpenChip, std::move(chip), 0, error, {}, false};
    }
    static GpioFault lookupFailed(std::string chip, int error)
    {
        return {Kind::Lookup, std::move(chip), 0, error, {}, false};
    }
    // `holder`: the consumer the kernel names for the line, or empty.
    static GpioFault lineBusy(std::string chip, unsigned int offset, std::string holder)
    {
        return {Kind::Busy, std::move(chip), offset, EBUSY, std::move(holder), false};
    }
    static GpioFault requestRefused(std::string chip, unsigned int offset, int error)
    {
        return {Kind::Request, std::move(chip), offset, error, {}, false};
    }
    static GpioFault cannotDrive(std::string chip, unsigned int offset, bool high, int error)
    {
        return {Kind::Set, std::move(chip), offset, error, {}, high};
    }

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
