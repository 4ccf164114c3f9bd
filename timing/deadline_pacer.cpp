#include "timing/deadline_pacer.h"

#include <QThread>

namespace {
bool stopRequested()
{
    return QThread::currentThread()->isInterruptionRequested();
}
} // namespace

void DeadlinePacer::restart()
{
    schedule_.restart(Schedule::Clock::now());
}

bool DeadlinePacer::pause(int ms)
{
    const Schedule::Clock::time_point now = Schedule::Clock::now();
    const Schedule::Clock::time_point deadline = schedule_.next(ms, now);
    // A pause already due (the sensors have many of 0 ms) returns without
    // the system call a wait would cost.
    if (now >= deadline)
        return !stopRequested();
    std::unique_lock<std::mutex> lock(mutex_);
    return !woken_.wait_until(lock, deadline, stopRequested);
}

void DeadlinePacer::wake()
{
    // Taking the lock orders this after the waiter's check of the stop flag,
    // so a request made just before it started waiting is not missed.
    std::lock_guard<std::mutex> lock(mutex_);
    woken_.notify_all();
}
