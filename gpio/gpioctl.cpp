#include "gpio/gpioctl.h"

#include "gpio/gpio_facility.h"
#include "gpio/header_pins.h"
#include "gpio/libgpiod_facility.h"
#include "timing/deadline_pacer.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
void reportOnStderr(const std::string &line)
{
    const QByteArray program = QCoreApplication::applicationName().toLocal8Bit();
    // One write per line, so that it is not interleaved with other output.
    const std::string text = program.toStdString() + ": " + line + "\n";
    std::fputs(text.c_str(), stderr);
}
} // namespace

gpioctl::gpioctl()
    : gpioctl(std::make_unique<LibgpiodFacility>(), std::make_unique<DeadlinePacer>(),
              reportOnStderr)
{}

gpioctl::gpioctl(std::unique_ptr<GpioFacility> gpio, std::unique_ptr<Pacer> pacer, Report report)
    : gpio_(std::move(gpio)), pacer_(std::move(pacer)), report_(std::move(report))
{}

gpioctl::~gpioctl()
{
    requestInterruption();
    pacer_->wake();
    wait();
}

void gpioctl::run()
{
    const std::string lineName = lineNameOfHeaderPin(kHeaderPin);
    const std::string consumer = QCoreApplication::applicationName().toStdString();
    GpioFault fault;

    const std::optional<GpioLineLocation> line = gpio_->find(lineName, fault);
    if (!line) {
        report_(describeGpioFault(kHeaderPin, lineName, fault));
        return;
    }
    bool high = true;
    // Never released, turned into an input or reset on purpose: when the run
    // ends the handle is only closed, and the kernel's pin driver decides what
    // the line does then.
    const std::unique_ptr<GpioOutput> output = gpio_->requestOutput(*line, consumer, high, fault);
    if (!output) {
        report_(describeGpioFault(kHeaderPin, lineName, fault));
        return;
    }
    pacer_->restart();
    while (pacer_->pause(kHalfPeriodMs)) {
        high = !high;
        if (!output->set(high, fault)) {
            report_(describeGpioFault(kHeaderPin, lineName, fault));
            return;
        }
    }
}
