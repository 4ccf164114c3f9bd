/*
 * Turns a point on the monotonic clock into one due() signal from the event loop. fireAt() sets a
 * one-shot timerfd, the notifier sees it become readable, and expired() drains it and emits.
 * Without a descriptor no notifier exists, so due() never comes.
 */
#include "ui/frame_clock.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/timerfd.h>
#include <unistd.h>

// steady_clock is CLOCK_MONOTONIC on Linux, so its time points are the
// timerfd's absolute times.
static_assert(FrameClock::Clock::is_steady);

FrameClock::FrameClock(QObject *parent) : QObject(parent)
{
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0) {
        std::fprintf(stderr, "frame clock: timerfd_create: %s; repaints go unpaced\n",
                     std::strerror(errno));
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FrameClock::expired);
}

FrameClock::~FrameClock()
{
    // The notifier goes before its descriptor is closed; left to QObject as a child, it would
    // outlive it.
    delete notifier_;
    if (fd_ >= 0)
        close(fd_);
}

void FrameClock::fireAt(Clock::time_point deadline)
{
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
    itimerspec spec{};
    // An all-zero it_value would disarm the timer instead.
    spec.it_value.tv_sec = ns / 1'000'000'000;
    spec.it_value.tv_nsec = ns % 1'000'000'000 + (ns <= 0 ? 1 : 0);
    armed_ = timerfd_settime(fd_, TFD_TIMER_ABSTIME, &spec, nullptr) == 0;
}

void FrameClock::expired()
{
    std::uint64_t expirations = 0;
    if (read(fd_, &expirations, sizeof expirations) != sizeof expirations)
        return;
    // Cleared before the signal, so that a directly connected slot can call fireAt() and armed_
    // stays true.
    armed_ = false;
    emit due();
}
