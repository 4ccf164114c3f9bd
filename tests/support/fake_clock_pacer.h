#pragma once

#include "timing/pacer.h"
#include "timing/schedule.h"

#include <QMap>
#include <QVector>

#include <algorithm>

// Paces a worker by the real Schedule on a clock that only moves when a pause
// waits, so that every time is exact. The process can be held up in the
// middle of a chosen pause, as if it had been stopped and continued. After
// `budget` pauses in one run it answers as if the thread had been asked to
// stop.
class FakeClockPacer final : public Pacer
{
public:
    explicit FakeClockPacer(int budget) : budget_(budget) {}

    // The wait of the pause with this 0-based index ends `ms` late.
    void holdUpDuring(int pause, int ms) { holdUps_[pause] = ms; }

    void restart() override
    {
        left_ = budget_;
        schedule_.restart(now_);
    }
    bool pause(int ms) override
    {
        if (left_ == 0)
            return false;
        --left_;
        now_ = std::max(now_, schedule_.next(ms, now_)) +
               std::chrono::milliseconds(holdUps_.value(endedAtMs.size()));
        endedAtMs.append(
            std::chrono::duration_cast<std::chrono::milliseconds>(now_.time_since_epoch()).count());
        return true;
    }
    void wake() override {}

    // When each pause ended, in ms of the fake clock, which starts at 0. Read
    // only once the worker thread has finished.
    QVector<qint64> endedAtMs;

private:
    const int budget_;
    int left_ = 0;
    Schedule schedule_;
    Schedule::Clock::time_point now_;
    QMap<int, int> holdUps_;
};
