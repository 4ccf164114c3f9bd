// The line through libgpiod 2.x: a request of its own, made from a line and
// a request config, that outlives the chip it came from.
#include "gpio/libgpiod_api.h"

#include <gpiod.h>

#include <cerrno>

namespace {
// The freeing function is part of the type, so the deleter stores nothing and each alias below is
// tied to the one libgpiod call that matches its object. unique_ptr skips the deleter for null, so
// a failed constructor call needs no cleanup.
template <typename T, void (*Free)(T *)>
struct Freer
{
    void operator()(T *object) const { Free(object); }
};
template <typename T, void (*Free)(T *)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

using Chip = Owned<gpiod_chip, gpiod_chip_close>;
using LineInfo = Owned<gpiod_line_info, gpiod_line_info_free>;
using LineSettings = Owned<gpiod_line_settings, gpiod_line_settings_free>;
using LineConfig = Owned<gpiod_line_config, gpiod_line_config_free>;
using RequestConfig = Owned<gpiod_request_config, gpiod_request_config_free>;
using Request = Owned<gpiod_line_request, gpiod_line_request_release>;

gpiod_line_value levelOf(bool high)
{
    // Active means physically high here, because the settings made in requestOutput() leave
    // active-low at its default of off.
    return high ? GPIOD_LINE_VALUE_ACTIVE : GPIOD_LINE_VALUE_INACTIVE;
}

// Owns the request: releasing it closes the line's handle, which is all that
// happens to the pin when the run ends.
class OutputV2 final : public GpioOutput
{
public:
    OutputV2(Request request, const GpioLineLocation &where)
        : request_(std::move(request)), where_(where)
    {}

    bool set(bool high, GpioFault &fault) override
    {
        // The request is addressed by the line's offset on the chip, not by its position within
        // the request.
        if (gpiod_line_request_set_value(request_.get(), where_.offset, levelOf(high)) == 0)
            return true;
        // Saved first, as copying the chip name for the fault may allocate and change errno.
        const int error = errno;
        fault = GpioFault::cannotDrive(where_.chip, where_.offset, high, error);
        return false;
    }

private:
    const Request request_;
    const GpioLineLocation where_;
};

// The consumer the kernel names for the line, or empty.
std::string holderOf(gpiod_chip *chip, unsigned int offset)
{
    // The consumer string belongs to this info object. Returning a std::string copies it before
    // the info is freed.
    const LineInfo info(gpiod_chip_get_line_info(chip, offset));
    // Null both when the info could not be read and when the line has no consumer; either way the
    // result is empty and the message says "another program".
    const char *consumer = info ? gpiod_line_info_get_consumer(info.get()) : nullptr;
    return consumer ? consumer : "";
}
} // namespace

std::optional<unsigned int> libgpiod_api::findLine(const std::string &path,
                                                   const std::string &chipName,
                                                   const std::string &name, GpioFault &fault)
{
    // Closed again on every return. Only the offset leaves this function, so requestOutput() opens
    // the chip anew.
    const Chip chip(gpiod_chip_open(path.c_str()));
    if (!chip) {
        fault = GpioFault::cannotOpenChip(chipName, errno);
        return std::nullopt;
    }
    const int found = gpiod_chip_get_line_offset_from_name(chip.get(), name.c_str());
    // Offset 0 is a valid line, so only a negative result counts as failure.
    if (found >= 0)
        return static_cast<unsigned int>(found);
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
    const Chip chip(gpiod_chip_open(path.c_str()));
    if (!chip) {
        fault = GpioFault::cannotOpenChip(where.chip, errno);
        return nullptr;
    }
    const LineSettings settings(gpiod_line_settings_new());
    const LineConfig lines(gpiod_line_config_new());
    const RequestConfig config(gpiod_request_config_new());
    // The chain stops at the first failure, so no setter is handed a null object. Direction and
    // level go into the same settings, which lets the kernel take the line already at the wanted
    // level instead of passing through another one first.
    if (!settings || !lines || !config ||
        gpiod_line_settings_set_direction(settings.get(), GPIOD_LINE_DIRECTION_OUTPUT) != 0 ||
        gpiod_line_settings_set_output_value(settings.get(), levelOf(high)) != 0 ||
        gpiod_line_config_add_line_settings(lines.get(), &where.offset, 1, settings.get()) != 0) {
        fault = GpioFault::requestRefused(where.chip, where.offset, errno);
        return nullptr;
    }
    gpiod_request_config_set_consumer(config.get(), consumer.c_str());
    Request request(gpiod_chip_request_lines(chip.get(), config.get(), lines.get()));
    if (!request) {
        // Kept before holderOf() asks the kernel again, which could overwrite it.
        const int error = errno;
        // The chip is still open at this point, so the holder can be looked up. It may have let go
        // in the meantime, in which case the fault is still Busy but names nobody.
        fault = error == EBUSY ? GpioFault::lineBusy(where.chip, where.offset,
                                                     holderOf(chip.get(), where.offset))
                               : GpioFault::requestRefused(where.chip, where.offset, error);
        return nullptr;
    }
    return std::make_unique<OutputV2>(std::move(request), where);
}
