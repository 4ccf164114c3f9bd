#pragma once

#include "sensors/random_source.h"

#include <QVector>

// Hands out the given numbers in turn, for ever; records the bounds asked for.
class FixedRandom final : public RandomSource
{
public:
    explicit FixedRandom(QVector<int> numbers) : numbers_(std::move(numbers)) {}

    int between(int low, int high) override
    {
        lastLow = low;
        lastHigh = high;
        return numbers_.at(next_++ % numbers_.size());
    }

    int lastLow = -1;
    int lastHigh = -1;

private:
    QVector<int> numbers_;
    int next_ = 0;
};
