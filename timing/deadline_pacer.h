#pragma once

#include "timing/pacer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// Sleeps to monotonic deadlines and stops waiting as soon as the current
// QThread is asked to stop (QThread::requestInterruption followed by wake()).
class DeadlinePacer final : public Pacer
{
public:
    void restart() override;
    bool pause(int ms) override;
    void wake() override;

private:
    using Clock = std::chrono::steady_clock;

    Clock::time_point deadline_ = Clock::now();
    std::mutex mutex_;
    std::condition_variable woken_;
};
