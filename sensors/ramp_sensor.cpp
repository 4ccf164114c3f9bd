#include "sensors/ramp_sensor.h"

#include "sensors/random_source.h"
#include "timing/pacer.h"

RampSensor::RampSensor(const RampProfile &profile, RandomSource &random,
                       std::unique_ptr<Pacer> pacer)
    // The job carries its own copy of the profile, so that it uses nothing
    // of this class's but its signal.
    : PacedThread(std::move(pacer), [this, profile, &random](Pacer &pacer) {
          pacer.restart();
          for (;;) {
              const RampCycle cycle(profile, random.between(0, profile.highest));
              for (int i = 0; i < cycle.size(); ++i) {
                  const RampStep step = cycle.at(i);
                  if (!pacer.pause(step.pauseMs))
                      return;
                  emit sinOut(QString::number(step.value));
              }
          }
      })
{}

RampSensor::~RampSensor()
{
    stop();
}
