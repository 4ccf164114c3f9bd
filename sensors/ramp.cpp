/*
 * Computes each step of a cycle from its index alone, keeping no position between calls.
 */
#include "sensors/ramp.h"

#include <QtGlobal>

RampCycle::RampCycle(const RampProfile &profile, int peak)
    : profile_(profile), peak_(peak), climbSteps_(peak > 0 ? peak - 1 : 0),
      descentPauseMs_((profile.highest - peak) / profile.pauseDivisor)
{
    Q_ASSERT(peak >= 0 && peak <= profile.highest);
}

RampStep RampCycle::at(int index) const
{
    Q_ASSERT(index >= 0 && index < size());
    if (index < climbSteps_) {
        const int value = index + 1;
        return {value / profile_.pauseDivisor, value};
    }
    // With peak 3, climbSteps_ is 2: index 2 gives 3, index 5 gives 0.
    return {descentPauseMs_, peak_ - (index - climbSteps_)};
}
