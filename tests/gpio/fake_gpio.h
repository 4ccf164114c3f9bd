#pragma once

#include "gpio/gpio_facility.h"
#include "gpio/gpioctl.h"
#include "timing/pacer.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Everything the toggler asked of the line and of the clock, in order, shared
// by the fake facility, its outputs and the fake pacer.
class Timeline
{
public:
    void add(const QString &event)
    {
        QMutexLocker lock(&mutex_);
        events_.append(event);
    }
    QStringList events() const
    {
        QMutexLocker lock(&mutex_);
        return events_;
    }
    void clear()
    {
        QMutexLocker lock(&mutex_);
        events_.clear();
    }

private:
    mutable QMutex mutex_;
    QStringList events_;
};

// What the fake line does; the test may change it between runs.
struct FakeGpioScript
{
    std::optional<GpioFault> findFault;
    std::optional<GpioFault> requestFault;
    // The set with this 0-based index fails with setFault.
    int failingSet = -1;
    GpioFault setFault;
};

class FakeOutput final : public GpioOutput
{
public:
    FakeOutput(Timeline &timeline, const FakeGpioScript &script)
        : timeline_(timeline), script_(script)
    {}

    bool set(bool high, GpioFault &fault) override
    {
        timeline_.add(high ? "set high" : "set low");
        if (sets_++ != script_.failingSet)
            return true;
        fault = script_.setFault;
        return false;
    }

private:
    Timeline &timeline_;
    const FakeGpioScript &script_;
    int sets_ = 0;
};

// Finds every line on gpiochip0 at offset 21 unless told to fail.
class FakeFacility final : public GpioFacility
{
public:
    FakeFacility(Timeline &timeline, const FakeGpioScript &script)
        : timeline_(timeline), script_(script)
    {}

    std::optional<GpioLineLocation> find(const std::string &name, GpioFault &fault) override
    {
        timeline_.add("find " + QString::fromStdString(name));
        if (script_.findFault) {
            fault = *script_.findFault;
            return std::nullopt;
        }
        return GpioLineLocation{"gpiochip0", 21};
    }

    std::unique_ptr<GpioOutput> requestOutput(const GpioLineLocation &line, const std::string &,
                                              bool high, GpioFault &fault) override
    {
        timeline_.add(QStringLiteral("request %1:%2 %3")
                          .arg(QString::fromStdString(line.chip))
                          .arg(line.offset)
                          .arg(high ? "high" : "low"));
        if (script_.requestFault) {
            fault = *script_.requestFault;
            return nullptr;
        }
        return std::make_unique<FakeOutput>(timeline_, script_);
    }

private:
    Timeline &timeline_;
    const FakeGpioScript &script_;
};

// Sleeps not at all. After `budget` pauses in one run it answers as if the
// thread had been asked to stop.
class TimelinePacer final : public Pacer
{
public:
    TimelinePacer(Timeline &timeline, int budget) : timeline_(timeline), budget_(budget) {}

    void restart() override
    {
        timeline_.add("restart clock");
        left_ = budget_;
    }
    bool pause(int ms) override
    {
        if (left_ == 0)
            return false;
        --left_;
        timeline_.add(QStringLiteral("pause %1").arg(ms));
        return true;
    }
    void wake() override {}

private:
    Timeline &timeline_;
    const int budget_;
    int left_ = 0;
};

// The lines the toggler reported, collected from its own thread.
struct ReportLog
{
    QMutex mutex;
    std::vector<std::string> lines;

    gpioctl::Report sink()
    {
        return [this](const std::string &line) {
            QMutexLocker lock(&mutex);
            lines.push_back(line);
        };
    }
    // A copy that is safe to take while the toggler runs.
    std::vector<std::string> taken()
    {
        QMutexLocker lock(&mutex);
        return lines;
    }
};
