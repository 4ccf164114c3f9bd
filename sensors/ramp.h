#pragma once

// One rise-and-fall cycle of a simulated speed sensor, as pure arithmetic:
// which values it emits, in which order, and how long it waits before each.

struct RampProfile
{
    int highest;      // peaks are drawn from 0 to this, both included
    int pauseDivisor; // climb pause i / divisor ms; descent (highest - peak) / divisor ms
};

inline constexpr RampProfile kSensor1Ramp{100, 1};
inline constexpr RampProfile kSensor2Ramp{1000, 100};

struct RampStep
{
    int pauseMs; // slept before the value is published
    int value;
};

// Climbs 1 .. peak - 1, then descends peak .. 0 at a pause fixed by the peak.
class RampCycle
{
public:
    RampCycle(const RampProfile &profile, int peak);

    int size() const { return climbSteps_ + peak_ + 1; }
    RampStep at(int index) const;

private:
    RampProfile profile_;
    int peak_;
    int climbSteps_;
    int descentPauseMs_;
};
