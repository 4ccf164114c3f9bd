#pragma once

#include "timing/pacer.h"

#include <QVector>

// Records the pauses asked of it without sleeping. After `budget` pauses in
// one run it answers as if the thread had been asked to stop, which ends the
// worker's run; restart() opens the budget again for the next run.
class FakePacer final : public Pacer
{
public:
    explicit FakePacer(int budget) : budget_(budget) {}

    void restart() override
    {
        ++restarts;
        left_ = budget_;
    }
    bool pause(int ms) override
    {
        if (left_ == 0)
            return false;
        --left_;
        pauses.append(ms);
        return true;
    }
    void wake() override {}

    // Read only once the worker thread has finished.
    QVector<int> pauses;
    int restarts = 0;

private:
    const int budget_;
    int left_ = 0;
};
