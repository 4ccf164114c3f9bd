#include "gpio/gpioctl.h"

#include "gpio/gpio_facility.h"
#include "gpio/header_pins.h"
#include "gpio/libgpiod_facility.h"
#include "process/error_line.h"
#include "timing/deadline_pacer.h"

#include <QCoreApplication>

namespace {
// One run of the toggler, on its thread.
void toggle(GpioFacility &gpio, Pacer &pacer, const gpioctl::Report &report)
{
    const std::string lineName = lineNameOfHeaderPin(gpioctl::kHeaderPin);
    const std::string consumer = QCoreApplication::applicationName().toStdString();
    GpioFault fault;

    const std::optional<GpioLineLocation> line = gpio.find(lineName, fault);
    if (!line) {
        report(describeGpioFault(gpioctl::kHeaderPin, lineName, fault));
        return;
    }
    bool high = true;
    // Never released, turned into an input or reset on purpose: when the run
    // ends the handle is only closed, and the kernel's pin driver decides what
    // the line does then.
    const std::unique_ptr<GpioOutput> output = gpio.requestOutput(*line, consumer, high, fault);
    if (!output) {
        report(describeGpioFault(gpioctl::kHeaderPin, lineName, fault));
        return;
    }
    pacer.restart();
    while (pacer.pause(gpioctl::kHalfPeriodMs)) {
        high = !high;
        if (!output->set(high, fault)) {
            report(describeGpioFault(gpioctl::kHeaderPin, lineName, fault));
            return;
        }
    }
}
} // namespace

gpioctl::gpioctl()
    : gpioctl(std::make_unique<LibgpiodFacility>(), std::make_unique<DeadlinePacer>(),
              printErrorLine)
{}

gpioctl::gpioctl(std::unique_ptr<GpioFacility> gpio, std::unique_ptr<Pacer> pacer, Report report)
    // Shared only because a job, like any std::function, must be copyable.
    : PacedThread(std::move(pacer),
                  [gpio = std::shared_ptr<GpioFacility>(std::move(gpio)),
                   report = std::move(report)](Pacer &pacer) { toggle(*gpio, pacer, report); })
{}
