#include "sensors/ramp_sensor.h"

#include "sensors/random_source.h"
#include "timing/pacer.h"

RampSensor::RampSensor(const RampProfile &profile, RandomSource &random,
                       std::unique_ptr<Pacer> pacer)
    : profile_(profile), random_(random), pacer_(std::move(pacer))
{}

RampSensor::~RampSensor()
{
    stopAndWait();
}

void RampSensor::stopAndWait()
{
    requestInterruption();
    pacer_->wake();
    wait();
}

void RampSensor::run()
{
    pacer_->restart();
    for (;;) {
        const RampCycle cycle(profile_, random_.between(0, profile_.highest));
        for (int i = 0; i < cycle.size(); ++i) {
            const RampStep step = cycle.at(i);
            if (!pacer_->pause(step.pauseMs))
                return;
            emit sinOut(QString::number(step.value));
        }
    }
}
