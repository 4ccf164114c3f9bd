#pragma once

#include "sensors/ramp.h"
#include "timing/paced_thread.h"

#include <QString>

#include <memory>

class RandomSource;

// A worker thread that runs ramp cycles for ever and publishes every value as
// decimal text. The concrete sensors only choose the profile.
class RampSensor : public PacedThread
{
    Q_OBJECT

signals:
    void sinOut(const QString &value);

protected:
    RampSensor(const RampProfile &profile, RandomSource &random, std::unique_ptr<Pacer> pacer);
};
