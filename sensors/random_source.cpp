#include "sensors/random_source.h"

#include <QRandomGenerator>

namespace {
class GlobalGenerator final : public RandomSource
{
public:
    int between(int low, int high) override
    {
        // QRandomGenerator::global() is thread-safe and seeded from the system.
        return QRandomGenerator::global()->bounded(low, high + 1);
    }
};
} // namespace

RandomSource &sharedRandomSource()
{
    static GlobalGenerator generator;
    return generator;
}
