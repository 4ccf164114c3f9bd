#pragma once

#include "sensors/ramp_sensor.h"

// Simulated speed sensor 1: peaks of 0 to 100.
class SpeedSensor1 final : public RampSensor
{
    Q_OBJECT

public:
    // Draws from the shared generator and sleeps in real time.
    SpeedSensor1();
    SpeedSensor1(RandomSource &random, std::unique_ptr<Pacer> pacer);
};
