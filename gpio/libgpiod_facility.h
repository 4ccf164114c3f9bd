#pragma once

#include "gpio/gpio_facility.h"

#include <string>

// The kernel's GPIO character devices through libgpiod, 1.x or 2.x (gpio/libgpiod_api.h).
class LibgpiodFacility final : public GpioFacility
{
public:
    // `deviceDir` holds the gpiochipN nodes; tests point it elsewhere.
    explicit LibgpiodFacility(std::string deviceDir = "/dev");

    std::optional<GpioLineLocation> find(const std::string &name, GpioFault &fault) override;
    std::unique_ptr<GpioOutput> requestOutput(const GpioLineLocation &line,
                                              const std::string &consumer, bool high,
                                              GpioFault &fault) override;

private:
    const std::string deviceDir_;
};
