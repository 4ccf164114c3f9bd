#pragma once

// Uniformly distributed whole numbers; the seam through which tests choose a
// sensor's peaks.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // A number from low to high, both included. Safe to call from any thread.
    virtual int between(int low, int high) = 0;
};

// The process's one generator, seeded by the system and shared by both sensors.
RandomSource &sharedRandomSource();
