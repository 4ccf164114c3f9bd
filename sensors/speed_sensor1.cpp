/*
 * Ties the ramp sensor to the first profile; the default constructor delegates with the shared
 * generator and a DeadlinePacer.
 */
#include "sensors/speed_sensor1.h"

#include "sensors/random_source.h"
#include "timing/deadline_pacer.h"

SpeedSensor1::SpeedSensor1() : SpeedSensor1(sharedRandomSource(), std::make_unique<DeadlinePacer>())
{}

SpeedSensor1::SpeedSensor1(RandomSource &random, std::unique_ptr<Pacer> pacer)
    : RampSensor(kSensor1Ramp, random, std::move(pacer))
{}
