#pragma once

#include "timing/paced_thread.h"

#include <functional>
#include <memory>
#include <string>

class GpioFacility;

// The pin toggler: drives header pin 40 high for one second and low for one
// second, in turn, for as long as it runs. When the pin cannot be had or
// driven it says why in one line and its run ends; starting it again begins
// anew, pin set up again and high first.
class gpioctl final : public PacedThread
{
    Q_OBJECT

public:
    // Where a failure is told; one call per failed attempt, one line each.
    using Report = std::function<void(const std::string &line)>;

    static constexpr int kHeaderPin = 40;
    static constexpr int kHalfPeriodMs = 1000;

    // The kernel's GPIO interface, real time, failures on stderr.
    gpioctl();
    gpioctl(std::unique_ptr<GpioFacility> gpio, std::unique_ptr<Pacer> pacer, Report report);
};
