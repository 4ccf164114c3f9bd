#pragma once

#include "gpio/gpio_fault.h"

#include <memory>
#include <optional>
#include <string>

// Where a named line sits: its chip's device name ("gpiochip0") and its offset there.
struct GpioLineLocation
{
    std::string chip;
    unsigned int offset = 0;
};

// A line held as an output. Dropping it closes the handle without touching the
// level; what the line does then is up to the kernel's pin driver.
class GpioOutput
{
public:
    virtual ~GpioOutput() = default;

    // Drives the line; on failure fills `fault` and returns false.
    virtual bool set(bool high, GpioFault &fault) = 0;
};

// The operations the pin toggler needs from the kernel's GPIO interface; the
// seam through which tests substitute a fake line.
class GpioFacility
{
public:
    virtual ~GpioFacility() = default;

    // Looks for the line called `name` chip by chip. On failure fills `fault`
    // and returns nothing.
    virtual std::optional<GpioLineLocation> find(const std::string &name, GpioFault &fault) = 0;

    // Takes the line for `consumer` as an output already driven to `high`.
    virtual std::unique_ptr<GpioOutput> requestOutput(const GpioLineLocation &line,
                                                      const std::string &consumer, bool high,
                                                      GpioFault &fault) = 0;
};
