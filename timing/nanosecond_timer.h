#pragma once

#include <QObject>

#include <chrono>

class QSocketNotifier;

// A one-shot timer to the nanosecond. QTimer counts whole milliseconds and
// rounds a wait up, which would make a 16.7 ms frame 17 or 18 ms long; this
// one sleeps to a CLOCK_MONOTONIC deadline on a Linux timerfd and wakes the
// event loop through a socket notifier.
class NanosecondTimer : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    explicit NanosecondTimer(QObject *parent = nullptr);
    ~NanosecondTimer() override;

    // False if the kernel gave no timer; error() says why.
    bool isValid() const { return fd_ >= 0; }
    // The errno of the failed timerfd_create, 0 if there is a timer.
    int error() const { return error_; }
    // Emits due() once at the deadline, or at once if it has passed. Calling
    // again before then moves the deadline. False if the kernel refused it:
    // then nothing fires.
    bool fireAt(Clock::time_point deadline);
    bool isArmed() const { return armed_; }

signals:
    void due();

private:
    void expired();

    int fd_ = -1;
    int error_ = 0;
    bool armed_ = false;
    QSocketNotifier *notifier_ = nullptr;
};
