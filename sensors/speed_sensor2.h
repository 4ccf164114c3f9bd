#pragma once

#include "sensors/ramp_sensor.h"

// Simulated speed sensor 2: peaks of 0 to 1000.
class SpeedSensor2 final : public RampSensor
{
    Q_OBJECT

public:
    // Draws from the shared generator and sleeps in real time.
    SpeedSensor2();
    SpeedSensor2(RandomSource &random, std::unique_ptr<Pacer> pacer);
};
