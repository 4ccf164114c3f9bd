/*
 * Turns a GpioFault into the one line of text the toggler reports. The pin prefix and the system's
 * reason are built first, then the kind of fault decides which of its other fields are read and
 * which remedy closes the sentence. Nothing is kept between calls.
 */
#include "gpio/gpio_fault.h"

#include <cerrno>
#include <cstring>

namespace {
// strerror() may share its buffer between threads; the GNU strerror_r does not.
std::string systemReason(int error)
{
    char buffer[128];
    // The GNU call may return a constant string and leave the buffer untouched, so its result is
    // what gets copied, before the buffer goes out of scope.
    return strerror_r(error, buffer, sizeof buffer);
}

bool deniedByPermissions(int error)
{
    return error == EACCES || error == EPERM;
}

std::string describeLine(const GpioFault &fault)
{
    return fault.chip + " line " + std::to_string(fault.offset);
}
} // namespace

std::string describeGpioFault(int physicalPin, const std::string &lineName, const GpioFault &fault)
{
    // For pin 40 this gives "pin 40 (GPIO21): ".
    const std::string pin = "pin " + std::to_string(physicalPin) + " (" + lineName + "): ";
    const std::string reason = systemReason(fault.error);
    const std::string groupRemedy = "add the user to the gpio group";
    const std::string driverRemedy = "is the kernel's GPIO driver working?";

    switch (fault.kind) {
    case GpioFault::Kind::NoChip:
        // An error of 0 means the listing worked but found no chip, so the reason is left out
        // rather than reading as a success.
        return pin + "no GPIO chip (/dev/gpiochip*)" + (fault.error ? ": " + reason : "") +
               "; not a Raspberry Pi?";
    case GpioFault::Kind::NoLine:
        // Here the chip field may list several names, as in "gpiochip0, gpiochip1".
        return pin + "no line named " + lineName + " on " + fault.chip + "; not a Raspberry Pi?";
    case GpioFault::Kind::OpenChip:
        return pin + "cannot open /dev/" + fault.chip + ": " + reason + "; " +
               (deniedByPermissions(fault.error) ? groupRemedy : driverRemedy);
    case GpioFault::Kind::Lookup:
        return pin + "cannot look up " + lineName + " on " + fault.chip + ": " + reason + "; " +
               driverRemedy;
    case GpioFault::Kind::Busy: {
        const std::string holder =
            fault.consumer.empty() ? "another program" : "\"" + fault.consumer + "\"";
        return pin + "cannot request " + describeLine(fault) + ": " + reason + ", held by " +
               holder + "; stop " + holder + ", then press Start";
    }
    case GpioFault::Kind::Request:
        return pin + "cannot request " + describeLine(fault) + " as output: " + reason + "; " +
               (deniedByPermissions(fault.error) ? groupRemedy : "press Start to try again");
    case GpioFault::Kind::Set:
        return pin + "cannot drive " + describeLine(fault) + (fault.high ? " high: " : " low: ") +
               reason + "; " +
               (fault.error == ENODEV ? "the GPIO chip has gone; press Start once it is back"
                                      : "check the wiring of pin " + std::to_string(physicalPin) +
                                            ", then press Start");
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return pin + reason;
}
