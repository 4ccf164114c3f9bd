/*
 * Moves the deadline on by each pause, dropping a backlog beyond kHoldUp.
 */
#include "timing/schedule.h"

Schedule::Clock::time_point Schedule::next(int ms, Clock::time_point now)
{
    // At 25 ms behind, a 5 ms pause ends 5 ms from now; at 15 ms behind, its deadline is already
    // 10 ms past.
    if (now - deadline_ > kHoldUp)
        deadline_ = now;
    deadline_ += std::chrono::milliseconds(ms);
    return deadline_;
}
