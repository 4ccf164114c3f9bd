#pragma once

#include <chrono>

// The deadlines a worker's pauses end at. Each deadline follows the previous
// one by exactly the pause, so ordinary oversleep is made up by the next pause
// instead of adding up. A worker that finds itself more than kHoldUp behind
// (the process was stopped, swapped out, the board paused) starts again from
// now: replaying every missed deadline would emit a burst of values and flick
// the pin back and forth.
class Schedule
{
public:
    using Clock = std::chrono::steady_clock;

    // Above the 18 ms a runnable thread can wait behind others on a busy
    // four-core Pi (the kernel's default scheduling latency there), so that
    // ordinary oversleep is still made up; about one frame at 60 Hz, so what
    // is made up never shows as a burst on screen, and pin 40's half periods
    // stay within 2 % of a second.
    static constexpr std::chrono::milliseconds kHoldUp{20};

    // The next pause is counted from `now`.
    void restart(Clock::time_point now) { deadline_ = now; }

    // The deadline of a pause of `ms` that begins at `now`.
    Clock::time_point next(int ms, Clock::time_point now);

private:
    Clock::time_point deadline_;
};
