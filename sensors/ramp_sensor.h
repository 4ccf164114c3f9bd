#pragma once

#include "sensors/ramp.h"

#include <QString>
#include <QThread>

#include <memory>

class Pacer;
class RandomSource;

// A worker thread that runs ramp cycles for ever and publishes every value as
// decimal text. The concrete sensors only choose the profile.
class RampSensor : public QThread
{
    Q_OBJECT

public:
    ~RampSensor() override;

signals:
    void sinOut(const QString &value);

protected:
    RampSensor(const RampProfile &profile, RandomSource &random, std::unique_ptr<Pacer> pacer);

    void run() override;

    // Asks the thread to stop, cuts its current pause short and joins it.
    // The most derived class calls this first thing in its destructor.
    void stopAndWait();

private:
    const RampProfile profile_;
    RandomSource &random_;
    const std::unique_ptr<Pacer> pacer_;
};
