// The line through libgpiod 1.x: a line handle of the chip's, requested in place.
#include "gpio/libgpiod_api.h"

#include <gpiod.h>

#include <cerrno>

namespace {
struct ChipCloser
{
    void operator()(gpiod_chip *chip) const { gpiod_chip_close(chip); }
};
using ChipHandle = std::unique_ptr<gpiod_chip, ChipCloser>;

// Owns the chip, and with it the requested line: closing the chip closes the
// line's handle, which is all that happens to the pin when the run ends.
class OutputV1 final : public GpioOutput
{
public:
    OutputV1(ChipHandle chip, gpiod_line *line, const GpioLineLocation &where)
        : chip_(std::move(chip)), line_(line), where_(where)
    {}

    bool set(bool high, GpioFault &fault) override
    {
        if (gpiod_line_set_value(line_, high ? 1 : 0) == 0)
            return true;
        const int error = errno;
        fault = GpioFault::cannotDrive(where_.chip, where_.offset, high, error);
        return false;
    }

private:
    const ChipHandle chip_;
    gpiod_line *const line_;
    const GpioLineLocation where_;
};
} // namespace

std::optional<unsigned int> libgpiod_api::findLine(const std::string &path,
                                                   const std::string &chipName,
                                                   const std::string &name, GpioFault &fault)
{
    const ChipHandle chip(gpiod_chip_open(path.c_str()));
    if (!chip) {
        fault = GpioFault::cannotOpenChip(chipName, errno);
        return std::nullopt;
    }
    if (gpiod_line *line = gpiod_chip_find_line(chip.get(), name.c_str()))
        return gpiod_line_offset(line);
    // ENOENT is the one answer that means "not there", as for gpiofind.
    const int error = errno;
    fault =
        error == ENOENT ? GpioFault::noLine(chipName) : GpioFault::lookupFailed(chipName, error);
    return std::nullopt;
}

std::unique_ptr<GpioOutput> libgpiod_api::requestOutput(const std::string &path,
                                                        const GpioLineLocation &where,
                                                        const std::string &consumer, bool high,
                                                        GpioFault &fault)
{
    ChipHandle chip(gpiod_chip_open(path.c_str()));
    if (!chip) {
        fault = GpioFault::cannotOpenChip(where.chip, errno);
        return nullptr;
    }
    gpiod_line *line = gpiod_chip_get_line(chip.get(), where.offset);
    if (!line) {
        fault = GpioFault::requestRefused(where.chip, where.offset, errno);
        return nullptr;
    }
    if (gpiod_line_request_output(line, consumer.c_str(), high ? 1 : 0) != 0) {
        const int error = errno;
        if (error != EBUSY) {
            fault = GpioFault::requestRefused(where.chip, where.offset, error);
            return nullptr;
        }
        // The kernel names the holder in the line's info.
        const char *holder = gpiod_line_update(line) == 0 ? gpiod_line_consumer(line) : nullptr;
        fault = GpioFault::lineBusy(where.chip, where.offset, holder ? holder : "");
        return nullptr;
    }
    return std::make_unique<OutputV1>(std::move(chip), line, where);
}
