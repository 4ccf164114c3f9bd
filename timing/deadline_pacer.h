#pragma once

#include "timing/pacer.h"
#include "timing/schedule.h"

#include <condition_variable>
#include <mutex>

// Sleeps to the deadlines of a Schedule and stops waiting as soon as the current
// QThread is asked to stop (QThread::requestInterruption followed by wake()).
class DeadlinePacer final : public Pacer
{
public:
    void restart() override;
    bool pause(int ms) override;
    void wake() override;

private:
    Schedule schedule_;
    std::mutex mutex_;
    std::condition_variable woken_;
};
