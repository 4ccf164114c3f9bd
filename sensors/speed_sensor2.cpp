/*
 * Ties the ramp sensor to the second profile; the default constructor delegates with the shared
 * generator and a DeadlinePacer.
 */
#include "sensors/speed_sensor2.h"

#include "sensors/random_source.h"
#include "timing/deadline_pacer.h"

SpeedSensor2::SpeedSensor2() : SpeedSensor2(sharedRandomSource(), std::make_unique<DeadlinePacer>())
{}

SpeedSensor2::SpeedSensor2(RandomSource &random, std::unique_ptr<Pacer> pacer)
    : RampSensor(kSensor2Ramp, random, std::move(pacer))
{}
