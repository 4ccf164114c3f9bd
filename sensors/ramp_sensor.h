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

public:
    // Stops the thread while sinOut is still this class's signal: Qt looks a
    // signal up in its sender's meta-object the first time it queues it, and
    // by the base's destructor that is the base's, which has no sinOut.
    ~RampSensor() override;

signals:
    void sinOut(const QString &value);

protected:
    RampSensor(const RampProfile &profile, RandomSource &random, std::unique_ptr<Pacer> pacer);
};
