#pragma once

#include "sensors/ramp.h"

// How long `cycle` lasts, the sum of its pauses: what the checks that time
// the sensors' cycles hold them to.
inline int cycleLengthMs(const RampCycle &cycle)
{
    int total = 0;
    for (int i = 0; i < cycle.size(); ++i)
        total += cycle.at(i).pauseMs;
    return total;
}
